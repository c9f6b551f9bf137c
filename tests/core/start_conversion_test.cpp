#include "core/start_conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "tests/fixtures/current_run.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

std::atomic<int> g_mp3Done{0};
void Mp3Done(int, int) { ++g_mp3Done; }

class StartConversionTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    UseFakeDisc(std::vector<int>(12, 3));
    g_mp3Done = 0;

    m_input.formats = {OutputFormat::Mp3};
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "A";
    m_input.trackCount = 12;
    for (int row = 1; row <= 12; ++row) m_input.tracks.push_back({"Title " + std::to_string(row), "Singer"});
  }
  StartResult Start() {
    // The encoders' own table, each format prepared by the test.
    StartResult result =
        StartConversion(m_input, PreparedBy(OutputFormats(), [this](OutputFormat format, const CTrackJob& job, EncodingRun&) {
          m_prepared.push_back(format);
          m_job = job;  // what the format's encoder is given
          return FormatSetup{Mp3Done, m_missingModule};
        }));
    WaitForRip();
    return result;
  }

  std::string Album() const { return m_input.savePath + "/A"; }

  ScratchFolder m_save;
  ConversionInput m_input;
  CTrackJob m_job;
  std::vector<OutputFormat> m_prepared;
  std::string m_missingModule;
};

TEST_F(StartConversionTest, InputChecksComeInOrder) {
  struct Case {
    int tracks;
    bool ticked;
    const char* save;
    const char* album;
    const char* message;
  } cases[] = {
      {0, true, "/x", "A", "请确保光驱中的是CD碟！"},
      {0, false, "", "", "请确保光驱中的是CD碟！"},
      {12, false, "", "", "请至少选择一种转换方式。"},
      {12, true, "", "A", "请选择保存目录。"},
      {12, true, "/x", "", "请填写专辑名称。"},
  };
  for (const Case& c : cases) {
    m_input.trackCount = c.tracks;
    m_input.formats = c.ticked ? std::vector{OutputFormat::Mp3} : std::vector<OutputFormat>{};
    m_input.savePath = c.save;
    m_input.albumName = c.album;
    const StartResult result = Start();
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.message, c.message);
  }
  EXPECT_TRUE(m_prepared.empty());
  EXPECT_TRUE(ProgressLog::Reports().empty()) << "no rip started";
}

// WAV is only the one file of an image, named for the album.
TEST_F(StartConversionTest, WavIsRefusedForTracksAndPlannedAsAnImage) {
  m_input.formats = {OutputFormat::Flac, OutputFormat::Wav};
  const StartResult refused = Start();
  EXPECT_FALSE(refused.started);
  EXPECT_EQ(refused.message, "WAV 只能用于整轨映像，分轨转换请选择 MP3、FLAC 或 APE。");
  EXPECT_TRUE(m_prepared.empty());

  m_input.formats = {OutputFormat::Wav};
  m_input.oneFile = true;
  const ConversionPlan plan = PlanConversion(m_input, OutputFormats());
  EXPECT_EQ(plan.refusal, "");
  EXPECT_EQ(plan.outputs.at(0).job.GetPath(5), Album() + "/A.wav");
}

TEST_F(StartConversionTest, TheFormatAskedForPreparesItsEncoderAndNamesTheFiles) {
  const struct {
    OutputFormat format;
    const char* extension;
  } cases[] = {{OutputFormat::Mp3, ".mp3"}, {OutputFormat::PhoneMp3, ".mp3"}, {OutputFormat::Flac, ".flac"},
               {OutputFormat::Ape, ".ape"}};
  for (const auto& c : cases) {
    m_input.formats = {c.format};
    EXPECT_EQ(Start().format, c.format);
    EXPECT_EQ(m_prepared.back(), c.format);
    EXPECT_EQ(m_job.GetPath(1), Album() + "/Title 1" + c.extension);
  }
}

