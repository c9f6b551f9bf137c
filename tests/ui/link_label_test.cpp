/*
 * Shows the converter dialog on a fake drive and checks its link label from the outside: grabbed
 * pixels give the colours, the cursor's mask gives the hand, and a recorded address gives the
 * click. The fixture builds a fresh dialog for each test, and hovering is produced by sending
 * enter and leave events straight to the label.
 */
#include "ui/link_label.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QUrl>

#include "core/cd_drive.h"
#include "encoders/format_setup.h"
#include "platform/cdio_device_layer.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"

// Stands in for the browser: records the addresses it is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  // Qt invokes this by its name, so it has to stay a slot in a Q_OBJECT class.
  void Open(const QUrl& url) { urls << url; }
};

namespace {

struct Ink {
  int red = 0;   // pixels of the resting text colour
  int blue = 0;  // pixels of the hover colour
  int widestBlueRow = 0;
};

// Renders the label off screen and sorts its pixels by strict thresholds, so the blended edges of
// smoothed glyphs count as neither: (255, 0, 0) is red, (255, 128, 128) is nothing.
Ink InkOf(QWidget& label) {
  const QImage image = label.grab().toImage();
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    int blueInRow = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80) ++ink.red;
      if (pixel.blue() > 200 && pixel.red() < 80 && pixel.green() < 80) ++blueInRow;
    }
    ink.blue += blueInRow;
    // Rows through glyphs have gaps between the letters, so only an underline can reach the width
    // of the text.
    ink.widestBlueRow = std::max(ink.widestBlueRow, blueInRow);
  }
  return ink;
}

class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake layer has to be in place before OnInitDialog, so that the dialog is initialised
    // against it.
    TestDrive().UseDeviceLayer(std::make_unique<FakeCdDeviceLayer>());
    m_dialog.OnInitDialog();
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
  }
  void TearDown() override { TestDrive().UseDeviceLayer(std::make_unique<CdioDeviceLayer>()); }

  CLinkLabel& Link() { return *m_dialog.findChild<CLinkLabel*>(QStringLiteral("link")); }
  // sendEvent delivers at once, so the label has handled the event on return and the real pointer
  // plays no part.
  void Enter() {
    const QPointF inside(10, 5);
    QEnterEvent enter(inside, inside, Link().mapToGlobal(inside));
    QApplication::sendEvent(&Link(), &enter);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Link(), &leave);
  }

  // Members are built in this order: widgets need the application first, and the catcher outlives
  // the dialog.
  QApplication& m_application = TestApplication();
  ModalCatcher m_boxes;  // the no-drive message
  CConverterDlg m_dialog{TestDrive(), PreparedBy(OutputFormats(), [](OutputFormat, const CTrackJob&, EncodingRun&) { return FormatSetup{}; }), LyricsServer{}};
};

TEST_F(LinkLabelTest, RedAtRestBlueAndUnderlinedWhileHovered) {
  const int textWidth = Link().fontMetrics().horizontalAdvance(Link().text());
  const Ink rest = InkOf(Link());
  EXPECT_GT(rest.red, 0);
  EXPECT_EQ(rest.blue, 0);

  Enter();
  const Ink hover = InkOf(Link());
  EXPECT_EQ(hover.red, 0);
  EXPECT_GE(hover.widestBlueRow, textWidth);  // the underline spans the text

  Leave();
  const Ink after = InkOf(Link());
  EXPECT_EQ(after.red, rest.red);
  EXPECT_EQ(after.blue, 0);
}

TEST_F(LinkLabelTest, ShowsTheHandAndOpensTheWebAddressOnClick) {
  EXPECT_EQ(Link().cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(Link().cursor().hotSpot(), QPoint(5, 0));
  // Shown at the finger's tip, see-through in the corner.
  const QImage mask = Link().cursor().mask().toImage();
  EXPECT_EQ(mask.pixelColor(5, 0), QColor(Qt::black));
  EXPECT_EQ(mask.pixelColor(31, 31), QColor(Qt::white));

  UrlRecorder browser;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
  Enter();
  QTest::mouseClick(&Link(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  // Unregistered before the assertion, which may return early and would leave Qt holding a
  // destroyed recorder.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(browser.urls.size(), 1);
  EXPECT_EQ(browser.urls[0].toString(), Link().text());
  EXPECT_GT(InkOf(Link()).widestBlueRow, 0);  // still hovering
}

}  // namespace

#include "link_label_test.moc"
