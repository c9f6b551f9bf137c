// The queue a folder or several images dropped on the main dialog open:
// generated libraries converted through it under the offscreen platform,
// judged by what lands on disk (flac -t, mutagen) and what the rows say.
#include "ui/batch_queue_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "encoders/format_setup.h"
#include "settings/settings_store.h"
#include "tests/fixtures/album_library.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scoped_environment.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"
#include "ui/ms_flex_grid.h"

namespace fs = std::filesystem;

namespace {

// Columns 0 and 1 hold the album and its artist.
constexpr int kStateColumn = 3;
// The slash in the second title cannot stand in a file name: the first test expects a full-width
// one on disk and the plain one in the tag.
const std::vector<SheetTrack> kThreeTracks = {{"海阔天空"}, {"AC/DC"}, {"Third"}};

// Whether flac itself finds a file whole.
bool FlacTestPasses(const fs::path& file) {
  // Starts as a failure, so only a status of 0 reported by the command counts as passed.
  int status = -1;
  RunCommand("flac -s -t " + ShellQuote(file) + " 2>/dev/null", &status);
  return status == 0;
}

// Works the queue the way a user does. Drop builds the main dialog and sends it the paths as drag
// and drop events, RunQueue presses the start button and waits for the batch to end, and the tests
// then compare the rows, the summary and the files under m_save. Drop has to come first: until
// then m_queue is null, and Grid, Summary and Press use it unchecked.
class BatchQueueDlgTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // canonical fails on a path that does not exist, so the folder is made first. The resolved
    // form is needed because the first test compares a path shown in a row with one built from
    // m_library.
    fs::create_directories(m_library);
    m_library = fs::canonical(m_library);
    SettingsStore settings;
    settings.SetSaveFolder(QString::fromStdString(m_save.Path().string()));
    settings.SetFormats({QStringLiteral("flac")});
    settings.SetLookUpOnOpen(false);
    // AccurateRip and CTDB are online databases; with both off a run does not depend on an answer
    // from them.
    settings.SetAccurateRip(false);
    settings.SetCtdb(false);
    settings.SetJobs(2);
    // Has to happen before Drop builds the dialog: the first test finds the format and the folder
    // saved here in the queue's own fields.
    settings.Save();
  }

  void TearDown() override {
    // The dialog goes while the base fixture is still set up. The queue is its child and goes with
    // it, so m_queue must not be used after this.
    m_dialog.reset();
    ConversionFixture::TearDown();
  }

  // The main dialog with these paths dropped on it, and the queue they opened.
  BatchQueueDlg& Drop(const std::vector<fs::path>& paths) {
    m_dialog = std::make_unique<CConverterDlg>(TestDrive(), OutputFormats(), LyricsServer{});
    m_dialog->OnInitDialog();
    m_dialog->show();
    // May live on the stack like the two events, since sendEvent returns only after the event has
    // been handled.
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
    data.setUrls(urls);
    // Aimed at a text field inside the dialog, because a QLineEdit accepts drops of its own; the
    // paths must open the queue even there.
    QWidget* target = m_dialog->findChild<QLineEdit*>(QStringLiteral("editAlbum"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The queue exists only once the drop has been handled, so it cannot be looked up earlier.
    m_queue = m_dialog->findChild<BatchQueueDlg*>();
    EXPECT_NE(m_queue, nullptr);
    QApplication::setActiveWindow(m_queue);
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_queue));
    return *m_queue;
  }

  CMSFlexGrid& Grid() const { return *m_queue->findChild<CMSFlexGrid*>(QStringLiteral("grid")); }
  QString State(int row) const { return Grid().GetCellText(row, kStateColumn); }
  QStringList States() const {
    QStringList states;
    // Row 0 holds the headings, so albums count from 1 and GetRows is one more than the entries.
    for (int row = 1; row < Grid().GetRows(); ++row) states << State(row);
    return states;
  }
  QString Summary() const { return m_queue->findChild<QLabel*>(QStringLiteral("labelSummary"))->text(); }
  void Press(const char* button) {
    QTest::mouseClick(m_queue->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  }
  // Starts the queue and returns once its batch has ended.
  bool RunQueue() {
    Press("btnStart");
    // Three minutes at most, so a batch that hangs fails the test instead of blocking it. The
    // qWait in the loop keeps events flowing meanwhile.
    QDeadlineTimer deadline(180000);
    while (m_queue->IsRunning() && !deadline.hasExpired()) QTest::qWait(10);
    return !m_queue->IsRunning();
  }

  // The order of these members matters: the application exists before any widget, m_config before
  // the variable that takes its path, and m_scratch before m_library. Destruction runs the other
  // way, so the dialog goes before the folders.
  QApplication& m_application = TestApplication();
  ModalCatcher m_boxes;
  ScratchFolder m_scratch;
  ScratchFolder m_config;
  ScopedEnvironment m_configDir{"VELBRIN_CONFIG_DIR", m_config.Path().string()};
  fs::path m_library = m_scratch.Path() / "library";
  ScratchFolder m_save;
  std::unique_ptr<CConverterDlg> m_dialog;
  BatchQueueDlg* m_queue = nullptr;
};

