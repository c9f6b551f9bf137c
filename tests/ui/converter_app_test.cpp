#include "ui/converter_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// The application object under test is the process's one QApplication, so
// these tests make their own instead of sharing the dialog tests' one.
class ConverterAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TMPDIR", m_scratch.Path().c_str(), 1);
    ::setenv("VELBRIN_CONFIG_DIR", m_scratch.Path().c_str(), 1);
  }
  // The next test's scratch folder is made in the system's one.
  void TearDown() override { ::unsetenv("TMPDIR"); }

  ScratchFolder m_scratch;
};

TEST_F(ConverterAppTest, QtStandardButtonsAreChineseWhateverTheLocale) {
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

struct Opening {
  QString drive;
  bool canStart = false;
  QString status;
};

// Answers the dialog's message boxes (there is no drive) with OK; once the
// dialog itself is up, notes the drive it shows and closes it.
Opening RunDialog(CConverterApp& app) {
  Opening seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->button(QMessageBox::Ok)->click();
    auto* drives = modal == nullptr ? nullptr : modal->findChild<QComboBox*>(QStringLiteral("comboDrive"));
    if (drives == nullptr || !modal->isVisible()) return;
    seen = {drives->currentText(), modal->findChild<QPushButton*>(QStringLiteral("btnStart"))->isEnabled(),
            modal->findChild<QLineEdit*>(QStringLiteral("editStatus"))->text()};
    modal->close();
  });
  poll.start(20);
  EXPECT_EQ(app.InitInstance(), 0);
  return seen;
}

// What the desktop hands over: an image file is selected, ready to start; a
// folder (an inserted CD's) is not; a file that is not there says so.
TEST_F(ConverterAppTest, AnImageOnTheCommandLineIsTheSelectedDrive) {
  const DiscImage image(m_scratch.Path().string(), "disc", {{20}, {15}});
  const std::string missing = m_scratch.Path().string() + "/gone.cue";
  const struct {
    std::string argument;
    QString expected;
    QString status;  // how the status line begins, when it says more than the drives
  } cases[] = {
      {image.CuePath(), QStringLiteral("disc.cue"), QStringLiteral("已打开映像 disc.cue。")},  // shown by its file name
      {m_scratch.Path().string(), QString(), QString()},
      {missing, QString::fromStdString(missing), QStringLiteral("找不到光驱或CD映像文件“%1”").arg(QString::fromStdString(missing))},
  };
  for (const auto& [argument, expected, status] : cases) {
    int argc = 2;
    char name[] = "velbrin";
    std::string given = argument;
    char* argv[] = {name, given.data(), nullptr};
    CConverterApp app(argc, argv);
    const Opening seen = RunDialog(app);
    EXPECT_EQ(seen.drive, expected) << argument;
    EXPECT_EQ(seen.canStart, !expected.isEmpty()) << argument;
    if (!status.isEmpty()) {
      EXPECT_TRUE(seen.status.startsWith(status)) << seen.status.toStdString();
    }
  }
}

// --help and --version answer without a window, so without a display; both
// programs name the package's version.
TEST_F(ConverterAppTest, HelpAndVersionPrintAndEndWithoutAWindow) {
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ";
  int status = -1;
  EXPECT_EQ(RunCommand(noDisplay + VELBRIN_GUI " --version", &status), "velbrin " VELBRIN_VERSION "\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunCommand(VELBRIN_RIP " --version"), "velbrin-rip " VELBRIN_VERSION "\n");
  const std::string help = RunCommand(noDisplay + VELBRIN_GUI " --help", &status);
  EXPECT_TRUE(help.starts_with("用法：velbrin [映像文件]\n")) << help;
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(VELBRIN_VERSION, "1.0.0");
}

}  // namespace
