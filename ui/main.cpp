#include "core/cd_drive.h"
#include "images/image_device_layer.h"
#include "platform/cdio_device_layer.h"
#include "ui/converter_app.h"

int main(int argc, char** argv) {
  CCdDrive::GetInstance().UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  CConverterApp app(argc, argv);
  return app.InitInstance();
}
