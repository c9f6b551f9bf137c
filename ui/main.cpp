#include "language/run_language.h"
#include "ui/converter_app.h"
#include "ui/info_options.h"

int main(int argc, char** argv) {
  // The dialog is designed in Chinese, whatever the locale.
  ChooseLanguage(RunLanguage::Chinese);
  if (const std::optional<int> answered = AnswerInfoOption(argc, argv)) return *answered;
  CConverterApp app(argc, argv);
  return app.InitInstance();
}
