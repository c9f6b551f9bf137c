// The dialog's disc lookup against a loopback MusicBrainz serving recorded
// replies, and its Traditional/Simplified menu on the grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "encoders/format_setup.h"
#include "images/image_device_layer.h"
#include "settings/settings_store.h"
#include "tests/fixtures/album_image.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/scoped_environment.h"
#include "tests/metadata/service_replies.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"
#include "ui/ms_flex_grid.h"
#include "ui/release_chooser_dlg.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;

FormatSetup RipOnly(OutputFormat, const CTrackJob&, EncodingRun&) { return {}; }

const std::string kSummerReggae = "server-tests/release-b3b7e934-445b-4c68-a097-730c6a6d47e6.json";
const std::string kGreatestHits = "server-tests/release-ceb0edd0-550c-4543-8e83-edc92f8ed70c.json";

// A reply to a disc id lookup that matched by its table of contents: the
// recorded releases, in this order.
Reply FuzzyMatch(const std::vector<std::string>& releaseFiles) {
  std::string releases;
  for (const std::string& file : releaseFiles) {
    releases += (releases.empty() ? "" : ",") + RecordedReply("musicbrainz/" + file);
  }
  return ServedJson("200 OK", "{\"release-count\":" + std::to_string(releaseFiles.size()) +
                                  ",\"release-offset\":0,\"releases\":[" + releases + "]}");
}

std::string Url(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

// The GBK album image (光辉岁月: 海阔天空 by 黄家驹, "AC/DC", a track without
// text) opened in the dialog, its lookup asking the loopback MusicBrainz.
class DialogLookupTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    TestDrive().UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<FakeCdDeviceLayer>()));
    m_cue = QString::fromStdString(WriteGbkAlbumImage(m_temp.Path().string()));
  }

  void TearDown() override {
    m_answer = true;
    m_dialog.reset();
    ConversionFixture::TearDown();
  }

  void Serve(Reply reply) {
    const std::lock_guard lock(m_replyLock);
    m_reply = std::move(reply);
  }

  CConverterDlg& OpenImage() {
    LyricsServer lyrics;
    lyrics.host = "127.0.0.1";
    lyrics.port = ClosedLoopbackPort();
    m_dialog = std::make_unique<CConverterDlg>(TestDrive(), PreparedBy(OutputFormats(), RipOnly), lyrics);
    m_dialog->OpenAtStart(m_cue);
    m_dialog->OnInitDialog();
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    return *m_dialog;
  }

  CMSFlexGrid& Grid() const { return *m_dialog->findChild<CMSFlexGrid*>(QStringLiteral("grid")); }
  QString Cell(int row, int col) const { return Grid().GetCellText(row, col); }
  QString Album() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("editAlbum"))->text(); }
  QString Status() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("editStatus"))->text(); }
  QAction* Action(const QString& name) const {
    for (QAction* action : m_dialog->findChildren<QAction*>()) {
      if (action->objectName() == name) return action;
    }
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }
  // Types into a title (1) or singer (2) cell and commits it by clicking
  // the track's number, as a user does.
  void TypeIntoCell(int row, int col, const QString& text) {
    const auto click = [this](int r, int c) {
      const QRect cell = Grid().visualRect(Grid().model()->index(r - 1, c));
      QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    click(row, col);
    TypeText(m_dialog->findChild<QLineEdit*>(QStringLiteral("editCell")), text);
    click(row, 0);
  }
  bool LookupEnded() {
    return WaitUntil([this] { return !Status().contains(QStringLiteral("正在查询专辑信息")); });
  }

  QApplication& m_application = TestApplication();
  ScratchFolder m_config;
  ScratchFolder m_cache;
  ScopedEnvironment m_configDir{"VELBRIN_CONFIG_DIR", m_config.Path().string()};
  ScopedEnvironment m_cacheDir{"VELBRIN_CACHE_DIR", m_cache.Path().string()};
  std::mutex m_replyLock;
  Reply m_reply;
  std::atomic<bool> m_answer{true};  // false: the server holds its reply back
  LoopbackHttpServer m_musicBrainz{[this](const std::string&) {
    while (!m_answer) std::this_thread::sleep_for(5ms);
    const std::lock_guard lock(m_replyLock);
    return m_reply;
  }};
  ScopedEnvironment m_musicBrainzUrl{"VELBRIN_MUSICBRAINZ_URL", Url(m_musicBrainz.Port())};
  ScopedEnvironment m_gnudbUrl{"VELBRIN_GNUDB_URL", Url(ClosedLoopbackPort())};
  ScopedEnvironment m_coverArtUrl{"VELBRIN_COVERART_URL", Url(ClosedLoopbackPort())};
  QString m_cue;
  std::unique_ptr<CConverterDlg> m_dialog;
};

