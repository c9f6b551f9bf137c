/*
 * Drives the converter dialog as a user would, with clicks, keys, a drop and menu items, and
 * checks its grid, status line, message boxes, settings file and the files it writes. The fixture
 * points settings, cache, lyrics and AccurateRip lookups at scratch folders and loopback servers.
 * A test first sets up its discs, as fake drives or as images on disk, because opening the dialog
 * already looks for drives. A conversion reports back through posted events, so a test presses
 * Start and then waits until the Start button is enabled again. Remembered choices are checked by
 * destroying the dialog and opening another on the same settings folder.
 */
#include "ui/converter_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>
#include <QAction>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/cd_drive.h"
#include "core/file_name_template.h"
#include "encoders/format_setup.h"
#include "images/image_device_layer.h"
#include "platform/cdio_device_layer.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/accuraterip_fixture.h"
#include "tests/fixtures/album_image.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scoped_environment.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "settings/settings_store.h"
#include "tests/ui/ui_test_support.h"
#include "ui/ms_flex_grid.h"
#include "verify/accuraterip_disc_id.h"

namespace {

// An empty setup: no encoder to run and no missing module named, so a conversion gets through its
// tracks without leaving audio files behind.
FormatSetup RipOnly(OutputFormat, const CTrackJob&, EncodingRun&) { return {}; }

// Finds every title and serves "[00:00.00]" and the searched name.
LoopbackHttpServer::Reply ServeLyricsByTitle(const std::string& request) {
  // Cuts out what stands between two markers, looking for the second only after the first. Both
  // must be in the request, because the positions found are used unchecked.
  const auto between = [&request](const std::string& from, const std::string& to) {
    const std::size_t start = request.find(from) + from.size();
    return request.substr(start, request.find(to, start) - start);
  };
  // The lyrics client asks twice. The search is answered with an address that carries the searched
  // name in its path, so that the second request brings the name back and no state is kept between
  // the two.
  if (request.starts_with("GET /lrc/search.php")) {
    const std::string found = "http://127.0.0.1/lrc/" + between("name=", "&songer=") + ".lrc";
    return {{HttpReply("200 OK", {"Content-Type: text/html"}, found)}};
  }
  // The name is echoed as it came in the request, percent-encoding included, so the text served
  // shows which bytes the dialog sent.
  const std::string lyrics = "[00:00.00]" + between("GET /lrc/", ".lrc");
  return {
      {HttpReply("200 OK", {"Content-Type: text/plain", "Content-Length: " + std::to_string(lyrics.size())}, lyrics)}};
}

// Gives a test its folders, servers and dialog, and helpers that act on the dialog's widgets by
// object name. Member order matters: members are destroyed in reverse, so the dialog goes before
// the servers it talks to, the AccurateRip server before the lock and record its handler uses, and
// the environment override before the folder it names.
class ConverterDlgTest : public ConversionFixture {
 protected:
  // The settings folder's variable has to be set before the SettingsStore below is made, so that
  // the switched-off lookup is saved in this test's folder and found there by the dialog.
  void SetUp() override {
    ConversionFixture::SetUp();
    ::setenv("VELBRIN_CONFIG_DIR", m_config.Path().c_str(), 1);
    // Copied into a string, since the pointer getenv returns may no longer hold the old value
    // after the setenv that follows.
    if (const char* old = std::getenv("VELBRIN_ACCURATERIP_URL")) m_oldAccurateRipUrl = old;
    const std::string url = "http://127.0.0.1:" + std::to_string(m_accurateRip.Port());
    ::setenv("VELBRIN_ACCURATERIP_URL", url.c_str(), 1);
    // The disc lookup has tests of its own; here its status would race
    // with the one each test reads.
    SettingsStore settings;
    // Saved to the file rather than kept in this object: the dialog reads its own settings when it
    // is opened later.
    settings.SetLookUpOnOpen(false);
    settings.Save();
  }

  // Takes things down in the order of their dependence: the lyrics still being fetched are waited
  // for, events already posted to the dialog are handled while it exists, and only then is it
  // destroyed, before the base fixture clears up what it stands on.
  void TearDown() override {
    if (m_dialog) m_dialog->WaitForLyrics();
    QCoreApplication::processEvents();
    m_dialog.reset();
    ConversionFixture::TearDown();
    ::unsetenv("VELBRIN_CONFIG_DIR");
    // A variable that was not set before is removed again rather than left empty, as the two can
    // mean different things to whoever reads it next.
    if (m_oldAccurateRipUrl) {
      ::setenv("VELBRIN_ACCURATERIP_URL", m_oldAccurateRipUrl->c_str(), 1);
    } else {
      ::unsetenv("VELBRIN_ACCURATERIP_URL");
    }
  }

  // The database's record of an image's audio tracks as read, each track's
  // confidence its number plus 3; changedTrack's entry is that of a rip one
  // sample value off.
  void ServeRecordOf(const DiscImage& image, int changedTrack = 0) {
    // Builds the table of contents from the image itself, so the disc id computed from it is the
    // one the dialog asks for when it opens the same image.
    DiscToc toc;
    std::vector<Bytes> tracks;
    for (int track = 1; track <= image.TrackCount(); ++track) {
      toc.tracks.push_back({image.FirstSector(track), true});
      tracks.push_back(image.TrackAudio(track));
    }
    // The lead-out is the sector just after the last track's audio: the track's first sector plus
    // its bytes divided by the bytes of a sector.
    toc.leadOutSector = image.FirstSector(image.TrackCount()) +
                        static_cast<int>(image.TrackAudio(image.TrackCount()).size() / CdDevice::kSectorBytes);
    // The audio is handed over by move because ServeRecord alters its copy when a track is to be
    // wrong. A changedTrack of 0 matches no track, as tracks count from 1.
    ServeRecord(toc, std::move(tracks), changedTrack);
  }

  // The record of a fake disc of these track lengths as read at offset 0.
  void ServeRecordOfFakeDisc(const std::vector<int>& trackSectors) {
    // Reads the disc through a drive and device layer of its own, so neither the dialog's drive
    // nor its fake drives are touched. The name only has to be the same in AddDrive and Open.
    auto layer = std::make_unique<FakeCdDeviceLayer>();
    layer->AddDrive("/record")->toc = FakeToc(trackSectors);
    CCdDrive reader;
    reader.UseDeviceLayer(std::move(layer));
    int count = 0;
    reader.Open("/record", count);
    std::vector<Bytes> tracks;
    for (int track = 1; track <= count; ++track) {
      const int first = reader.GetTrackFirstSector(track);
      // The last sector belongs to the track, hence the plus one: a track from sector 40 to 69 has
      // 30 sectors.
      const int sectors = reader.GetTrackLastSector(track) - first + 1;
      Bytes pcm(static_cast<std::size_t>(sectors) * CdDevice::kSectorBytes);
      reader.ReadSectors(first, pcm.data(), sectors);
      tracks.push_back(std::move(pcm));
    }
    // Nobody gave this reader an offset, so the checksums describe the audio exactly where the
    // fake disc has it. That is what an image read must reproduce.
    ServeRecord(DiscToc::FromCdToc(reader.GetToc()), std::move(tracks), 0);
  }

  // The database's record of these tracks, each track's confidence its
  // number plus 3; changedTrack's entry is that of a rip one sample value off.
  void ServeRecord(const DiscToc& toc, std::vector<Bytes> tracks, int changedTrack) {
    // The id is taken without a check, so the table of contents must be one that AccurateRip can
    // identify; an empty disc will not do.
    const AccurateRipDiscId id = *AccurateRipDiscId::Of(toc);
    std::vector<DbarEntry> entries;
    const int count = static_cast<int>(tracks.size());
    for (int track = 1; track <= count; ++track) {
      Bytes& pcm = tracks[static_cast<std::size_t>(track - 1)];
      // Flips the lowest bit of one byte. With four bytes to a stereo frame, byte 5000 is the low
      // byte of frame 1250's first sample, so that sample moves by one. The track must be longer
      // than 5000 bytes. Do not pick track 1: AccurateRip leaves about the first five sectors of a
      // disc out of its checksum, and this byte lies within them.
      if (track == changedTrack) pcm[5000] ^= 1;
      // The two flags mark the disc's first and last track, whose outer ends AccurateRip does not
      // count. The confidence makes the verdicts tell the tracks apart: track 1 shows 4 and track
      // 3 shows 6.
      entries.push_back({track + 3, NaiveAccurateRipOf(pcm, track == 1, track == count).v1});
    }
    const std::string record = DbarRecord(id.id1, id.id2, id.cddbId, {entries});
    // The server's handler copies the record out under the same lock, so a record can be replaced
    // while the server is running without a request seeing half of it.
    const std::lock_guard lock(m_recordLock);
    m_record = {{HttpReply("200 OK", {"Content-Length: " + std::to_string(record.size())}, record)}};
  }

  // A fake drive; once there is one, the dialog sees fake drives only.
  std::shared_ptr<FakeDrive> AddDisc(const std::string& name, int tracks, bool listed = true) {
    // An unlisted drive does not turn up in the dialog's drive list but can still be opened by its
    // name, which is how the tests stand in for an image file. The drive is returned so that a
    // test can go on changing it, for example taking its disc out.
    auto drive = FakeDrives().AddDrive(name, listed);
    // Every track gets 20 sectors, so track 3 starts at sector 40. The test that holds the drive
    // in the middle of a track counts on this.
    drive->toc = FakeToc(std::vector<int>(static_cast<std::size_t>(tracks), 20));
    return drive;
  }

  // Shows an initialised dialog.
  CConverterDlg& OpenDialog(const std::function<FormatSetup(OutputFormat, const CTrackJob&, EncodingRun&)>& prepare = RipOnly,
                            const QString& startupImage = {}) {
    // Only the port is the fixture's own; the lyrics server is started with the fixture and
    // answers for the whole test.
    LyricsServer lyrics;
    lyrics.host = "127.0.0.1";
    lyrics.port = m_lyrics.Port();
    // The new dialog is built before the assignment destroys an older one. Tests that look at
    // remembered settings reset m_dialog themselves first, so that the old dialog is gone before
    // the new one reads them.
    m_dialog = std::make_unique<CConverterDlg>(TestDrive(), PreparedBy(OutputFormats(), prepare), lyrics);
    // Has to come before OnInitDialog, which is where the dialog opens its drives and the start-up
    // image. An empty name means there is no image.
    m_dialog->OpenAtStart(startupImage);
    m_dialog->OnInitDialog();
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    // Editing depends on keyboard focus, and Qt gives focus only within an active window, so no
    // test may type or click before this has succeeded.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    return *m_dialog;
  }