TEST_F(StartConversionTest, FillsTheJobCreatesTheAlbumAndRips) {
  m_input.savePath += "/";  // not doubled
  m_input.albumName = " ";  // a blank is a name
  const StartResult result = Start();
  ASSERT_TRUE(result.started);
  EXPECT_TRUE(std::filesystem::is_directory(m_save.Path() / " "));
  ASSERT_EQ(m_job.GetCount(), 12);
  EXPECT_EQ(m_job.GetPath(3), m_save / " /Title 3.mp3");
  EXPECT_EQ(m_job.GetTitle(3), "Title 3");
  EXPECT_EQ(m_job.GetSinger(3), "Singer");
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  EXPECT_EQ(g_mp3Done, 12) << "the format's encoder got every track";
  EXPECT_EQ(result.lyrics, nullptr);
}

// Each run has encoders of its own: a run in another format never reaches
// the encoder of the run before it.
TEST_F(StartConversionTest, ASecondRunWithAnotherFormatNeverCallsTheFirstFormatsEncoder) {
  std::mutex lock;
  std::vector<OutputFormat> encoded;
  const auto prepare = [&](OutputFormat format, const CTrackJob&, EncodingRun&) {
    return FormatSetup{[&, format](int, int) {
                         const std::lock_guard guard(lock);
                         encoded.push_back(format);
                       },
                       {}};
  };
  m_input.formats = {OutputFormat::Flac};
  ASSERT_TRUE(StartConversion(m_input, PreparedBy(OutputFormats(), prepare)).started);
  WaitForRip();
  EXPECT_EQ(encoded, std::vector<OutputFormat>(12, OutputFormat::Flac));
  encoded.clear();
  m_input.formats = {OutputFormat::Ape};
  ASSERT_TRUE(StartConversion(m_input, PreparedBy(OutputFormats(), prepare)).started);
  WaitForRip();
  EXPECT_EQ(encoded, std::vector<OutputFormat>(12, OutputFormat::Ape));
}

TEST_F(StartConversionTest, ASecondStartRebuildsTheJob) {
  Start();
  m_input.trackCount = 2;
  m_input.tracks.resize(1);
  Start();
  ASSERT_EQ(m_job.GetCount(), 2);
  EXPECT_EQ(m_job.GetPath(2), Album() + "/.mp3") << "a row without a title gives an empty one";
  EXPECT_EQ(m_job.GetTitle(3), "");
}

// Linux's limits: 255 bytes a name, 4096 a path, terminator included.
TEST_F(StartConversionTest, TitlesThatCannotNameAFileGiveNoPath) {
  const std::string longestTitle(255 - 4, 'x');  // with ".mp3"
  m_input.tracks[0].title = "bell\a";
  m_input.tracks[1].title = ".";
  m_input.tracks[2].title = "..";
  m_input.tracks[3].title = longestTitle + "x";  // one byte too long
  m_input.tracks[4].title = longestTitle;
  m_input.tracks[5].title = "";
  ASSERT_TRUE(Start().started);
  for (int track = 1; track <= 4; ++track) EXPECT_EQ(m_job.GetPath(track), "") << track;
  EXPECT_EQ(m_job.GetPath(5), Album() + "/" + longestTitle + ".mp3");
  EXPECT_EQ(m_job.GetPath(6), Album() + "/.mp3");
  EXPECT_EQ(OutputPath(std::string(4096 - 8, 's'), "A", "t", ".mp3"), "") << "a path of 4096 bytes";
  EXPECT_EQ(OutputPath(std::string(4096 - 9, 's'), "A", "t", ".mp3").size(), 4095u);
}