// The one release found fills the track the sheet left without a title and
// nothing else; a lookup by hand asks again past the cache.
TEST_F(DialogLookupTest, TheOnlyReleaseFoundFillsWhatTheSheetLeftEmpty) {
  Serve(FuzzyMatch({kSummerReggae}));
  OpenImage();
  EXPECT_TRUE(Action(QStringLiteral("actionLookUpOnOpen"))->isChecked()) << "on by default";
  ASSERT_TRUE(LookupEnded());

  EXPECT_EQ(Status(), QStringLiteral("已打开映像 光辉岁月.cue。文本编码：简体中文 (GBK/GB18030)。MusicBrainz：找到 1 个版本"));
  EXPECT_EQ(Album(), QStringLiteral("光辉岁月"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("海阔天空"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("黄家驹"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("AC/DC"));
  EXPECT_EQ(Cell(3, 1), QStringLiteral("Summer Reggae! Rainbow (Instrumental)"));
  EXPECT_EQ(Cell(3, 2), QStringLiteral("Beyond"));
  ASSERT_TRUE(m_dialog->ChosenRelease());
  EXPECT_EQ(m_dialog->ChosenRelease()->releaseId, "b3b7e934-445b-4c68-a097-730c6a6d47e6");
  ASSERT_EQ(m_musicBrainz.Requests().size(), 1u);
  EXPECT_TRUE(TargetOf(m_musicBrainz.Requests()[0]).starts_with("/ws/2/discid/"));

  Action(QStringLiteral("actionLookUpAgain"))->trigger();
  ASSERT_TRUE(LookupEnded());
  EXPECT_EQ(m_musicBrainz.Requests().size(), 2u) << "the cached answer was not asked past";
  EXPECT_EQ(Cell(3, 1), QStringLiteral("Summer Reggae! Rainbow (Instrumental)"));
}

// Several releases: the chooser lists them; the one picked replaces the
// sheet's text where it has text, a singer typed while the lookup ran stays;
// "none" leaves the sheet's text and the request without a release.
TEST_F(DialogLookupTest, SeveralReleasesAreListedAndThePickedOneFillsTheGrid) {
  Serve(FuzzyMatch({kSummerReggae, kGreatestHits}));
  struct Case {
    const char* button;
    QString album, title1;
    std::string releaseId;  // of the request's release; empty: none
  } cases[] = {
      {"btnUseRelease", QStringLiteral("Greatest Hits"), QStringLiteral("10 hours of horn"),
       "ceb0edd0-550c-4543-8e83-edc92f8ed70c"},
      {"btnNoRelease", QStringLiteral("光辉岁月"), QStringLiteral("海阔天空"), ""},
  };
  for (const Case& c : cases) {
    // A cached answer would come before anything is typed.
    const ScratchFolder cache;
    const ScopedEnvironment cacheDir("VELBRIN_CACHE_DIR", cache.Path().string());
    m_answer = false;
    OpenImage();
    TypeIntoCell(1, 2, QStringLiteral("张学友"));
    std::vector<QStringList> listed;
    AnswerNextModal([&listed, &c](QWidget* modal) {
      auto* table = modal->findChild<QTableWidget*>(QStringLiteral("releaseTable"));
      for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < table->columnCount(); ++col) texts << table->item(row, col)->text();
        listed.push_back(texts);
      }
      if (table != nullptr) table->selectRow(1);
      modal->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    m_answer = true;
    ASSERT_TRUE(LookupEnded()) << c.button;
    ASSERT_TRUE(WaitUntil([&listed] { return !listed.empty(); })) << c.button;
    ASSERT_TRUE(WaitUntil([this] { return QApplication::activeModalWidget() == nullptr; })) << c.button;

    ASSERT_EQ(listed.size(), 2u) << c.button;
    EXPECT_EQ(listed[0].join(QLatin1Char('|')),
              QStringLiteral("Summer Reggae! Rainbow||2001-07-04|JP|||4942463511227|CD||MusicBrainz"));
    EXPECT_EQ(listed[1].join(QLatin1Char('|')), QStringLiteral("Greatest Hits|Lori Cooke||||||||MusicBrainz"));
    EXPECT_EQ(Album(), c.album) << c.button;
    EXPECT_EQ(Cell(1, 1), c.title1) << c.button;
    EXPECT_EQ(Cell(1, 2), QStringLiteral("张学友")) << c.button << ": typed text stays";
    EXPECT_EQ(Cell(2, 1), QStringLiteral("AC/DC")) << c.button << ": the release has no track 2";
    EXPECT_EQ(m_dialog->ChosenRelease() ? m_dialog->ChosenRelease()->releaseId : std::string(), c.releaseId)
        << c.button;
  }
}

// A server that takes the request and never answers: the sheet's text
// stays, the grid can be edited and another encoding chosen, and closing
// the dialog ends the lookup rather than waiting for its deadline.
TEST_F(DialogLookupTest, AServerThatNeverAnswersLeavesTheSheetsTextAndTheDialogUsable) {
  Serve(Reply{{}, true});
  OpenImage();
  ASSERT_TRUE(WaitUntil([this] { return m_musicBrainz.Requests().size() == 1; }));
  EXPECT_EQ(Status(), QStringLiteral("已打开映像 光辉岁月.cue。文本编码：简体中文 (GBK/GB18030)。正在查询专辑信息……"));
  TypeIntoCell(3, 1, QStringLiteral("真的爱你"));
  EXPECT_EQ(Cell(3, 1), QStringLiteral("真的爱你"));
  EXPECT_EQ(Album(), QStringLiteral("光辉岁月"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("海阔天空"));
  EXPECT_TRUE(m_dialog->findChild<QPushButton*>(QStringLiteral("btnStart"))->isEnabled());
  EXPECT_FALSE(m_dialog->ChosenRelease());

  const auto start = std::chrono::steady_clock::now();
  m_dialog->close();
  m_dialog.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the lookup's 10 s deadline was waited for";
}

// The menu turns what the grid shows, typed text included, and leaves the
// placeholders alone; with the lookup turned off (and remembered) an opened
// image asks no one.
TEST_F(DialogLookupTest, TheScriptMenuConvertsTheGridAsShown) {
  OpenImage();
  ASSERT_TRUE(LookupEnded());
  Action(QStringLiteral("actionLookUpOnOpen"))->trigger();
  EXPECT_FALSE(SettingsStore().LookUpOnOpen());
  const std::size_t asked = m_musicBrainz.Requests().size();
  m_dialog->OpenDiscImage(m_cue);
  EXPECT_EQ(Status(), QStringLiteral("已打开映像 光辉岁月.cue。文本编码：简体中文 (GBK/GB18030)。"));
  TypeIntoCell(2, 1, QStringLiteral("喜欢你"));

  struct Case {
    const char* action;
    QString album, title1, singer1, title2;
  } cases[] = {
      {"script:s2t", QStringLiteral("光輝歲月"), QStringLiteral("海闊天空"), QStringLiteral("黃家駒"),
       QStringLiteral("喜歡你")},
      {"script:t2s", QStringLiteral("光辉岁月"), QStringLiteral("海阔天空"), QStringLiteral("黄家驹"),
       QStringLiteral("喜欢你")},
      {"script:s2tw", QStringLiteral("光輝歲月"), QStringLiteral("海闊天空"), QStringLiteral("黃家駒"),
       QStringLiteral("喜歡你")},
  };
  for (const Case& c : cases) {
    Action(QString::fromLatin1(c.action))->trigger();
    EXPECT_EQ(Album(), c.album) << c.action;
    EXPECT_EQ(Cell(1, 1), c.title1) << c.action;
    EXPECT_EQ(Cell(1, 2), c.singer1) << c.action;
    EXPECT_EQ(Cell(2, 1), c.title2) << c.action;
    EXPECT_EQ(Cell(3, 1), QStringLiteral("单击此处输入歌曲名3")) << c.action;
  }
  EXPECT_EQ(m_musicBrainz.Requests().size(), asked);
}

}  // namespace