  // Works for anything findChild can look up, which includes the menu's QAction objects and not
  // only widgets.
  template <class Widget>
  Widget* Find(const char* name) const {
    // A name that is not found is recorded as a failure, yet the null pointer is still returned.
    // The helpers below dereference it at once, so their names must follow the dialog's object
    // names.
    auto* widget = m_dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  CMSFlexGrid& Grid() const { return *Find<CMSFlexGrid>("grid"); }
  // A single line edit serves every cell of the grid: the dialog lays it over the cell being
  // edited and hides it when there is none.
  QLineEdit& Editor() const { return *Find<QLineEdit>("editCell"); }
  QPushButton& StartButton() const { return *Find<QPushButton>("btnStart"); }
  QString Status() const { return Find<QLineEdit>("editStatus")->text(); }
  int Bar() const { return Find<QProgressBar>("progress")->value(); }

  // A click as the user makes it: press and release over the cell.
  void ClickCell(int row, int col) {
    // Grid rows count the header as row 0, while the model's rows start at 0 with track 1. Row 3
    // of the grid is therefore model row 2, and the header must be clicked through its own widget.
    CMSFlexGrid& grid = Grid();
    if (row == 0) {
      QHeaderView* header = grid.horizontalHeader();
      const QPoint centre(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    } else {
      const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
  }
  // The cell's rectangle in the dialog's coordinates.
  QRect CellInDialog(int row, int col) const {
    // visualRect answers in the viewport's coordinates; mapping its corner to the dialog makes it
    // comparable with the editor's geometry. The row must be 1 or more, since the header has no
    // model index.
    CMSFlexGrid& grid = Grid();
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    return QRect(grid.viewport()->mapTo(m_dialog.get(), cell.topLeft()), cell.size());
  }

  // The box is clicked, not set, so naming one that is already ticked would untick it. Pass
  // nullptr to leave the boxes as they are.
  void FillInput(const char* tick, const QString& save, const QString& album) {
    if (tick != nullptr) Find<QCheckBox>(tick)->click();
    Find<QLineEdit>("editSavePath")->setText(save);
    Find<QLineEdit>("editAlbum")->setText(album);
  }
  void PressStart() { QTest::mouseClick(&StartButton(), Qt::LeftButton); }
  // Start is disabled for as long as a run lasts, so its being enabled again marks the end. After
  // a refused Start this returns at once, and it says nothing about success: the callers check the
  // status line or the files.
  bool WaitForEnd() {
    return WaitUntil([this] { return StartButton().isEnabled(); });
  }

  // Comes before the other members so that the QApplication exists before anything of Qt's is
  // made.
  QApplication& m_application = TestApplication();
  // Collects the message boxes a test provokes, so that they do not block it, and keeps their
  // texts for the checks.
  ModalCatcher m_boxes;
  ScratchFolder m_save;
  ScratchFolder m_config;
  ScratchFolder m_cache;
  ScopedEnvironment m_cacheDir{"VELBRIN_CACHE_DIR", m_cache.Path().string()};
  LoopbackHttpServer m_lyrics{ServeLyricsByTitle};
  std::mutex m_recordLock;
  // Until a test serves a record, the database answers that it does not know the disc.
  LoopbackHttpServer::Reply m_record{{HttpReply("404 Not Found", {"Content-Length: 0"}, "")}};
  LoopbackHttpServer m_accurateRip{[this](const std::string&) {
    const std::lock_guard lock(m_recordLock);
    return m_record;
  }};
  // Without a value when the variable was not set, which is different from having been set to
  // nothing. TearDown treats the two cases differently.
  std::optional<std::string> m_oldAccurateRipUrl;
  std::unique_ptr<CConverterDlg> m_dialog;
};

// The unlisted album leaves the machine without a drive at start-up, yet gives OpenDiscImage
// something to open afterwards.
TEST_F(ConverterDlgTest, WithoutDrivesStartWaitsForADiscImage) {
  AddDisc("/images/album.cue", 12, false);
  OpenDialog();

  // No box in the way: the status line says it, and how to go on.
  EXPECT_TRUE(m_boxes.Boxes().empty());
  // With no drive there is nothing to select, and the status line has to name the "映像..." button
  // as the way on, because no box is shown.
  EXPECT_EQ(Find<QComboBox>("comboDrive")->count(), 0);
  EXPECT_FALSE(StartButton().isEnabled());
  EXPECT_TRUE(Status().startsWith(QStringLiteral("您的系统中没有发现光驱，请检查"))) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral("映像..."))) << Status().toStdString();
  EXPECT_EQ(Grid().GetRows(), 1);  // the header alone, no blank row
  EXPECT_EQ(Grid().GetCellText(0, 1), QStringLiteral("输入歌曲名"));

  m_dialog->OpenDiscImage(QStringLiteral("/images/album.cue"));
  EXPECT_EQ(Find<QComboBox>("comboDrive")->currentText(), QStringLiteral("/images/album.cue"));
  // The header and twelve tracks. Opening an image also adds it to the drive list and makes Start
  // available, without opening the dialog anew.
  EXPECT_EQ(Grid().GetRows(), 13);
  EXPECT_TRUE(StartButton().isEnabled());
}

// Album images through the image layer, on a machine without drives.
void UseAlbumImages() {
  // The image layer sits on a fake layer that has no drives, so a path is read as an image and the
  // machine's real drives stay out of the test. Call it before OpenDialog.
  TestDrive().UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<FakeCdDeviceLayer>()));
}

// Compares the whole object name, which also finds names that end in a colon, such as the encoding
// item with no encoding after it.
QAction* DialogAction(QWidget& dialog, const QString& name) {
  for (QAction* action : dialog.findChildren<QAction*>()) {
    if (action->objectName() == name) return action;
  }
  ADD_FAILURE() << name.toStdString();
  return nullptr;
}

// "velbrin 光辉岁月.cue": the image opens at start-up, listed by its file
// name, and its GBK sheet fills the album and the rows; another encoding
// chosen from the context menu reads the sheet again.
TEST_F(ConverterDlgTest, AnAlbumImageFillsTheAlbumAndRowsInItsEncoding) {
  UseAlbumImages();
  const QString cue = QString::fromStdString(WriteGbkAlbumImage(m_temp.Path().string()));
  OpenDialog(RipOnly, cue);

  EXPECT_TRUE(m_boxes.Boxes().empty());
  // The list shows the short file name while the tooltip keeps the whole path, so two images of
  // the same name can still be told apart.
  auto* drives = Find<QComboBox>("comboDrive");
  EXPECT_EQ(drives->currentText(), QStringLiteral("光辉岁月.cue"));
  EXPECT_EQ(drives->toolTip(), cue);
  EXPECT_EQ(Status(), QStringLiteral("已打开映像 光辉岁月.cue。文本编码：简体中文 (GBK/GB18030)。"));
  EXPECT_EQ(Find<QLineEdit>("editAlbum")->text(), QStringLiteral("光辉岁月"));
  ASSERT_EQ(Grid().GetRows(), 4);
  // The sheet has no title for track 3, so its placeholder stays, with the track's number in it. A
  // singer is filled in for each of the rows.
  const QString rows[][2] = {{QStringLiteral("海阔天空"), QStringLiteral("黄家驹")},
                             {QStringLiteral("AC/DC"), QStringLiteral("Beyond")},
                             {QStringLiteral("单击此处输入歌曲名3"), QStringLiteral("Beyond")}};
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(Grid().GetCellText(row, 1), rows[row - 1][0]);
    EXPECT_EQ(Grid().GetCellText(row, 2), rows[row - 1][1]);
  }

  // The popup list has to be wide enough for the entry, even where the closed box is narrower than
  // the name.
  EXPECT_GE(drives->view()->minimumWidth(), drives->view()->fontMetrics().horizontalAdvance(drives->currentText()));

  // Marks the first track as done by hand, to see that reading the sheet in another encoding takes
  // the mark back.
  Grid().SetCellText(1, 3, QStringLiteral("完成"));
  DialogAction(*m_dialog, QStringLiteral("encoding:BIG5"))->trigger();
  EXPECT_EQ(Grid().GetCellText(1, 3), QStringLiteral("未完成"));  // the track's old name was done, not this one
  // The same GBK bytes read as Big5 give other characters, which proves that the sheet was decoded
  // again and not merely relabelled.
  EXPECT_EQ(Find<QLineEdit>("editAlbum")->text(), QStringLiteral("嫖閩呡堎"));
  EXPECT_TRUE(Status().endsWith(QStringLiteral("文本编码：繁体中文 (Big5)。"))) << Status().toStdString();
  // The item without an encoding's name goes back to detecting it, and the GBK titles return.
  DialogAction(*m_dialog, QStringLiteral("encoding:"))->trigger();
  EXPECT_EQ(Grid().GetCellText(1, 1), QStringLiteral("海阔天空"));
}

// Start on a refused album image says what is wrong with the image, not
// that the drive holds no CD.
TEST_F(ConverterDlgTest, StartOnARefusedImageGivesTheImagesFault) {
  UseAlbumImages();
  const std::filesystem::path cue = m_temp.Path() / "refused.cue";
  // The sheet is well formed, but the WAV file it names is never written, so the image is refused
  // for its missing audio.
  std::ofstream(cue) << "FILE \"missing.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  OpenDialog(RipOnly, QString::fromStdString(cue.string()));
  const QString fault = Status();
  EXPECT_TRUE(fault.contains(QStringLiteral("missing.wav"))) << fault.toStdString();
  FillInput("checkMp3", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  // Compared with the status text noted before Start, so the box has to repeat that exact fault
  // and be the only one shown.
  EXPECT_EQ(m_boxes.Texts(), QStringList{fault});
}

// A newcomer drops the album's cue sheet on the dialog and gets its tracks
// named and tagged without typing.
TEST_F(ConverterDlgTest, ADroppedAlbumImageConvertsIntoNamedTracks) {
  // Uses the real encoders through PrepareFormat, as the point is what ends up in the files and
  // their tags.
  UseAlbumImages();
  const std::string cue = WriteGbkAlbumImage(m_temp.Path().string());
  OpenDialog(PrepareFormat);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(cue))});
  // The events go to a line edit on purpose. Such a field takes dropped text itself, so this shows
  // that the dialog gets hold of the file first.
  QWidget* target = Find<QLineEdit>("editSavePath");
  // A drop is preceded by a drag enter, in which the receiver says whether it will take the data.
  // Both events carry the same QMimeData, which must outlive them.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  ASSERT_EQ(Grid().GetRows(), 4) << Status().toStdString();
  EXPECT_TRUE(Find<QLineEdit>("editSavePath")->text().isEmpty());  // the name was not typed in

  Find<QCheckBox>("checkFlac")->click();
  Find<QLineEdit>("editSavePath")->setText(QString::fromStdString(m_save.Path().string()));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  const std::filesystem::path album = m_save.Path() / "光辉岁月";
  // A "/" cannot be part of a file name, so the second title's becomes the full-width "／". Without
  // that mapping the file would land in a folder called AC.
  for (const char* file : {"海阔天空.flac", "AC／DC.flac", "单击此处输入歌曲名3.flac"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(album / file)) << file;
  }
  EXPECT_EQ(TagValue(ReadModernTags((album / "海阔天空.flac").string()), "title"), "海阔天空");
  EXPECT_EQ(TagValue(ReadModernTags((album / "AC／DC.flac").string()), "title"), "AC/DC") << "only the name maps the '/'";
}