// A '/' cannot be in a file name: the name has the full-width '／' instead,
// the tags keep the title. Two titles that only this makes one are numbered.
TEST_F(StartConversionTest, ASlashInATitleIsMappedInItsFileNameOnly) {
  m_input.lyricsChecked = true;
  m_input.tracks[0].title = "半岛铁盒/Live";
  m_input.tracks[1].title = "a/b";
  m_input.tracks[2].title = "a／b";
  const StartResult result = Start();
  ASSERT_TRUE(result.started);
  ASSERT_TRUE(result.lyrics);
  EXPECT_EQ(m_job.GetPath(1), Album() + "/半岛铁盒／Live.mp3");
  EXPECT_EQ(m_job.GetTitle(1), "半岛铁盒/Live");
  EXPECT_EQ(m_job.GetPath(2), Album() + "/02 a／b.mp3");
  EXPECT_EQ(m_job.GetPath(3), Album() + "/03 a／b.mp3");
  EXPECT_EQ(std::string((*result.lyrics)[0].path), Album() + "/半岛铁盒／Live.lrc");
  EXPECT_EQ(GetTrackStatus(1).state, TrackState::Done);
}

// A title too long for a file name fails its own track, unread, and says so.
TEST_F(StartConversionTest, ATitleTooLongFailsOnlyItsTrack) {
  m_input.tracks[2].title = std::string(300, 'x');
  ASSERT_TRUE(Start().started);
  EXPECT_EQ(GetTrackStatus(3).reason, TrackFailure::NameTooLong);
  EXPECT_EQ(TrackFailureText(TrackFailure::NameTooLong), "名称太长");
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), std::vector<int>{3});
}

// The copy of a track with unreadable sectors says so in its name.
TEST_F(StartConversionTest, ADamagedCopyIsNamedForIt) {
  EXPECT_EQ(DamagedCopyPath("/s/A/Song.flac"), "/s/A/Song (有错误).flac");
  EXPECT_EQ(DamagedCopyPath("/s/A.b/Song"), "/s/A.b/Song (有错误)");
  EXPECT_EQ(DamagedCopyPath("/s/" + std::string(240, 'x') + ".mp3"), "") << "no longer a name Linux takes";
}

// An album is one folder inside the save folder, and a line of the summary.
TEST_F(StartConversionTest, AlbumNamesThatNameNoFolderInsideTheSaveFolderAreRefused) {
  const std::vector<std::string> albums = {".", "..", "../esc", "a/b", "two\nlines", std::string("nul\0", 4), "del\x7f"};
  for (const std::string& album : albums) {
    m_input.albumName = album;
    const StartResult result = Start();
    EXPECT_FALSE(result.started) << album;
    EXPECT_NE(result.message.find("专辑名称不能"), std::string::npos) << album;
  }
  EXPECT_TRUE(m_prepared.empty());
  EXPECT_TRUE(std::filesystem::is_empty(m_save.Path()));
  EXPECT_FALSE(std::filesystem::exists(m_save.Path().parent_path() / "esc"));
}

// Folders that cannot take a file are found before the disc is read.
TEST_F(StartConversionTest, UnwritableFoldersAreRefusedAtStart) {
  const std::string readOnly = m_save / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into a read-only folder
  const char* const kSaveMessage = "无法写入保存目录";
  const char* const kTempMessage = "无法写入临时目录";
  const struct {
    std::string save;
    std::string temp;
    const char* message;
  } cases[] = {
      {m_save / "missing", m_temp.Path().string(), kSaveMessage},
      {readOnly, m_temp.Path().string(), root ? nullptr : kSaveMessage},
      {"/dev/full", m_temp.Path().string(), kSaveMessage},
      {m_save.Path().string(), m_temp / "missing", kTempMessage},
  };
  for (const auto& c : cases) {
    if (c.message == nullptr) continue;
    m_input.savePath = c.save;
    ::setenv("TMPDIR", c.temp.c_str(), 1);
    const StartResult result = Start();
    EXPECT_FALSE(result.started) << c.save << " " << c.temp;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(c.message == kTempMessage ? c.temp : c.save), std::string::npos) << result.message;
  }
  EXPECT_TRUE(ProgressLog::Reports().empty());
}