// A library folder dropped: its albums wait in rows, a sheet without its
// audio fails as a problem; started, the albums land in their folders and
// the log; started again, every album is skipped.
TEST_F(BatchQueueDlgTest, ADroppedLibraryWaitsThenConvertsThenIsSkipped) {
  WriteSheetImage(m_library / "Beyond" / "1991", "光辉岁月", ".flac", "光辉岁月", "Beyond", kThreeTracks, 440);
  WriteSheetImage(m_library / "Other", "other", ".wav", "Other", "Singer", {{"One", 2}}, 550);
  // The stream is a temporary, closed at the end of this statement, so the sheet is complete on
  // disk before the drop.
  std::ofstream(m_library / "lost.cue") << SheetText("gone.wav", "Lost", "Singer", kThreeTracks);

  BatchQueueDlg& queue = Drop({m_library});
  EXPECT_EQ(queue.findChild<QComboBox*>(QStringLiteral("comboFormat"))->currentText(), QStringLiteral("FLAC"));
  EXPECT_EQ(queue.findChild<QLineEdit*>(QStringLiteral("editSavePath"))->text().toStdString(), m_save.Path().string());
  // The headings, two albums and the sheet without audio.
  ASSERT_EQ(Grid().GetRows(), 4);
  EXPECT_EQ(Grid().GetCellText(1, 0), QStringLiteral("光辉岁月"));
  EXPECT_EQ(Grid().GetCellText(1, 1), QStringLiteral("Beyond"));
  EXPECT_EQ(State(1), QStringLiteral("等待"));
  EXPECT_EQ(State(2), QStringLiteral("等待"));
  EXPECT_TRUE(State(3).startsWith(QStringLiteral("失败：") + QString::fromStdString((m_library / "lost.cue").string())))
      << State(3).toStdString();

  ASSERT_TRUE(RunQueue());
  // Row 3 is left out: it is a problem and not an album, which is also why the summary counts 2
  // albums and names the problem apart.
  EXPECT_EQ(States().mid(0, 2), (QStringList{QStringLiteral("完成"), QStringLiteral("完成")}));
  EXPECT_EQ(Summary(), QStringLiteral("共 2 张专辑：完成 2，已跳过 0，失败 0；问题 1"));
  const fs::path album = m_save.Path() / "Beyond - 光辉岁月";
  for (const char* name : {"海阔天空.flac", "AC／DC.flac", "Third.flac"}) EXPECT_TRUE(FlacTestPasses(album / name)) << name;
  const TagValues tags = ReadModernTags((album / "AC／DC.flac").string());
  EXPECT_EQ(TagValue(tags, "title"), "AC/DC");
  EXPECT_EQ(TagValue(tags, "album"), "光辉岁月");
  const Bytes log = ReadFileBytes((m_save.Path() / "velbrin-batch.log").string());
  EXPECT_NE(std::string(log.begin(), log.end()).find("完成\t" + album.string()), std::string::npos);

  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(States().mid(0, 2), (QStringList{QStringLiteral("已跳过"), QStringLiteral("已跳过")}));
  EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Several images dropped: the damaged one fails with its tracks' reasons,
// the other completes.
TEST_F(BatchQueueDlgTest, ADamagedImageFailsWithItsReasonWhileTheRestComplete) {
  WriteSheetImage(m_library / "Good", "good", ".wav", "Good", "Singer", kThreeTracks, 440);
  WriteSheetImage(m_library / "Bad", "bad", ".flac", "Bad", "Singer", {{"One", 2}, {"Two", 2}, {"Three", 2}}, 550);
  DamageMiddle(m_library / "Bad" / "bad.flac");

  // The rows follow the order of the drop, Good before Bad, although the folder names sort the
  // other way.
  Drop({m_library / "Good" / "good.cue", m_library / "Bad" / "bad.cue"});
  ASSERT_EQ(Grid().GetRows(), 3);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(State(1), QStringLiteral("完成"));
  // Only the text around the track number is checked; which track the damage hits is left open.
  EXPECT_TRUE(State(2).startsWith(QStringLiteral("失败：第 "))) << State(2).toStdString();
  EXPECT_TRUE(State(2).contains(QStringLiteral(" 轨："))) << State(2).toStdString();
  EXPECT_TRUE(FlacTestPasses(m_save.Path() / "Singer - Good" / "Third.flac"));
  // A damaged image counts as a failed album, while a sheet without its audio counts as a problem.
  EXPECT_EQ(Summary(), QStringLiteral("共 2 张专辑：完成 1，已跳过 0，失败 1；问题 0"));
}

// A waiting album's editor: what is typed there names the folder and the
// files and lands in the tags; typed again after the run, the album is
// converted again rather than skipped.
TEST_F(BatchQueueDlgTest, TextEditedBeforeTheStartLandsInTheTags) {
  WriteSheetImage(m_library / "A", "a", ".wav", "Old", "Singer", kThreeTracks, 440);
  Drop({m_library});
  const auto editRow = [this](const QString& album, const QString& firstTitle) {
    // Arranged before the clicks, because the editor is modal and the double click that opens it
    // would otherwise wait for an answer. The texts are captured by value, as the answer is given
    // later.
    AnswerNextModal([album, firstTitle](QWidget* editor) {
      editor->findChild<QLineEdit*>(QStringLiteral("editAlbum"))->setText(album);
      editor->findChild<CMSFlexGrid*>(QStringLiteral("grid"))->item(0, 1)->setText(firstTitle);
      static_cast<QDialog*>(editor)->accept();
    });
    // The model counts rows from 0 without the headings, so this is the row GetCellText calls 1.
    const QRect cell = Grid().visualRect(Grid().model()->index(0, 0));
    // A user's double click is a click and then the second press.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  };
  editRow(QStringLiteral("新专辑"), QStringLiteral("新歌"));
  EXPECT_EQ(Grid().GetCellText(1, 0), QStringLiteral("新专辑"));

  ASSERT_TRUE(RunQueue());
  ASSERT_EQ(State(1), QStringLiteral("完成"));
  const fs::path album = m_save.Path() / "Singer - 新专辑";
  const TagValues tags = ReadModernTags((album / "新歌.flac").string());
  EXPECT_EQ(TagValue(tags, "title"), "新歌");
  EXPECT_EQ(TagValue(tags, "album"), "新专辑");
  EXPECT_EQ(TagValue(ReadModernTags((album / "Third.flac").string()), "title"), "Third");

  // The album name stays, so the second run writes to the same folder, where only the first track
  // gets a new file name.
  editRow(QStringLiteral("新专辑"), QStringLiteral("改过的歌"));
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(State(1), QStringLiteral("完成"));
  EXPECT_EQ(TagValue(ReadModernTags((album / "改过的歌.flac").string()), "title"), "改过的歌");
  EXPECT_FALSE(fs::exists(album / "新歌.flac")) << "the batch removes what it wrote and no longer makes";
}

// Stopped while the first album runs: nothing is left under a final name
// that is not whole, the albums not started end as stopped, and the next
// start finishes them.
TEST_F(BatchQueueDlgTest, StopLeavesNoPartFileAndTheNextStartFinishes) {
  SettingsStore settings;
  // One job in place of the two from SetUp keeps the later albums waiting while the first is
  // converted, so rows 3 and 4 can be expected not to have started.
  settings.SetJobs(1);
  settings.Save();
  for (int number = 1; number <= 4; ++number) {
    const std::string name = "Album " + std::to_string(number);
    // The tracks are longer than in the other tests, 10 against 2, which gives the stop time to
    // arrive while the first album is still running.
    WriteSheetImage(m_library / name, "image", ".wav", name, "Singer", {{"One", 10}, {"Two", 10}, {"Three", 10}},
                    300 + 100 * number);
  }
  Drop({m_library});
  Press("btnStart");
  // Stopping before a row shows that it is converting would test a queue that has not begun.
  ASSERT_TRUE(WaitUntil([this] { return State(1).startsWith(QStringLiteral("转换中")); }));
  Press("btnStop");
  QDeadlineTimer deadline(180000);
  while (m_queue->IsRunning() && !deadline.hasExpired()) QTest::qWait(10);
  ASSERT_FALSE(m_queue->IsRunning());
  // How far the first two albums get before the stop takes hold depends on timing, so for them
  // only the two unfinished states are ruled out. Rows 3 and 4 have to read as stopped.
  for (int row = 1; row <= 4; ++row) EXPECT_FALSE(State(row) == QStringLiteral("等待") || State(row).startsWith(QStringLiteral("转换中"))) << row;
  EXPECT_EQ(State(3), QStringLiteral("失败：已停止"));
  EXPECT_EQ(State(4), QStringLiteral("失败：已停止"));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_save.Path())) {
    // Files of other kinds, the log among them, pass as whole; only .flac files are put to the
    // test.
    const bool whole = entry.path().extension() != ".flac" || FlacTestPasses(entry.path());
    EXPECT_TRUE(whole) << entry.path();
    EXPECT_FALSE(entry.is_directory() && HasPendingFile(entry.path())) << entry.path();
  }

  ASSERT_TRUE(RunQueue());
  // Row 1 is left out, since an album that was already complete at the stop is skipped this time.
  // Its three files are checked instead.
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(State(row), QStringLiteral("完成")) << row;
  for (const char* title : {"One", "Two", "Three"}) {
    EXPECT_TRUE(FlacTestPasses(m_save.Path() / "Singer - Album 1" / (std::string(title) + ".flac"))) << title;
  }
}

}  // namespace