// The drives have different track counts, so the number of rows tells which of them the dialog
// ended up with.
TEST_F(ConverterDlgTest, StartUpOpensEveryDriveAndKeepsTheLast) {
  AddDisc("/dev/sr0", 3);
  AddDisc("/dev/sr1", 12);
  OpenDialog();

  EXPECT_TRUE(m_boxes.Boxes().empty());
  auto* drives = Find<QComboBox>("comboDrive");
  ASSERT_EQ(drives->count(), 2);
  EXPECT_EQ(drives->itemText(0), QStringLiteral("/dev/sr0"));
  EXPECT_EQ(drives->currentText(), QStringLiteral("/dev/sr1"));
  EXPECT_EQ(TestDrive().GetDeviceName(), "/dev/sr1");
  EXPECT_EQ(Status(), QStringLiteral("光驱准备就绪。"));

  CMSFlexGrid& grid = Grid();
  ASSERT_EQ(grid.GetRows(), 13);
  const QString header[] = {QStringLiteral("曲目"), QStringLiteral("输入歌曲名"), QStringLiteral("输入歌手名"),
                            QStringLiteral("状态")};
  // The widths are in twips, 1440 to the inch, and are rounded to whole pixels on the screen. At
  // 96 dots per inch a pixel is 15 twips, so 1000 twips becomes 66 or 67 pixels and reads back up
  // to 15 off.
  const int widths[] = {1000, 2800, 2820, 900};
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(grid.GetCellText(0, col), header[col]);
    EXPECT_NEAR(grid.GetColWidth(col), widths[col], 1440 / grid.logicalDpiX());  // within a pixel
  }
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(grid.GetCellText(row, 0), QStringLiteral("曲目%1").arg(row));
    EXPECT_EQ(grid.GetCellText(row, 1), QStringLiteral("单击此处输入歌曲名%1").arg(row));
    EXPECT_EQ(grid.GetCellText(row, 2), QStringLiteral("单击此处输入歌手名"));
    EXPECT_EQ(grid.GetCellText(row, 3), QStringLiteral("未完成"));
  }
}

// Start-up leaves the last drive, the one with a disc, selected. The test then goes to the empty
// drive and back.
TEST_F(ConverterDlgTest, SelectingADriveRefillsOrEmptiesTheGrid) {
  AddDisc("/dev/sr0", 12)->hasMedium = false;
  AddDisc("/dev/sr1", 12);
  OpenDialog();
  auto* drives = Find<QComboBox>("comboDrive");

  drives->setCurrentIndex(0);
  // Qt sends activated only when a user picks an entry, not when setCurrentIndex changes it, so
  // the signal is sent by hand.
  emit drives->activated(0);
  // An empty drive keeps the rows and blanks their cells, so the grid does not shrink. Such a row
  // must not open the editor either.
  EXPECT_EQ(Grid().GetRows(), 13);
  for (int col = 0; col < 4; ++col) EXPECT_EQ(Grid().GetCellText(3, col), QString());
  const QString insertDisc = QStringLiteral("请把CD碟插入光驱，如果已经插入，请检查CD的完好性");
  EXPECT_EQ(Status(), insertDisc);
  ClickCell(3, 1);  // a row the disc does not have
  EXPECT_FALSE(Editor().isVisible());
  // The tick, the folder and the album are filled in so that Start gets past its checks of the
  // input and reaches the one for a disc.
  FillInput("checkMp3", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("请确保光驱中的是CD碟！")});

  drives->setCurrentIndex(1);
  emit drives->activated(1);
  EXPECT_EQ(Grid().GetCellText(3, 1), QStringLiteral("单击此处输入歌曲名3"));
  EXPECT_EQ(Status(), QStringLiteral("光驱准备就绪。"));  // not the last drive's complaint
}

// Picking the entry that is already selected still sends activated. The dialog must not read the
// disc again then, as that would put the placeholders over the typed names.
TEST_F(ConverterDlgTest, PickingTheOpenDriveAgainKeepsTypedText) {
  AddDisc("/dev/sr0", 5);
  AddDisc("/dev/sr1", 12);
  OpenDialog();
  auto* drives = Find<QComboBox>("comboDrive");
  ClickCell(2, 1);
  TypeText(&Editor(), QStringLiteral("月亮"));
  ClickCell(2, 2);
  TypeText(&Editor(), QStringLiteral("歌手"));
  // A click on the track's number moves the focus out of the editor, which commits the singer
  // typed last.
  ClickCell(1, 0);

  emit drives->activated(drives->currentIndex());  // the open drive picked again
  EXPECT_EQ(drives->currentText(), QStringLiteral("/dev/sr1"));
  EXPECT_EQ(Grid().GetCellText(2, 1), QStringLiteral("月亮"));
  EXPECT_EQ(Grid().GetCellText(2, 2), QStringLiteral("歌手"));

  // A different drive does refill the grid: five tracks and the header make six rows, and the
  // typed title is gone.
  drives->setCurrentIndex(0);
  emit drives->activated(0);
  EXPECT_EQ(Grid().GetRows(), 6);
  EXPECT_EQ(Grid().GetCellText(2, 1), QStringLiteral("单击此处输入歌曲名2"));
}

// Covers one cell of each kind that cannot be edited: the header, the track's number and the
// status column, the last in both the first and the last row.
TEST_F(ConverterDlgTest, OnlyTitleAndSingerCellsOpenTheEditor) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  const std::pair<int, int> ignored[] = {{0, 1}, {1, 0}, {1, 3}, {12, 3}};
  for (const auto& [row, col] : ignored) {
    ClickCell(row, col);
    EXPECT_FALSE(Editor().isVisible()) << row << "," << col;
  }

  // The cell gets a text of its own first, so that the editor's being empty cannot come from a
  // placeholder that was recognised as one.
  Grid().SetCellText(3, 1, QStringLiteral("旧标题"));
  ClickCell(3, 1);
  ASSERT_TRUE(Editor().isVisible());
  EXPECT_TRUE(Editor().hasFocus());
  EXPECT_EQ(Editor().text(), QString());  // empty whatever the cell holds
  const QRect cell = CellInDialog(3, 1);
  EXPECT_TRUE(cell.contains(Editor().geometry().center()));
  EXPECT_EQ(Editor().width(), Grid().columnWidth(1));
}

// In a QDialog, Return and Escape would normally press the default button or close the window.
// Here they must neither close it nor commit the edit.
TEST_F(ConverterDlgTest, AnEditIsCommittedWhenTheFocusMovesOnly) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  ClickCell(3, 1);
  TypeText(&Editor(), QStringLiteral("月亮代表我的心"));
  QTest::keyClick(&Editor(), Qt::Key_Return);
  QTest::keyClick(&Editor(), Qt::Key_Escape);
  EXPECT_TRUE(m_dialog->isVisible());
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Grid().GetCellText(3, 1), QStringLiteral("单击此处输入歌曲名3"));

  // Moving on to another cell commits the first edit, and the same editor turns up over the new
  // cell, emptied.
  ClickCell(4, 2);
  EXPECT_EQ(Grid().GetCellText(3, 1), QStringLiteral("月亮代表我的心"));
  EXPECT_TRUE(CellInDialog(4, 2).contains(Editor().geometry().center()));
  EXPECT_EQ(Editor().text(), QString());

  // Leaving an empty editor counts as no edit, so the placeholder survives instead of being
  // replaced by nothing.
  ClickCell(1, 0);  // leaves the edit empty
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_EQ(Grid().GetCellText(4, 2), QStringLiteral("单击此处输入歌手名"));
}