// An album folder that is there but takes no file, or whose name is too
// long, is refused before the disc is read, with the folder named. A
// read-only folder is judged as the system judges this process: root
// writes into it.
TEST_F(StartConversionTest, AnAlbumFolderThatTakesNoFileIsRefusedAtStart) {
  WriteFileBytes(m_save / "file", Bytes{'x'});
  const std::string readOnly = m_save / "read-only";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool readOnlyIsWritable = ::access(readOnly.c_str(), W_OK) == 0;
  const struct {
    std::string album;
    const char* message;  // nothing: it starts
  } cases[] = {
      {"file", "无法写入专辑目录"},
      {"read-only", readOnlyIsWritable ? nullptr : "无法写入专辑目录"},
      {std::string(256, 'a'), "名称太长"},
      {std::string(255, 'a'), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.album.substr(0, 10));
    ProgressLog::Clear();
    m_input.albumName = c.album;
    const StartResult result = Start();
    EXPECT_EQ(result.started, c.message == nullptr) << result.message;
    if (c.message == nullptr) continue;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("“" + (m_save / c.album) + "”"), std::string::npos) << result.message;
    EXPECT_TRUE(ProgressLog::Reports().empty());
  }
}

// A title that names no file fails its own track with that reason, unread.
TEST_F(StartConversionTest, ATitleThatNamesNoFileFailsItsTrackAsNotAllowed) {
  m_input.tracks[1].title = "tab\there";
  m_input.tracks[2].title = "..";
  ASSERT_TRUE(Start().started);
  for (int track : {2, 3}) {
    EXPECT_EQ(m_job.GetPath(track), "") << track;
    EXPECT_EQ(GetTrackStatus(track).reason, TrackFailure::NameNotAllowed) << track;
  }
  EXPECT_EQ(GetTrackStatus(1).state, TrackState::Done);
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), (std::vector<int>{2, 3}));
}

// A title that repeats on the disc gets the track number in front of each
// of its files (not of its tags), so every copy is written.
TEST_F(StartConversionTest, RepeatedTitlesGetTheirTrackNumbers) {
  m_input.lyricsChecked = true;
  m_input.tracks[4].title = "Title 2";
  m_input.tracks[10].title = "";
  m_input.tracks[11].title = "";
  const StartResult result = Start();
  ASSERT_TRUE(result.started) << result.message;
  EXPECT_EQ(m_job.GetPath(2), Album() + "/02 Title 2.mp3");
  EXPECT_EQ(m_job.GetPath(5), Album() + "/05 Title 2.mp3");
  EXPECT_EQ(m_job.GetTitle(5), "Title 2");
  EXPECT_EQ(m_job.GetPath(3), Album() + "/Title 3.mp3") << "a title of its own keeps its name";
  EXPECT_EQ(m_job.GetPath(12), Album() + "/12.mp3");
  EXPECT_EQ(std::string((*result.lyrics)[4].path), Album() + "/05 Title 2.lrc");
  EXPECT_TRUE(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED).empty());
}

// A name template fills each row's fields into its files' names, each text
// mapped as a title is; no template is the title alone, as ever. Names the
// template makes alike are numbered as repeated titles are.
TEST_F(StartConversionTest, ANameTemplateNamesTheFilesFromTheirFields) {
  m_input.lyricsChecked = true;
  m_input.albumTags.discNumbers.assign(12, 2);
  m_input.tracks[2] = {"AC/DC", "Sing/er"};
  const struct {
    const char* nameTemplate;
    const char* third;  // track 3's name
    const char* first;  // track 1's
  } cases[] = {
      {"", "AC／DC", "Title 1"},
      {"%t", "AC／DC", "Title 1"},
      {"%n %t", "03 AC／DC", "01 Title 1"},
      {"%n - %a - %t", "03 - Sing／er - AC／DC", "01 - Singer - Title 1"},
      {"%A %d-%n", "A 2-03", "A 2-01"},
      {"100%% %t", "100% AC／DC", "100% Title 1"},
      {"%a", "Sing／er", "01 Singer"},
      {"same", "03 same", "01 same"},
  };
  for (const auto& c : cases) {
    m_input.nameTemplate = c.nameTemplate;
    const ConversionPlan plan = PlanConversion(m_input, OutputFormats());
    ASSERT_EQ(plan.refusal, "") << c.nameTemplate;
    const CTrackJob& job = plan.outputs.at(0).job;
    EXPECT_EQ(job.GetPath(3), Album() + "/" + c.third + ".mp3") << c.nameTemplate;
    EXPECT_EQ(job.GetPath(1), Album() + "/" + c.first + ".mp3") << c.nameTemplate;
    EXPECT_EQ(std::string((*plan.lyrics)[2].path), Album() + "/" + c.third + ".lrc") << c.nameTemplate;
    EXPECT_EQ(job.GetTitle(3), "AC/DC") << "the tags keep the title";
  }
  m_input.albumTags.discNumbers.clear();
  m_input.nameTemplate = "%d.%n";
  EXPECT_EQ(PlanConversion(m_input, OutputFormats()).outputs.at(0).job.GetPath(1), Album() + "/1.01.mp3")
      << "a disc that names no number is disc 1";
}

