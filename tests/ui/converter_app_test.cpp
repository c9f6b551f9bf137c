#include "ui/converter_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLocale>
#include <QMessageBox>
#include <cstdlib>

#include "tests/fixtures/scratch_folder.h"

namespace {

// The application object under test is the process's one QApplication, so
// this file is its own test program.
TEST(ConverterAppTest, QtStandardButtonsAreChineseWhateverTheLocale) {
  const ScratchFolder scratch;
  ::setenv("TMPDIR", scratch.Path().c_str(), 1);
  ::setenv("VELBRIN_CONFIG_DIR", scratch.Path().c_str(), 1);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  int argc = 1;
  char name[] = "velbrin";
  char* argv[] = {name, nullptr};
  const CConverterApp app(argc, argv);

  QMessageBox box(QMessageBox::Question, QStringLiteral("velbrin"), QStringLiteral("?"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

}  // namespace