// Text typed over a cell goes to that cell, however the grid moves under the
// editor: the grid's own scroll of a cell it showed in part, and the wheel.
TEST_F(ConverterDlgTest, TheEditorStaysOverTheCellItEdits) {
  // Forty tracks are more than the window shows, so the grid can scroll.
  AddDisc("/dev/sr0", 40);
  OpenDialog();
  CMSFlexGrid& grid = Grid();
  const QRect view = grid.viewport()->rect();
  // Ends at the first row that is not wholly in view. The assertion after the loop makes sure that
  // this row is cut by the edge rather than entirely below it.
  int partial = 1;
  while (view.contains(grid.visualRect(grid.model()->index(partial - 1, 1)))) ++partial;
  ASSERT_TRUE(view.intersects(grid.visualRect(grid.model()->index(partial - 1, 1)))) << "a row shown in part";
  // The editor's centre lying in the cell is enough; an exact match would depend on the cell's
  // borders.
  const auto editorOver = [this](int row, int col) {
    return Editor().isVisible() && CellInDialog(row, col).contains(Editor().geometry().center());
  };

  ClickCell(partial, 1);
  QTest::qWait(QApplication::doubleClickInterval() + 300);  // the grid's own scroll after a click
  EXPECT_TRUE(editorOver(partial, 1));
  TypeText(&Editor(), QStringLiteral("半行"));
  ClickCell(partial, 0);
  EXPECT_EQ(grid.GetCellText(partial, 1), QStringLiteral("半行"));

  // Qt counts 120 units to a notch of the wheel, negative for scrolling down, so three notches are
  // -360. The event is sent to the viewport, where a real wheel event would arrive.
  const auto wheelDown = [&grid](int notches) {
    const QPointF centre = grid.viewport()->rect().center();
    QWheelEvent wheel(centre, grid.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
  };
  // Back to a known position, as the first part of the test has scrolled the grid.
  grid.scrollToTop();
  ClickCell(6, 2);
  TypeText(&Editor(), QStringLiteral("歌手六"));
  // The topmost row's index, taken before the wheel turns. If it did not grow afterwards, the
  // check that the editor moved with its cell would prove nothing.
  const int top = grid.rowAt(0);
  wheelDown(1);
  ASSERT_GT(grid.rowAt(0), top) << "the wheel scrolled the grid";
  ASSERT_TRUE(grid.IsCellVisible(6, 2));
  EXPECT_TRUE(editorOver(6, 2)) << "the editor moved with its cell";
  // Takes row 6 out of the view altogether. The dialog then has nowhere to put the editor, and
  // commits the text and hides it.
  wheelDown(3);
  ASSERT_FALSE(grid.IsCellVisible(6, 2));
  EXPECT_FALSE(Editor().isVisible()) << "a cell out of view ends its edit";
  EXPECT_EQ(grid.GetCellText(6, 2), QStringLiteral("歌手六"));
  // Looks at the other singers too: text that went to the wrong row after a scroll would otherwise
  // go unnoticed.
  for (int row = 1; row <= 40; ++row) {
    if (row != 6) {
      EXPECT_EQ(grid.GetCellText(row, 2), QStringLiteral("单击此处输入歌手名")) << row;
    }
  }
}

// Tab is pressed 14 times, so 15 names are noted and the last one is the first again: the order
// closes into a ring. The cell editor is hidden and takes no part in it.
TEST_F(ConverterDlgTest, TabVisitsTheControlsInTemplateOrder) {
  AddDisc("/dev/sr0", 2);
  OpenDialog();
  Find<QLineEdit>("editStatus")->setFocus();
  QStringList visited{QApplication::focusWidget()->objectName()};
  for (int i = 0; i < 14; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited, QStringList({"editStatus", "checkMp3", "checkFlac", "checkApe", "checkPhoneMp3", "comboDrive",
                                  "btnOpenImage", "editSavePath", "btnBrowse", "editAlbum", "checkLyrics", "btnStart",
                                  "grid", "btnOptions", "editStatus"}));
}

// Several boxes may be ticked and a click unticks its own box only. One
// reading writes each ticked format, the phone files in the album's 手机MP3
// folder beside the MP3 ones; the status tooltip names every file, and the
// set comes back when the dialog opens again.
TEST_F(ConverterDlgTest, SeveralTickedFormatsAreWrittenFromOneReadingAndRemembered) {
  const DiscImage image(m_temp.Path().string(), "disc", {{20}, {20}});
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  // The boxes are clicked out of their order on screen, and checkApe twice, so it has to end up
  // unticked while the others keep their ticks.
  for (const char* box : {"checkFlac", "checkPhoneMp3", "checkApe", "checkMp3", "checkApe"}) {
    Find<QCheckBox>(box)->click();
  }
  const std::pair<const char*, bool> ticked[] = {
      {"checkMp3", true}, {"checkFlac", true}, {"checkApe", false}, {"checkPhoneMp3", true}};
  for (const auto& [box, checked] : ticked) EXPECT_EQ(Find<QCheckBox>(box)->isChecked(), checked) << box;
  EXPECT_FALSE(Find<QCheckBox>("checkWma")->isVisible());

  FillInput(nullptr, m_save.Path().c_str(), QStringLiteral("专辑"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  const std::filesystem::path album = m_save.Path() / "专辑";
  for (int track = 1; track <= 2; ++track) {
    const std::string title = "单击此处输入歌曲名" + std::to_string(track);
    // Both MP3 files of a track have the same name, so only the phone files' own folder keeps one
    // from overwriting the other.
    const std::filesystem::path files[] = {album / (title + ".mp3"), album / "手机MP3" / (title + ".mp3"),
                                           album / (title + ".flac")};
    const QString tip = Grid().GetCellToolTip(track, 3);
    for (const std::filesystem::path& file : files) {
      EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
      EXPECT_TRUE(tip.contains(QStringLiteral("文件：") + QString::fromStdString(file.string()))) << tip.toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(album / (title + ".ape")));
  }
  const Bytes stored = ReadFileBytes((m_config.Path() / "velbrin.ini").string());
  const std::string text(stored.begin(), stored.end());
  // The formats are stored in a fixed order, not the order of the clicks, which began with FLAC.
  // The unticked APE is left out.
  EXPECT_NE(text.find("format=mp3, phone-mp3, flac\n"), std::string::npos) << text;
  m_dialog.reset();
  OpenDialog();
  for (const auto& [box, checked] : ticked) EXPECT_EQ(Find<QCheckBox>(box)->isChecked(), checked) << box;
}

// The options menu's file name template is checked as it is given, kept in
// the settings, and names the files of the next conversion; a "/" in a
// title is still mapped in the name only.
TEST_F(ConverterDlgTest, TheNameTemplateItemNamesTheFilesAndIsRemembered) {
  const DiscImage image(m_temp.Path().string(), "disc", {{20}, {20}});
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  // Arms an answer for the next modal window and then opens it. The answer has to come first,
  // because triggering the action does not return until the input box is closed.
  const auto give = [this](const QString& text) {
    AnswerNextModal([text](QWidget* modal) {
      auto* input = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(input, nullptr);
      input->setTextValue(text);
      input->accept();
    });
    DialogAction(*m_dialog, QStringLiteral("actionNameTemplate"))->trigger();
  };
  // A slash would turn part of the name into a folder. The template is refused when it is given,
  // with the fault's own text, and the stored setting stays empty.
  give(QStringLiteral("%n/%t"));
  EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8(NameTemplateFaultText(NameTemplateFault::Slash))});
  EXPECT_EQ(SettingsStore().NameTemplate(), QString());
  give(QStringLiteral("%n %t"));
  EXPECT_EQ(SettingsStore().NameTemplate(), QStringLiteral("%n %t"));

  // Traces the template: "%n" gives the track number in two digits and "%t" the title, so track 1
  // becomes "01 半岛铁盒／Live", with the title's slash mapped. The template's own space is kept.
  Grid().SetCellText(1, 1, QStringLiteral("半岛铁盒/Live"));
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("专辑"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  const std::filesystem::path album = m_save.Path() / "专辑";
  EXPECT_TRUE(std::filesystem::is_regular_file(album / "01 半岛铁盒／Live.flac"));
  EXPECT_TRUE(std::filesystem::is_regular_file(album / "02 单击此处输入歌曲名2.flac"));
  EXPECT_EQ(TagValue(ReadModernTags((album / "01 半岛铁盒／Live.flac").string()), "title"), "半岛铁盒/Live");
}

// The cases follow the order of the checks: each one supplies what the case before it lacked, so
// its message shows that the earlier checks passed.
TEST_F(ConverterDlgTest, StartRefusesWithTheFirstFailedCheck) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  const QString save = QString::fromStdString(m_save.Path().string());
  const struct Case {
    const char* tick;
    QString save;
    QString album;
    QString sameTitle;  // given to rows 2 and 5 when not empty, and numbered as row 5's file to row 3
    QString message;
  } cases[] = {
      {nullptr, "", "", "", QStringLiteral("请至少选择一种转换方式。")},
      {"checkFlac", "", "A", "", QStringLiteral("请选择保存目录。")},
      {"checkFlac", save, "", "", QStringLiteral("请填写专辑名称。")},
      {"checkFlac", save, "A", QStringLiteral("同名"),
       QStringLiteral("第3行和第5行的标题会写入同一个文件，请修改其中一个标题")},
  };
  for (const Case& c : cases) {
    // The boxes and the tick carry over from one case to the next. The tick is taken away first
    // because FillInput clicks, and a second click would untick it.
    m_boxes.Forget();
    Find<QCheckBox>("checkFlac")->setChecked(false);
    FillInput(c.tick, c.save, c.album);
    if (!c.sameTitle.isEmpty()) {
      Grid().SetCellText(2, 1, c.sameTitle);
      Grid().SetCellText(5, 1, c.sameTitle);
      // Rows 2 and 5 share a title, so their files are told apart by track number, and row 5's
      // becomes "05 同名". Giving row 3 just that title makes it collide with row 5, which is why
      // the message names rows 3 and 5 and not 2 and 5.
      Grid().SetCellText(3, 1, QStringLiteral("05 ") + c.sameTitle);
    }
    PressStart();
    EXPECT_EQ(m_boxes.Texts(), QStringList{c.message});
    for (const ModalCatcher::Box& box : m_boxes.Boxes()) {
      EXPECT_EQ(box.caption, QStringLiteral("Velbrin"));
      EXPECT_TRUE(box.hasIcon);
    }
    EXPECT_TRUE(StartButton().isEnabled());
  }
  // A refused Start must not have created the album's folder.
  EXPECT_FALSE(std::filesystem::exists(m_save.Path() / "A"));
}

TEST_F(ConverterDlgTest, AMissingEncoderModuleStartsNothing) {
  AddDisc("/dev/sr0", 12);
  // A setup that names a module says the encoder could not be loaded. Start has to ask for the
  // setups before it makes a folder or a thread.
  OpenDialog([](OutputFormat, const CTrackJob&, EncodingRun&) { return FormatSetup{{}, "libmp3encode.so"}; });
  FillInput("checkMp3", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  ASSERT_EQ(m_boxes.Texts().size(), 1);
  EXPECT_TRUE(m_boxes.Texts()[0].contains(QStringLiteral("libmp3encode.so")));
  EXPECT_TRUE(StartButton().isEnabled());
  EXPECT_FALSE(std::filesystem::exists(m_save.Path() / "A"));
  // Closing succeeds, so the failed Start did not leave the dialog believing that a run is under
  // way.
  EXPECT_TRUE(m_dialog->close());
}

TEST_F(ConverterDlgTest, ProgressReportsArePostedAndShown) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  // The thread has been joined, so the report is certainly posted, and the cell is still
  // unchanged. Progress thus goes through the event queue and the grid is touched by the dialog's
  // own thread alone.
  std::thread([this] { PostProgress(m_dialog.get(), PROGRESS_TRACK_DONE, 3); }).join();
  EXPECT_EQ(Grid().GetCellText(3, 3), QStringLiteral("未完成"));  // posted, not yet handled
  QCoreApplication::processEvents();
  EXPECT_EQ(Grid().GetCellText(3, 3), QStringLiteral("完成"));
  EXPECT_EQ(Grid().GetCellText(3, 1), QStringLiteral("单击此处输入歌曲名3"));

  const auto report = [this](int kind, int value) {
    PostProgress(m_dialog.get(), kind, value);
    QCoreApplication::processEvents();
  };
  // A failure is final for its row. Two reports can arrive for one track, and a later "done" must
  // not cover up the failure.
  report(PROGRESS_TRACK_FAILED, 5);
  report(PROGRESS_TRACK_DONE, 5);  // the worker's report after the encoder's
  EXPECT_EQ(Grid().GetCellText(5, 3), QStringLiteral("失败"));

  // A report with this kind changes neither the row it names nor the status line.
  report(7, 1);
  EXPECT_EQ(Grid().GetCellText(1, 3), QStringLiteral("未完成"));
  EXPECT_EQ(Status(), QStringLiteral("光驱准备就绪。"));

  // The run's report, posted from its thread, ends it.
  ConversionReport finished;
  // One entry for each of the twelve rows. The entries count from 0, so tracks[4] is row 5.
  finished.tracks.resize(12);
  finished.tracks[4].outcome = {TrackState::Failed, 0, TrackFailure::DiskFull};
  DialogRunListener listener(m_dialog.get());
  std::thread([&listener, &finished] { listener.OnFinished(finished); }).join();
  EXPECT_EQ(Status(), QStringLiteral("光驱准备就绪。"));
  QCoreApplication::processEvents();
  // The number of failures comes from the report's tracks, and the reason now replaces the bare
  // "失败" that the progress report had put in row 5.
  EXPECT_EQ(Status(), QStringLiteral("转换完成！其中1首曲目转换失败。"));
  EXPECT_EQ(Grid().GetCellText(5, 3), QStringLiteral("失败：磁盘已满"));
  EXPECT_TRUE(StartButton().isEnabled());
}

// The order decides which track fails with which reason. The table of texts in the test below has
// to keep the same order, and the test asserts it row by row.
const TrackFailure kEveryReason[] = {
    TrackFailure::UnreadableSectors, TrackFailure::TempFileWrite, TrackFailure::OutputFile,
    TrackFailure::EncoderFailed,     TrackFailure::TagNotWritten, TrackFailure::DiskFull,
    TrackFailure::NameNotAllowed,    TrackFailure::NameTooLong,   TrackFailure::TempFolderFull,
    TrackFailure::TooLong,           TrackFailure::Stopped,
};
// Sets the size of the test's disc as well, so a reason added to the list gets a track of its own.
constexpr int kReasonCount = static_cast<int>(std::size(kEveryReason));

// What an encoder that succeeds leaves: a file at the track's output path.
void WriteOutputFile(const CTrackJob& job, int track) { WriteFileBytes(job.GetPath(track), Bytes(1, 0)); }

// Track n fails with the n-th reason; the tracks after them are written.
FormatSetup FailWithItsReason(OutputFormat, const CTrackJob& job, EncodingRun& run) {
  // The job is copied into the encoder, which runs after this function has returned. The run is
  // held by reference and therefore has to outlive the encoder.
  return {[&run, job](int track, int) {
            if (track <= kReasonCount) {
              // Tracks count from 1 and the array from 0, so track 1 fails with the first reason.
              // The encoder reports the failure itself and writes no file.
              run.ReportTrackFailed(track, kEveryReason[track - 1]);
            } else {
              WriteOutputFile(job, track);
            }
          },
          {}};
}

TEST_F(ConverterDlgTest, AFailedTrackShowsItsReasonAndADataTrackIsSkipped) {
  // Two tracks more than there are reasons: with 11 reasons, tracks 1 to 11 fail, track 12 is
  // written and track 13 is made a data track.
  const std::shared_ptr<FakeDrive> drive = AddDisc("/dev/sr0", kReasonCount + 2);
  drive->toc.entries[static_cast<std::size_t>(kReasonCount + 1)].isAudio = false;
  OpenDialog(FailWithItsReason);
  // No verdict beside the reasons.
  Find<QAction>("actionAccurateRip")->trigger();
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());

  const std::pair<TrackFailure, const char*> texts[] = {
      {TrackFailure::UnreadableSectors, "失败：有无法读取的扇区"}, {TrackFailure::TempFileWrite, "失败：无法写入临时文件"},
      {TrackFailure::OutputFile, "失败：无法写入输出文件"},      {TrackFailure::EncoderFailed, "失败：编码失败"},
      {TrackFailure::TagNotWritten, "失败：无法写入标签"},        {TrackFailure::DiskFull, "失败：磁盘已满"},
      {TrackFailure::NameNotAllowed, "失败：文件名不允许"},      {TrackFailure::NameTooLong, "失败：名称太长"},
      {TrackFailure::TempFolderFull, "失败：临时目录已满"},      {TrackFailure::TooLong, "失败：曲目太长"},
      {TrackFailure::Stopped, "失败：转换被中断"},
  };
  for (int track = 1; track <= kReasonCount; ++track) {
    const auto& [reason, text] = texts[track - 1];
    // Stops the test where the two tables drift apart, since the texts compared after it would
    // then belong to other reasons.
    ASSERT_EQ(reason, kEveryReason[track - 1]);
    EXPECT_EQ(Grid().GetCellText(track, 3), QString::fromUtf8(text)) << track;
  }
  EXPECT_EQ(Grid().GetCellText(kReasonCount + 1, 3), QStringLiteral("完成"));
  EXPECT_EQ(Grid().GetCellText(kReasonCount + 2, 3), QStringLiteral("跳过"));
  // The count covers the failed tracks only; the skipped data track is not among them.
  EXPECT_EQ(Status(), QStringLiteral("转换完成！其中%1首曲目转换失败。").arg(kReasonCount));
}