// A template that could write outside the album folder, or names a field
// there is none of, is refused before anything is read or made.
TEST_F(StartConversionTest, ATemplateThatCouldLeaveTheAlbumFolderIsRefused) {
  const std::pair<const char*, NameTemplateFault> cases[] = {
      {"%n/%t", NameTemplateFault::Slash},         {"../%t", NameTemplateFault::Slash},
      {"..%t", NameTemplateFault::DotDot},         {"%t..", NameTemplateFault::DotDot},
      {"%x %t", NameTemplateFault::UnknownField}, {"%t %", NameTemplateFault::UnknownField},
      {"%t\t%n", NameTemplateFault::ControlCharacter},
  };
  for (const auto& [nameTemplate, fault] : cases) {
    EXPECT_EQ(NameTemplateFaultOf(nameTemplate), fault) << nameTemplate;
    m_input.nameTemplate = nameTemplate;
    const StartResult result = Start();
    EXPECT_FALSE(result.started) << nameTemplate;
    EXPECT_EQ(result.message, NameTemplateFaultText(fault)) << nameTemplate;
  }
  EXPECT_EQ(NameTemplateFaultOf("%n. %t (%a) 100%%"), NameTemplateFault::None);
  EXPECT_TRUE(m_prepared.empty());
  EXPECT_TRUE(std::filesystem::is_empty(m_save.Path()));
}

// What a template makes of a title still passes the name rules: a name
// that cannot be made fails its own track, unread, with its reason.
TEST_F(StartConversionTest, ATemplatedNameThatCannotNameAFileFailsItsTrack) {
  m_input.tracks[0].title = ".";
  m_input.tracks[1].title = "bell\a";
  m_input.tracks[2].title = std::string(250, 'x');
  const struct {
    const char* nameTemplate;
    TrackFailure first, second, third;
  } cases[] = {
      {"%t", TrackFailure::NameNotAllowed, TrackFailure::NameNotAllowed, TrackFailure::None},
      {"%n %t", TrackFailure::None, TrackFailure::NameNotAllowed, TrackFailure::NameTooLong},
  };
  for (const auto& c : cases) {
    m_input.nameTemplate = c.nameTemplate;
    ASSERT_TRUE(Start().started) << c.nameTemplate;
    EXPECT_EQ(GetTrackStatus(1).reason, c.first) << c.nameTemplate;
    EXPECT_EQ(GetTrackStatus(2).reason, c.second) << c.nameTemplate;
    EXPECT_EQ(GetTrackStatus(3).reason, c.third) << c.nameTemplate;
  }
  EXPECT_EQ(m_job.GetPath(1), Album() + "/01 ..mp3");
}

