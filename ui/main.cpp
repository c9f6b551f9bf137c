#include "ui/converter_app.h"
#include "ui/info_options.h"

int main(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerInfoOption(argc, argv)) return *answered;
  CConverterApp app(argc, argv);
  return app.InitInstance();
}