// The last conversion's save folder, format and lyrics box come back when
// the dialog opens; a Start that is refused stores nothing.
TEST_F(ConverterDlgTest, TheLastConversionsChoicesAreRemembered) {
  AddDisc("/dev/sr0", 2);
  const std::string ini = (m_config.Path() / "velbrin.ini").string();
  // Written by hand instead of by an earlier run, so the file's layout itself is tested, and the
  // bytes can be compared again after the refused Start.
  const std::string remembered = "[conversion]\nsaveFolder=" + m_save.Path().string() + "\nformat=ape\nlyrics=true\n";
  WriteFileBytes(ini, Bytes(remembered.begin(), remembered.end()));
  OpenDialog();
  EXPECT_EQ(Find<QLineEdit>("editSavePath")->text().toStdString(), m_save.Path().string());
  EXPECT_TRUE(Find<QCheckBox>("checkApe")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("checkMp3")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("checkLyrics")->isChecked());

  Find<QCheckBox>("checkApe")->click();
  Find<QCheckBox>("checkPhoneMp3")->click();
  Find<QCheckBox>("checkLyrics")->click();
  // The three boxes have been changed by now. The file must still be the same to the byte, so
  // choices are stored when a conversion starts and not when they are clicked.
  PressStart();  // no album name: refused
  const Bytes unchanged = ReadFileBytes(ini);
  EXPECT_EQ(std::string(unchanged.begin(), unchanged.end()), remembered);

  // No box is named, as the phone format was ticked above and another click would untick it. The
  // folder is changed too, so that the new value can be told from the remembered one.
  FillInput(nullptr, QString::fromStdString((m_save.Path() / "新").string()), QStringLiteral("A"));
  std::filesystem::create_directory(m_save.Path() / "新");
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  const Bytes stored = ReadFileBytes(ini);
  const std::string text(stored.begin(), stored.end());
  // The whole line is looked for, with its end, so a leftover second format would show.
  EXPECT_NE(text.find("format=phone-mp3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lyrics=false\n"), std::string::npos) << text;
  m_dialog.reset();
  OpenDialog();  // the fake drives stay in place
  EXPECT_EQ(Find<QLineEdit>("editSavePath")->text().toStdString(), (m_save.Path() / "新").string());
  EXPECT_TRUE(Find<QCheckBox>("checkPhoneMp3")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("checkApe")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("checkLyrics")->isChecked());
}

// Read by the encoder and drive threads and set by the test's thread, hence atomic. It has to be
// true before Start and false again before the end is waited for, or the run would never finish.
std::atomic<bool> g_holdTrack{false};

// Track 1's encoder tells how far it got, then holds; every track is written.
FormatSetup HoldTrack1(OutputFormat, const CTrackJob& job, EncodingRun& run) {
  // Holds only after reporting 40%, so that the grid has a fixed figure to show. Other tracks run
  // straight through, which lets track 2 finish while track 1 waits.
  return {[&run, job](int track, int) {
            if (track == 1) {
              run.ReportTrackEncoding(track, 40);
              while (g_holdTrack.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            WriteOutputFile(job, track);
          },
          {}};
}

// Two encoders: track 1 is held at 40% of its encoding, track 2 is done,
// and the drive holds track 3 after its first chunk (13 of 20 sectors).
// The grid shows each track's state and the bar the whole conversion;
// closing is refused until the run ends, and the choice of two encoders is
// remembered.
TEST_F(ConverterDlgTest, WhileConvertingEachRunningTrackShowsItsStateAndCloseIsRefused) {
  auto drive = AddDisc("/dev/sr0", 3);
  // Tracks of 20 sectors put track 3 at sector 40. The first chunk of 13 sectors passes, and the
  // read that starts at 53 waits: 13 of 20 is the 65% the grid shows.
  drive->beforeRead = [](int sector) {
    while (sector == 53 && g_holdTrack.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  OpenDialog(HoldTrack1);
  // Two encoders are needed: with one, track 1 would hold it and track 2 could not be done.
  m_dialog->findChild<QAction*>(QStringLiteral("jobs:2"))->trigger();
  // No verdict beside the states.
  Find<QAction>("actionAccurateRip")->trigger();
  g_holdTrack = true;
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  EXPECT_FALSE(StartButton().isEnabled());
  EXPECT_FALSE(Find<QComboBox>("comboDrive")->isEnabled());

  // Waits instead of checking once, since the three states are reached by different threads in no
  // fixed order. For the bar, reading and encoding are half a track's work each: track 1 has 50 +
  // 40 / 2 = 70, track 3 has 65 / 2, so 32, and (70 + 100 + 32) / 3 gives 67.
  EXPECT_TRUE(WaitUntil([this] {
    return Grid().GetCellText(1, 3) == QStringLiteral("编码中 40%") && Grid().GetCellText(2, 3) == QStringLiteral("完成") &&
           Grid().GetCellText(3, 3) == QStringLiteral("读取中 65%");
  })) << Grid().GetCellText(1, 3).toStdString() << " " << Grid().GetCellText(3, 3).toStdString();
  // Track 1 at 70% of its work, 2 whole, 3 at 32%, each a third.
  EXPECT_TRUE(WaitUntil([this] { return Bar() == 67; })) << Bar();

  // The window must stay open as well as say so, because the running threads still report to it.
  EXPECT_FALSE(m_dialog->close());
  EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("程序正在运行中！")});
  EXPECT_TRUE(m_dialog->isVisible());

  // Releases both threads. The checks before this are EXPECTs, so the line is reached even when
  // one fails; an ASSERT there would leave the test with the threads still held.
  g_holdTrack = false;
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Grid().GetCellText(row, 3), QStringLiteral("完成")) << row;
  EXPECT_EQ(Bar(), 100);
  EXPECT_TRUE(Find<QComboBox>("comboDrive")->isEnabled());
  EXPECT_TRUE(m_dialog->close());
  const Bytes ini = ReadFileBytes((m_config.Path() / "velbrin.ini").string());
  EXPECT_NE(std::string(ini.begin(), ini.end()).find("jobs=2\n"), std::string::npos);
}

TEST_F(ConverterDlgTest, ConvertsADiscImageFromStartToFinish) {
  const DiscImage image(m_temp.Path().string(), "disc", {{40}, {30, 10}, {25}});
  // The record is right for tracks 1 and 3 and wrong for track 2, so one run shows both verdicts.
  ServeRecordOf(image, 2);
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  ASSERT_EQ(Grid().GetRows(), 4);

  ClickCell(1, 1);
  // Not committed by a click elsewhere: filling in the form and pressing Start has to be enough to
  // get the title into the grid and the file name.
  TypeText(&Editor(), QStringLiteral("第一首"));
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("专辑"));
  Find<QCheckBox>("checkLyrics")->click();
  PressStart();
  ASSERT_TRUE(WaitForEnd());

  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  // A confidence is the track's number plus 3, so tracks 1 and 3 show 4 and 6. Track 2 was read
  // correctly but the record served for it is altered, so it counts as not accurate, though not as
  // failed.
  EXPECT_EQ(Grid().GetCellText(1, 3), QStringLiteral("完成 · 准确 (4)"));
  EXPECT_EQ(Grid().GetCellText(2, 3), QStringLiteral("完成 · 不准确"));
  EXPECT_EQ(Grid().GetCellText(3, 3), QStringLiteral("完成 · 准确 (6)"));
  EXPECT_EQ(Grid().GetCellText(1, 1), QStringLiteral("第一首"));
  EXPECT_EQ(Grid().GetCellToolTip(1, 1), QStringLiteral("第一首"));
  // Computed from the image's own audio, as the tooltip gives the checksums of what was read and
  // not those of the database. Track 2 is neither the first nor the last, hence the two false
  // flags.
  const NaiveAccurateRip sums = NaiveAccurateRipOf(image.TrackAudio(2), false, false);
  const auto hex = [](std::uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); };
  const QString tip = Grid().GetCellToolTip(2, 3);
  EXPECT_TRUE(tip.startsWith(QStringLiteral("完成 · 不准确\nAccurateRip：不准确（v1 %1，v2 %2），复制 CRC ")
                                 .arg(hex(sums.v1), hex(sums.v2))))
      << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("\n峰值："))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("\n读取：重读 0 个扇区，静音 0 个扇区\n文件："))) << tip.toStdString();
  const std::filesystem::path album = m_save.Path() / "专辑";
  const Bytes log = ReadFileBytes((album / "专辑.log").string());
  const std::string logText(log.begin(), log.end());
  EXPECT_NE(logText.find("  文件: " + (album / "第一首.flac").string() + "\n"), std::string::npos) << logText;
  EXPECT_NE(logText.find("AccurateRip 结果: 准确 (可信度 6, v1)"), std::string::npos) << logText;
  // The digest line closes the log, and just before it the log names the one track that could not
  // be confirmed.
  EXPECT_NE(logText.find("\n未能确认准确的曲目: 2\n\n日志校验 (SHA-256): "), std::string::npos) << logText;
  const std::string titles[] = {"第一首", "单击此处输入歌曲名2", "单击此处输入歌曲名3"};
  for (int track = 1; track <= 3; ++track) {
    const std::string flac = (album / (titles[track - 1] + ".flac")).string();
    // FLAC is lossless, so its decoded 16-bit little-endian samples must equal the image's audio
    // byte for byte. Sectors lost or moved at a track boundary would show here.
    const std::string pcm =
        RunCommand("ffmpeg -v error -i " + ShellQuote(flac) + " -f s16le -acodec pcm_s16le - 2>/dev/null");
    EXPECT_TRUE(Bytes(pcm.begin(), pcm.end()) == image.TrackAudio(track)) << flac;
  }
  // The title, and the singer's placeholder that the dialog's user left there.
  const TagValues tags = ReadModernTags((album / "第一首.flac").string());
  EXPECT_EQ(TagValue(tags, "title"), "第一首");
  EXPECT_EQ(TagValue(tags, "artist"), "单击此处输入歌手名");

  m_dialog->WaitForLyrics();
  // The expected text shows the name as it travelled: percent-encoded GBK, two bytes to a Chinese
  // character. "第一首" is %B5%DA, %D2%BB and %CA%D7, and the plain "3" at the end of the other title
  // stays as it is.
  const std::pair<const char*, std::string> lyrics[] = {
      {"第一首.lrc", "[00:00.00]%B5%DA%D2%BB%CA%D7"},
      {"单击此处输入歌曲名3.lrc", "[00:00.00]%B5%A5%BB%F7%B4%CB%B4%A6%CA%E4%C8%EB%B8%E8%C7%FA%C3%FB3"},
  };
  for (const auto& [file, text] : lyrics) {
    const Bytes bytes = ReadFileBytes((album / file).string());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text) << file;
    // The end of the run waited for the lyrics and put them in the tag.
    const std::string flac = (album / std::filesystem::path(file).replace_extension(".flac")).string();
    EXPECT_EQ(TagValue(ReadModernTags(flac), "lyrics"), text) << flac;
  }
}