// Several formats make a job list each, in the order asked, each file in
// the album folder; MP3 and phone MP3 together put the phone files in the
// album's 手机MP3 folder, which Start makes. A format asked twice is one.
TEST_F(StartConversionTest, SeveralFormatsEachGetAJobListAndTheirFolder) {
  const struct {
    std::vector<OutputFormat> formats;
    std::vector<std::string> firstFiles;  // of track 1, by format
  } cases[] = {
      {{OutputFormat::Flac, OutputFormat::Mp3}, {"/Title 1.flac", "/Title 1.mp3"}},
      {{OutputFormat::PhoneMp3}, {"/Title 1.mp3"}},
      {{OutputFormat::PhoneMp3, OutputFormat::Ape, OutputFormat::Mp3, OutputFormat::Ape},
       {"/手机MP3/Title 1.mp3", "/Title 1.ape", "/Title 1.mp3"}},
  };
  for (const auto& c : cases) {
    m_input.formats = c.formats;
    const ConversionPlan plan = PlanConversion(m_input, OutputFormats());
    ASSERT_EQ(plan.outputs.size(), c.firstFiles.size());
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
      EXPECT_EQ(plan.outputs[i].job.GetPath(1), Album() + c.firstFiles[i]);
      EXPECT_EQ(plan.outputs[i].job.GetTitle(1), "Title 1");
    }
    CreateOutputFolders(m_input, plan);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Album() + "/手机MP3"));
}

// Titles that differ can still name one file: then nothing starts.
TEST_F(StartConversionTest, TitlesThatShareAnOutputFileAreRefused) {
  m_input.tracks[1].title = "Title 5";
  m_input.tracks[0].title = "05 Title 5";
  const StartResult result = Start();
  EXPECT_FALSE(result.started);
  EXPECT_NE(result.message.find("第1行和第5行"), std::string::npos) << result.message;
  EXPECT_TRUE(ProgressLog::Reports().empty());
}

TEST_F(StartConversionTest, AMissingEncoderModuleStopsEverything) {
  m_missingModule = "mp3encode.so";
  const StartResult result = Start();
  EXPECT_FALSE(result.started);
  EXPECT_NE(result.message.find("mp3encode.so"), std::string::npos);
  EXPECT_EQ(g_mp3Done, 0) << "no track reached the encoder";
  EXPECT_FALSE(std::filesystem::exists(Album()));
  EXPECT_TRUE(ProgressLog::Reports().empty());
}

TEST_F(StartConversionTest, LyricsRecordsAreCutAndInTheTagCodePage) {
  m_input.lyricsChecked = true;
  m_input.tracks[0] = {std::string(40, 't'), "中"};
  std::string fifteenCharacters;  // 30 bytes in GBK
  for (int i = 0; i < 15; ++i) fifteenCharacters += "中";
  m_input.tracks[1] = {fifteenCharacters, "a" + fifteenCharacters};
  const StartResult result = Start();
  ASSERT_TRUE(result.lyrics);
  ASSERT_EQ(result.lyrics->size(), 12u);
  const LyricsRequest& first = (*result.lyrics)[0];
  EXPECT_EQ(std::string(first.title), std::string(29, 't'));
  EXPECT_EQ(first.title[29], '\0');
  EXPECT_STREQ(first.singer, "\xD6\xD0");
  EXPECT_EQ(first.singer[2], '\0');
  EXPECT_EQ(first.singer[29], '\0') << "the field is zero after its text";
  EXPECT_EQ(std::string(first.path), Album() + "/" + std::string(40, 't') + ".lrc");
  EXPECT_EQ(std::string((*result.lyrics)[9].path), Album() + "/Title 10.lrc");
  // A character that does not fit whole is left out, never cut in half.
  std::string fourteenGbk;
  for (int i = 0; i < 14; ++i) fourteenGbk += "\xD6\xD0";
  const LyricsRequest& second = (*result.lyrics)[1];
  EXPECT_EQ(std::string(second.title, sizeof second.title), fourteenGbk + std::string(2, '\0'));
  EXPECT_EQ(std::string(second.singer, sizeof second.singer), "a" + fourteenGbk + std::string(1, '\0'));
}

}  // namespace