// The context menu turns the lookup off for good, and verifies the disc
// without converting it whatever that setting says.
TEST_F(ConverterDlgTest, TheAccurateRipItemsTurnTheLookupOffAndVerifyWithoutConverting) {
  const DiscImage image(m_temp.Path().string(), "disc", {{40}, {30}, {25}});
  // Track 3 is the altered one this time, so the verdicts at the end cannot be mistaken for a
  // row's default.
  ServeRecordOf(image, 3);
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  QAction* lookUp = Find<QAction>("actionAccurateRip");
  ASSERT_TRUE(lookUp->isChecked());
  lookUp->trigger();
  // A fresh SettingsStore reads the file, so the choice was saved by the click itself and no
  // conversion was needed.
  EXPECT_FALSE(SettingsStore().AccurateRip());

  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Grid().GetCellText(row, 3), QStringLiteral("完成"));
  // Off means that the server is not asked at all, not merely that its answer is left out. The
  // statuses carry no verdict, and the log says the tracks were not looked up.
  EXPECT_TRUE(m_accurateRip.Requests().empty());
  const Bytes log = ReadFileBytes((m_save.Path() / "A/A.log").string());
  EXPECT_NE(std::string(log.begin(), log.end()).find("  未校验 (未查询)\n"), std::string::npos);

  // Removes the first run's files, so that anything found in the save folder afterwards must come
  // from verifying.
  std::filesystem::remove_all(m_save.Path() / "A");
  Find<QAction>("actionVerifyDisc")->trigger();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Status(), QStringLiteral("校验完成！"));
  EXPECT_EQ(Grid().GetCellText(1, 3), QStringLiteral("完成 · 准确 (4)"));
  EXPECT_EQ(Grid().GetCellText(3, 3), QStringLiteral("完成 · 不准确"));
  // The one request belongs to the verification, which looks the disc up although the setting is
  // still off.
  EXPECT_EQ(m_accurateRip.Requests().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(m_save.Path())) << "verifying writes nothing";
}

// A drive with a stored read offset converted, then an album image verified:
// the image is read at offset 0, as every image is, so its checksums match
// the database's record.
TEST_F(ConverterDlgTest, AnImageVerifiedAfterADriveConversionIsReadAtOffsetZero) {
  const std::shared_ptr<FakeDrive> drive = AddDisc("/dev/sr0", 2);
  drive->identity = DriveIdentity{"FAKE", "DRIVE"};
  SettingsStore settings;
  // The offset is stored under the drive's name, and the dialog finds it by the identity that the
  // fake drive reports. The fake image below is given no identity.
  settings.SetDriveOffset(QString::fromStdString(drive->identity->Name()), 30);
  ASSERT_TRUE(settings.Save());
  const std::vector<int> imageTracks = {40, 30, 25};
  FakeDrives().AddDrive("/images/disc.cue", false)->toc = FakeToc(imageTracks);
  // The record is made from a read without an offset. Were the drive's 30 samples still in force
  // for the image, the checksums would differ and the verdicts below would not be "准确".
  ServeRecordOfFakeDisc(imageTracks);
  OpenDialog();
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  // This conversion is there to put the drive's offset to use first; its result is not looked at
  // beyond its having ended.
  PressStart();
  ASSERT_TRUE(WaitForEnd());

  m_dialog->OpenDiscImage(QStringLiteral("/images/disc.cue"));
  Find<QAction>("actionVerifyDisc")->trigger();
  ASSERT_TRUE(WaitForEnd());
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(Grid().GetCellText(track, 3), QStringLiteral("完成 · 准确 (%1)").arg(track + 3)) << track;
  }
}

// The log without its date line, and without the save folder its files'
// paths start with.
std::string LogWithoutDate(const std::filesystem::path& path, const std::filesystem::path& saveFolder) {
  const Bytes bytes = ReadFileBytes(path.string());
  std::string text(bytes.begin(), bytes.end());
  // Erases from the line break before the date up to, but not including, the one after it, so the
  // line disappears without leaving an empty one.
  const std::size_t date = text.find("\n日期: ");
  if (date != std::string::npos) text.erase(date, text.find('\n', date + 1) - date);
  // The last line is the digest of all that, date and folders included.
  if (const std::size_t seal = text.rfind("\n日志校验 (SHA-256): "); seal != std::string::npos) text.erase(seal + 1);
  const std::string folder = saveFolder.string();
  // The search goes on at the same position, because the text after the erased folder has moved up
  // to it. The folder must not be empty: an empty string is found everywhere and the loop would
  // not end.
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) text.erase(at, folder.size());
  return text;
}

// The same image and album through the dialog and through velbrin-rip: the
// same files, byte for byte, and the same log but for its date. The command
// line is given the grid's texts, which it would not take on its own, and
// speaks the dialog's Chinese.
TEST_F(ConverterDlgTest, TheDialogAndTheCommandLineWriteTheSameFilesAndLog) {
  // Both open images as the program does, through the album-image layer.
  TestDrive().UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  // The second track has a gap before it, so the two programs also have to agree on where a track
  // begins.
  const DiscImage image(m_temp.Path().string(), "disc", {{40}, {30, 10}, {25}});
  ServeRecordOf(image, 2);
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("专辑"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());

  const ScratchFolder commandLine;
  // One line for each track, title and singer separated by a tab, which is the form the --tracks
  // option reads.
  std::string gridTexts;
  for (int row = 1; row <= 3; ++row) {
    gridTexts += Grid().GetCellText(row, 1).toStdString() + "\t" + Grid().GetCellText(row, 2).toStdString() + "\n";
  }
  const std::string tracks = commandLine / "tracks.txt";
  WriteFileBytes(tracks, Bytes(gridTexts.begin(), gridTexts.end()));
  int status = -1;
  // Uses the dialog's settings folder, so both programs work with the same settings, and saves
  // under a folder of its own so that the results can be set side by side.
  RunCommand("LANGUAGE=zh_CN VELBRIN_CONFIG_DIR=" + ShellQuote(m_config.Path()) + " " + VELBRIN_RIP + " --device " +
                 ShellQuote(image.CuePath()) + " --format flac --save " + ShellQuote(commandLine.Path() / "out") +
                 " --album 专辑 --tracks " + ShellQuote(tracks) + " 2>/dev/null",
             &status);
  EXPECT_EQ(status, 0);

  const std::filesystem::path dialogAlbum = m_save.Path() / "专辑";
  const std::filesystem::path commandLineAlbum = commandLine.Path() / "out/专辑";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dialogAlbum)) names.insert(entry.path().filename());
  std::set<std::string> commandLineNames;
  for (const auto& entry : std::filesystem::directory_iterator(commandLineAlbum)) {
    commandLineNames.insert(entry.path().filename());
  }
  // The names are compared as sets, since a directory is listed in no particular order. This comes
  // before the contents, so a file that only one side wrote is reported as such.
  EXPECT_EQ(names, commandLineNames);
  EXPECT_EQ(names.size(), 4u) << "three tracks and the log";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name.ends_with(".log")) {
      EXPECT_EQ(LogWithoutDate(dialogAlbum / name, m_save.Path()),
                LogWithoutDate(commandLineAlbum / name, commandLine.Path() / "out"));
    } else {
      // The comparison is made inside EXPECT_TRUE, so a mismatch reports the traced file name and
      // does not print two whole audio files.
      EXPECT_TRUE(ReadFileBytes((dialogAlbum / name).string()) == ReadFileBytes((commandLineAlbum / name).string()));
    }
  }
}

// The context menu's tag mode is remembered at once, and its conversions
// write the ID3v1 block alone.
TEST_F(ConverterDlgTest, TheId3v1OnlyItemIsRememberedAndLeavesOutTheModernTag) {
  const DiscImage image(m_temp.Path().string(), "disc", {{40}});
  OpenDialog(PrepareFormat);
  QAction* id3v1Only = m_dialog->findChild<QAction*>(QStringLiteral("actionId3v1Only"));
  ASSERT_NE(id3v1Only, nullptr);
  EXPECT_EQ(id3v1Only->text(), QStringLiteral("只写ID3v1标签（旧播放器）"));
  EXPECT_FALSE(id3v1Only->isChecked());
  id3v1Only->trigger();
  // Read before any conversion has run: the item is stored when it is clicked, unlike the format
  // boxes, which are stored on Start.
  const Bytes ini = ReadFileBytes((m_config.Path() / "velbrin.ini").string());
  EXPECT_NE(std::string(ini.begin(), ini.end()).find("[tags]\nmode=id3v1\n"), std::string::npos);

  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  const std::string flac = (m_save.Path() / "A/单击此处输入歌曲名1.flac").string();
  // An ID3v1 block is 128 bytes long, so a larger file holds audio too. The empty title after it
  // shows that no modern tag was written next to the block.
  EXPECT_GT(ReadFileBytes(flac).size(), 128u);
  EXPECT_EQ(TagValue(ReadModernTags(flac), "title"), "");

  m_dialog.reset();
  OpenDialog();
  EXPECT_TRUE(m_dialog->findChild<QAction*>(QStringLiteral("actionId3v1Only"))->isChecked());
}

// The context menu's image mode is remembered at once, and its conversions
// write the disc as one file with its sheet.
TEST_F(ConverterDlgTest, TheImageItemIsRememberedAndWritesOneFileWithItsSheet) {
  const DiscImage image(m_temp.Path().string(), "disc", {{40}, {30}});
  OpenDialog(PrepareFormat);
  QAction* imageMode = m_dialog->findChild<QAction*>(QStringLiteral("actionImageMode"));
  ASSERT_NE(imageMode, nullptr);
  EXPECT_EQ(imageMode->text(), QStringLiteral("整轨映像（带 CUE）"));
  EXPECT_FALSE(imageMode->isChecked());
  imageMode->trigger();
  const Bytes ini = ReadFileBytes((m_config.Path() / "velbrin.ini").string());
  EXPECT_NE(std::string(ini.begin(), ini.end()).find("imageMode=true"), std::string::npos);

  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  FillInput("checkFlac", m_save.Path().c_str(), QStringLiteral("A"));
  PressStart();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  // The files are named after the album, since there is one for the disc and no track title to
  // use. The sheet beside it keeps the track boundaries.
  EXPECT_TRUE(std::filesystem::is_regular_file(m_save.Path() / "A/A.flac"));
  EXPECT_TRUE(std::filesystem::is_regular_file(m_save.Path() / "A/A.cue"));

  m_dialog.reset();
  OpenDialog();
  EXPECT_TRUE(m_dialog->findChild<QAction*>(QStringLiteral("actionImageMode"))->isChecked());
}

// The WAV item is offered only while the image item is ticked; then its
// image is a WAV file whatever box is ticked, and the boxes are kept.
TEST_F(ConverterDlgTest, TheWavImageItemWritesAWavImageOnlyWithTheImageItem) {
  const DiscImage image(m_temp.Path().string(), "disc", {{40}, {30}});
  OpenDialog(PrepareFormat);
  QAction* imageMode = DialogAction(*m_dialog, QStringLiteral("actionImageMode"));
  QAction* asWav = DialogAction(*m_dialog, QStringLiteral("actionImageAsWav"));
  ASSERT_NE(asWav, nullptr);
  EXPECT_EQ(asWav->text(), QStringLiteral("整轨映像存为 WAV（不压缩）"));
  EXPECT_FALSE(asWav->isChecked());
  // The item cannot be chosen without the image item, and becomes available as soon as that one is
  // ticked, without the menu being opened again.
  EXPECT_FALSE(asWav->isEnabled());
  imageMode->trigger();
  EXPECT_TRUE(asWav->isEnabled());
  asWav->trigger();
  const Bytes ini = ReadFileBytes((m_config.Path() / "velbrin.ini").string());
  EXPECT_NE(std::string(ini.begin(), ini.end()).find("imageAsWav=true"), std::string::npos);

  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  // Runs one conversion into the named album and returns the album's folder. Pass nullptr once the
  // format's box is ticked.
  const auto convert = [this](const char* tick, const QString& album) {
    FillInput(tick, m_save.Path().c_str(), album);
    PressStart();
    EXPECT_TRUE(WaitForEnd());
    EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
    return m_save.Path() / album.toStdString();
  };
  const std::filesystem::path wav = convert("checkFlac", QStringLiteral("A"));
  const std::string pcm =
      RunCommand("ffmpeg -v error -i " + ShellQuote(wav / "A.wav") + " -f s16le -acodec pcm_s16le - 2>/dev/null");
  // The image has to be the disc's audio in one piece: track 1 followed directly by track 2, with
  // nothing lost or added between them.
  Bytes disc = image.TrackAudio(1);
  const Bytes second = image.TrackAudio(2);
  disc.insert(disc.end(), second.begin(), second.end());
  EXPECT_TRUE(Bytes(pcm.begin(), pcm.end()) == disc);
  // The ticked FLAC box gives no second image: the WAV item takes the place of the formats.
  EXPECT_FALSE(std::filesystem::exists(wav / "A.flac"));
  const Bytes sheet = ReadFileBytes(wav / "A.cue");
  EXPECT_NE(std::string(sheet.begin(), sheet.end()).find("FILE \"A.wav\" WAVE\r\n"), std::string::npos);

  m_dialog.reset();
  OpenDialog(PrepareFormat);
  EXPECT_TRUE(Find<QCheckBox>("checkFlac")->isChecked()) << "the WAV image left the boxes as they were";
  // Looked up again, because the earlier pointer belonged to the dialog that has just been
  // destroyed.
  asWav = DialogAction(*m_dialog, QStringLiteral("actionImageAsWav"));
  EXPECT_TRUE(asWav->isChecked());
  // With the image item off, the WAV item keeps its tick but is disabled and has no effect. The
  // next conversion writes tracks again in the format whose tick was remembered.
  DialogAction(*m_dialog, QStringLiteral("actionImageMode"))->trigger();
  EXPECT_FALSE(asWav->isEnabled());
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  const std::filesystem::path tracks = convert(nullptr, QStringLiteral("B"));
  EXPECT_TRUE(std::filesystem::is_regular_file(tracks / "单击此处输入歌曲名1.flac"));
  EXPECT_FALSE(std::filesystem::exists(tracks / "B.wav"));
}

TEST_F(ConverterDlgTest, TheFolderPickerFillsTheSaveFolderAndItsCancelEmptiesIt) {
  AddDisc("/dev/sr0", 1);
  OpenDialog();
  const QString chosen = QString::fromStdString(m_save.Path().string());
  // Arms one answer for the next picker. It has to be called anew before each click on the browse
  // button.
  const auto answerPicker = [&chosen](bool choose) {
    AnswerNextModal([&chosen, choose](QWidget* modal) {
      auto* picker = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(picker, nullptr);
      if (!choose) return picker->reject();
      picker->setDirectory(chosen);
      // QFileDialog's accept is protected, so it is called by name through the meta-object system.
      QMetaObject::invokeMethod(picker, "accept");
    });
  };
  answerPicker(true);
  QTest::mouseClick(Find<QPushButton>("btnBrowse"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>("editSavePath")->text(), chosen);

  // Notes where the picker opens before cancelling it. That cancel empties the save folder too, so
  // the last part of the test starts from an empty field and checks the picker's cancel once more.
  QString openedAt;
  AnswerNextModal([&openedAt](QWidget* modal) {
    openedAt = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
    qobject_cast<QFileDialog*>(modal)->reject();
  });
  QTest::mouseClick(Find<QPushButton>("btnBrowse"), Qt::LeftButton);
  EXPECT_EQ(openedAt, chosen);  // where the last choice was

  answerPicker(false);
  QTest::mouseClick(Find<QPushButton>("btnBrowse"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>("editSavePath")->text(), QString());
}

// A picture chosen from the context menu is checked at once and saved in the
// album folder when the conversion ends; opening the image again forgets it
// for the one found beside the image.
TEST_F(ConverterDlgTest, AChosenCoverIsCheckedAndSavedInTheAlbumFolder) {
  const DiscImage image(m_temp.Path().string(), "disc", {{20}, {20}});
  // The contents decide, not the names: found passes as a JPEG and chosen as a PNG, while
  // notes.png has the right ending and is refused. Their differing bytes also tell which picture
  // was saved.
  const Bytes found = {0xFF, 0xD8, 0xFF, 0xE0, 'f', 'o', 'u', 'n', 'd'};
  const Bytes chosen = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'c'};
  // Lies beside the image, which is where the dialog looks for a cover when none has been chosen.
  WriteFileBytes(m_temp / "Cover.jpg", found);
  WriteFileBytes(m_temp / "chosen.png", chosen);
  WriteFileBytes(m_temp / "notes.png", Bytes{'n', 'o', 't', 'e', 's'});
  OpenDialog(PrepareFormat);
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  const auto choose = [this](const std::string& path) {
    AnswerNextModal([path](QWidget* modal) {
      auto* picker = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(picker, nullptr);
      // Typed, as selectFile would wait on the folder's listing, read on another thread.
      auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(picker, "accept");
    });
    DialogAction(*m_dialog, QStringLiteral("actionChooseCover"))->trigger();
  };
  // The format's box is clicked once, further down, and nullptr is passed here, as this runs twice
  // and a second click would untick it.
  const auto convert = [this](const QString& album) {
    FillInput(nullptr, m_save.Path().c_str(), album);
    PressStart();
    EXPECT_TRUE(WaitForEnd());
    return m_save.Path() / album.toStdString();
  };
  // The picture every track embeds, as mutagen reads it.
  const auto embedded = [](const std::filesystem::path& album) {
    return TagValue(ReadModernTags((album / "单击此处输入歌曲名1.flac").string()), "cover");
  };
  Find<QCheckBox>("checkFlac")->click();

  // The refusal comes when the picture is chosen, long before a conversion would need it.
  choose(m_temp / "notes.png");
  ASSERT_EQ(m_boxes.Texts().size(), 1);
  EXPECT_TRUE(m_boxes.Texts()[0].contains(QStringLiteral("不是JPEG或PNG图片"))) << m_boxes.Texts()[0].toStdString();
  choose(m_temp / "chosen.png");
  EXPECT_EQ(Status(), QStringLiteral("封面图片：chosen.png"));
  const std::filesystem::path first = convert(QStringLiteral("一"));
  EXPECT_EQ(Status(), QStringLiteral("转换完成！"));
  // The file is saved unchanged under the fixed name "cover" with the ending of its type. That no
  // cover.jpg appears shows that the chosen picture replaces the found one and is not added to it.
  EXPECT_EQ(ReadFileBytes((first / "cover.png").string()), chosen);
  EXPECT_FALSE(std::filesystem::exists(first / "cover.jpg"));
  EXPECT_EQ(embedded(first), "image/png " + Hex(std::string(chosen.begin(), chosen.end())));

  // Opening the image, even the same one, counts as starting a new album, so the earlier choice
  // must not be carried into it.
  m_dialog->OpenDiscImage(QString::fromStdString(image.CuePath()));
  const std::filesystem::path second = convert(QStringLiteral("二"));
  EXPECT_EQ(ReadFileBytes((second / "cover.jpg").string()), found);
  EXPECT_FALSE(std::filesystem::exists(second / "cover.png"));
  EXPECT_EQ(embedded(second), "image/jpeg " + Hex(std::string(found.begin(), found.end())));
}

TEST_F(ConverterDlgTest, F1OpensTheAboutBoxWhoseKeysStillWork) {
  AddDisc("/dev/sr0", 1);
  OpenDialog();
  const QList<QAction*> actions = m_dialog->actions();
  // the about box, the text encodings, the encoders at once, AccurateRip's two, CTDB, de-emphasis, image mode,
  // the WAV image, the tag mode, the cover, the file name template, the lookup on opening, the lookup by hand,
  // the script conversions
  ASSERT_EQ(actions.size(), 15);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("关于 Velbrin(&A)..."));

  QString caption;
  QStringList texts;
  // The labels are gathered while the box is open, and Escape is sent to the box itself, which
  // shows that its keys work although the main window ignores that key.
  AnswerNextModal([&](QWidget* about) {
    caption = about->windowTitle();
    for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    QTest::keyClick(about, Qt::Key_Escape);
  });
  QTest::keyClick(m_dialog.get(), Qt::Key_F1);
  EXPECT_EQ(caption, QStringLiteral("关于 Velbrin"));
  EXPECT_TRUE(texts.contains(QStringLiteral("Velbrin 1.0.0 版")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every text has its glyphs in the dialog's font, every control has room for
// its text, and no two controls overlap (group boxes frame others).
TEST_F(ConverterDlgTest, EveryTextRendersAndFits) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  const auto hasEveryGlyph = [](const QString& text, const QFont& font) {
    // A text layout has glyphs only after its lines have been laid out, hence the begin, create
    // and end calls. Glyph index 0 is a font's sign for a character it does not have.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      for (const quint32 glyph : run.glyphIndexes()) {
        if (glyph == 0) return false;
      }
    }
    return true;
  };

  QList<QWidget*> controls;
  // Only the dialog's direct children are taken, so the inner parts of the grid and of the drive
  // list do not count as overlapping controls, and hidden ones need no room.
  for (QWidget* child : m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) controls << child;
  }
  for (QWidget* control : controls) {
    QString text;
    int room = control->width();
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
    if (qobject_cast<QPushButton*>(control) != nullptr) room -= 8;  // the button's frame
    if (qobject_cast<QCheckBox*>(control) != nullptr) room -= 20;   // the tick box
    if (text.isEmpty()) continue;
    EXPECT_TRUE(hasEveryGlyph(text, control->font())) << text.toStdString();
    EXPECT_LE(control->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
  }
  CMSFlexGrid& grid = Grid();
  for (int col = 0; col < 4; ++col) {
    // The header and the last row are enough: "曲目12" and the placeholder numbered 12 are the
    // longest of their columns.
    for (const int row : {0, 12}) {
      const QString text = grid.GetCellText(row, col);
      EXPECT_TRUE(hasEveryGlyph(text, grid.font())) << text.toStdString();
      EXPECT_LT(grid.fontMetrics().horizontalAdvance(text), grid.columnWidth(col)) << text.toStdString();
    }
  }
  for (QWidget* a : controls) {
    for (QWidget* b : controls) {
      // Comparing the pointers skips a control paired with itself and takes each pair once.
      if (a >= b || qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
      EXPECT_FALSE(a->geometry().intersects(b->geometry()))
          << a->objectName().toStdString() << " " << b->objectName().toStdString();
    }
  }
}


// Whether a cell shows its text whole: the style cuts a text wider than the
// cell less the item's margin on either side.
bool ShowsWhole(const CMSFlexGrid& grid, int row, int col) {
  // Follows how Qt's item views place text: the style's focus margin plus one pixel on either
  // side. With a focus margin of 2, a text 100 pixels wide needs 106. The row must be 1 or more,
  // as the header is not a model row.
  const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
  const int needed = grid.fontMetrics().horizontalAdvance(grid.GetCellText(row, col)) + 2 * margin;
  return needed <= grid.visualRect(grid.model()->index(row - 1, col)).width();
}

// The window opens at its designed size, which is also the least it takes;
// grown, the grid takes the room, its titles and singers the new width, and
// the bottom row follows the edge. At either size the status column is as
// wide as its longest text.
TEST_F(ConverterDlgTest, AGrownWindowGivesTheGridTheRoomAndNoStatusIsCut) {
  AddDisc("/dev/sr0", 12);
  OpenDialog();
  const QSize designed = m_dialog->size();
  // The designed size is the minimum too, so the positions noted below are the tightest the layout
  // has to cope with.
  EXPECT_EQ(m_dialog->minimumSize(), designed);
  const QRect grid = Grid().geometry();
  const QRect start = StartButton().geometry();
  const QRect bar = Find<QProgressBar>("progress")->geometry();
  // Long texts of different kinds, running, verified, not in the database, and failed with a
  // verdict, so the column is measured against more than one form.
  const QString statuses[] = {QStringLiteral("编码中 100%"), QStringLiteral("完成 · 准确 (12)"),
                              QStringLiteral("完成 · 数据库中没有"), QStringLiteral("失败：磁盘已满 · 未校验")};
  std::vector<int> columns;
  // Runs first with no growth, to check the design itself, and then 320 wider and 240 higher.
  // Sizes are set from the designed one, so the rounds do not add up.
  for (const QSize growth : {QSize(0, 0), QSize(320, 240)}) {
    m_dialog->resize(designed + growth);
    for (int row = 1; row <= 4; ++row) Grid().SetCellText(row, 3, statuses[row - 1]);
    // Lets the dialog handle the resize and the new texts before its geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid().geometry(), grid.adjusted(0, 0, growth.width(), growth.height()));
    EXPECT_EQ(StartButton().geometry(), start.translated(0, growth.height()));
    EXPECT_EQ(Find<QProgressBar>("progress")->geometry(), bar.translated(0, growth.height()).adjusted(0, 0, growth.width(), 0));
    for (int row = 1; row <= 4; ++row) EXPECT_TRUE(ShowsWhole(Grid(), row, 3)) << statuses[row - 1].toStdString();
    // Collects four widths in each round: entries 0 to 3 are the designed ones and 4 to 7 those of
    // the grown window.
    for (int col = 0; col < 4; ++col) columns.push_back(Grid().columnWidth(col));
  }
  EXPECT_EQ(columns[4], columns[0]);
  // The title and singer columns share the 320 new pixels between them, and the sum is compared
  // because the split is left open. The number and status columns keep their widths.
  EXPECT_EQ(columns[5] + columns[6], columns[1] + columns[2] + 320);
  EXPECT_EQ(columns[7], columns[3]);
}

// Polls for the popup menu that the next event opens, hands it to look and closes it.
void LookAtNextPopup(std::function<void(QMenu&)> look) {
  // Call it before the event that opens the menu, which may not return while the menu is open. The
  // timer is on the heap because it has to outlive this function.
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, look = std::move(look)] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    // Stopped before look runs, so that it cannot fire again in the meantime. It is deleted later
    // and not at once, because the function being run belongs to its own connection.
    poll->stop();
    poll->deleteLater();
    look(*menu);
    menu->close();
  });
  poll->start(10);
}

// The window menu's items, the lookups added later included, are all one
// click away on the 选项 button; the window menu keeps them.
TEST_F(ConverterDlgTest, TheOptionsButtonOpensEveryWindowMenuItem) {
  AddDisc("/dev/sr0", 1);
  OpenDialog();
  // Added after the dialog was initialised, so the button can offer it only if it reads the
  // window's actions when it is pressed.
  auto* later = new QAction(QStringLiteral("后来的项"), m_dialog.get());
  m_dialog->addAction(later);
  QList<QAction*> offered;
  LookAtNextPopup([&offered](QMenu& menu) { offered = menu.actions(); });
  QTest::mouseClick(Find<QPushButton>("btnOptions"), Qt::LeftButton);
  // The same actions in the same order, not copies, so a tick set through the button shows in the
  // window's own menu as well.
  EXPECT_EQ(offered, m_dialog->actions());
  EXPECT_TRUE(offered.contains(later));
  EXPECT_EQ(m_dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
}

// What cannot be opened says why in the status line in its own words, and
// Start repeats it; the CD wording is a drive's.
TEST_F(ConverterDlgTest, AnInputThatCannotBeOpenedIsToldItsOwnReason) {
  // Opens paths through the image layer over the cdio one, so the reasons come from the layers the
  // program uses and not from a fake drive.
  TestDrive().UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  const std::filesystem::path cue = m_temp.Path() / "缺音频.cue";
  std::ofstream(cue) << "FILE \"missing.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  const std::string missing = (m_temp.Path() / "没有这个.cue").string();
  // Three ways to fail: a file that is not there, a folder, and a sheet whose audio is missing.
  // For the last, naming the missing file is enough.
  const std::pair<std::string, std::string> cases[] = {
      {missing, "找不到光驱或CD映像文件“" + missing + "”"},
      {m_temp.Path().string(), "“" + m_temp.Path().string() + "”是文件夹"},
      {cue.string(), "missing.wav"},
  };
  for (const auto& [path, reason] : cases) {
    OpenDialog(RipOnly, QString::fromStdString(path));
    EXPECT_TRUE(Status().contains(QString::fromStdString(reason))) << Status().toStdString();
    EXPECT_FALSE(Status().contains(QStringLiteral("CD碟"))) << Status().toStdString();
    m_boxes.Forget();
    // A refused Start stores nothing, so in each round's new dialog the box begins unticked and
    // this click ticks it.
    FillInput("checkMp3", m_save.Path().c_str(), QStringLiteral("A"));
    PressStart();
    // The box has to repeat the status line word for word, so the user is not given two different
    // reasons.
    EXPECT_EQ(m_boxes.Texts(), QStringList{Status()});
  }
}

}  // namespace
