// Modern tags judged by readers we did not write (mutagen, ffprobe) and by
// decoders (ffmpeg, lame), on real conversions of a disc image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/final_tag_pass.h"
#include "encoders/format_setup.h"
#include "tests/encoders/file_size_limit.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// How each track of the run that has just ended stands, for the final tag pass.
std::vector<TrackStatus> RunStatuses(const CTrackJob& job) {
  std::vector<TrackStatus> statuses;
  for (int track = 1; track <= job.GetCount(); ++track) statuses.push_back(GetTrackStatus(track));
  return statuses;
}

std::vector<int> TracksOf(const std::vector<TagPassFailure>& failures) {
  std::vector<int> tracks;
  for (const TagPassFailure& failure : failures) tracks.push_back(failure.track);
  return tracks;
}

struct FormatCase {
  const char* name;
  OutputFormat format;
  const char* extension;
};

const FormatCase kFormats[] = {
    {"mp3", OutputFormat::Mp3, ".mp3"},
    {"flac", OutputFormat::Flac, ".flac"},
    {"ape", OutputFormat::Ape, ".ape"},
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

struct TrackCase {
  std::string title;
  std::string singer;
  std::string lyricsFile;  // the .lrc's bytes as the server sent them; empty: none found
  std::string lyrics;      // what the tag must hold
  std::optional<ReplayGain> gain;
  std::string gainText;
  std::string peakText;
};

const std::string kLyricsUtf8 = "[00:01.00]晴天\n[00:02.00]故事的小黄花\n";

// A long title (40 bytes of GBK, cut in ID3v1); a Big5-only character and a
// singer other than the disc's performer; characters outside GBK, which
// become '?' in ID3v1. Lyrics in GBK and in UTF-8 with a byte-order mark.
const std::vector<TrackCase> kTracks = {
    {"一二三四五六七八九十一二三四五六七八九十", "周杰伦",
     "[00:01.00]\xC7\xE7\xCC\xEC\n[00:02.00]\xB9\xCA\xCA\xC2\xB5\xC4\xD0\xA1\xBB\xC6\xBB\xA8\n", kLyricsUtf8,
     ReplayGain{-6.52, 0.988525}, "-6.52 dB", "0.988525"},
    {"麥可‧傑克森", "費玉清", "\xEF\xBB\xBF" + kLyricsUtf8, kLyricsUtf8, ReplayGain{1.2, 0.5}, "+1.20 dB", "0.500000"},
    {"Guitar 🎸♪", "周杰伦", "", "", std::nullopt, "", ""},
};

const std::string kAlbum = "叶惠美（台湾版）";
const std::string kCoverBytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\x00\x7F picture bytes", 32);

class ModernTagsTest : public ConversionFixture, public ::testing::WithParamInterface<FormatCase> {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // Odd lengths and a pregap: no track is a whole number of frames or blocks.
    OpenDiscImage({{150}, {121, 20}, {101}});
    m_input.formats = {GetParam().format};
    m_input.savePath = m_save.Path().string();
    m_input.albumName = kAlbum;
    m_input.trackCount = 3;
    for (const TrackCase& track : kTracks) m_input.tracks.push_back({track.title, track.singer});
    m_input.albumTags.performer = "周杰伦";
    m_input.albumTags.date = "2003";
    m_input.albumTags.genre = "流行";
    m_input.albumTags.cover = std::make_shared<CoverImage>(
        CoverImage{"image/png", std::vector<std::uint8_t>(kCoverBytes.begin(), kCoverBytes.end())});
  }

  std::string OutputOf(int track) const {
    return m_save / (kAlbum + "/" + kTracks[static_cast<std::size_t>(track - 1)].title + GetParam().extension);
  }

  // Each track's file as it was before modern tags.
  std::vector<Bytes> ConvertWithId3v1Only() {
    m_input.albumTags.mode = TagMode::Id3v1Only;
    EXPECT_TRUE(RunConversion(m_input, PrepareFormat).started);
    std::vector<Bytes> files;
    for (int track = 1; track <= 3; ++track) files.push_back(ReadFileBytes(OutputOf(track)));
    return files;
  }

  // A conversion with full tags, then its final pass with the lyrics found
  // and the loudness measured, on `jobs` threads (0: one per core).
  void ConvertWithFullTags(int jobs = 0) {
    m_input.albumTags.mode = TagMode::Full;
    const StartResult result = RunConversion(m_input, PrepareFormat);
    ASSERT_TRUE(result.started);
    auto lyrics = std::make_shared<std::vector<LyricsRequest>>(3);
    for (int track = 1; track <= 3; ++track) {
      const TrackCase& c = kTracks[static_cast<std::size_t>(track - 1)];
      const std::string path = m_save / (kAlbum + "/" + std::to_string(track) + ".lrc");
      if (!c.lyricsFile.empty()) WriteFileBytes(path, Bytes(c.lyricsFile.begin(), c.lyricsFile.end()));
      std::snprintf((*lyrics)[static_cast<std::size_t>(track - 1)].path, sizeof(LyricsRequest::path), "%s",
                    path.c_str());
    }
    const auto trackGain = [](int track) { return kTracks[static_cast<std::size_t>(track - 1)].gain; };
    EXPECT_TRUE(
        RunFinalTagPass(*result.job, RunStatuses(*result.job), {lyrics, trackGain, ReplayGain{-3.004, 1.0}, nullptr}, jobs)
            .empty());
  }

  ScratchFolder m_save;
  ScratchFolder m_scratch;
  ConversionInput m_input;
};

TEST_P(ModernTagsTest, EveryFieldReadsBackWholeInAModernReader) {
  ConvertWithFullTags();
  const std::string format = GetParam().name;
  for (int track = 1; track <= 3; ++track) {
    const TrackCase& c = kTracks[static_cast<std::size_t>(track - 1)];
    SCOPED_TRACE(OutputOf(track));
    const TagValues tags = ReadModernTags(OutputOf(track));
    const std::map<std::string, std::string> expected = {
        {"title", c.title},
        {"artist", c.singer},
        {"album", kAlbum},
        {"albumartist", c.singer == "周杰伦" ? "" : "周杰伦"},
        {"date", "2003"},
        {"genre", "流行"},
        {"track", std::to_string(track) + "/3"},
        {"lyrics", c.lyrics},
        {"replaygain_track_gain", c.gainText},
        {"replaygain_track_peak", c.peakText},
        {"replaygain_album_gain", "-3.00 dB"},
        {"replaygain_album_peak", "1.000000"},
        {"cover", format == "ape" ? Hex(kCoverBytes) : "image/png " + Hex(kCoverBytes)},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(TagValue(tags, name), value) << name;

    if (format == "mp3") {
      EXPECT_EQ(TagValue(tags, "id3v2"), "2.3");
      // Every text in UTF-16 (encoding 1), which v2.3 players read; TagLib
      // writes the year, digits only, in Latin-1.
      for (auto [it, end] = tags.equal_range("encoding"); it != end; ++it) {
        EXPECT_TRUE(it->second.ends_with(" 1") || it->second == "TYER 0") << it->second;
      }
      EXPECT_TRUE(TagValue(tags, "encoder_info").starts_with("LAME")) << "the info frame is the first after the tag";
      EXPECT_EQ(TagValue(tags, "cover_type"), "3");
    } else if (format == "flac") {
      EXPECT_EQ(TagValue(tags, "padding"), "yes");
      EXPECT_EQ(TagValue(tags, "cover_type"), "3");
    } else {
      EXPECT_EQ(TagValue(tags, "cover_name"), "cover.png");
    }
    // ffprobe gives up on an APEv2 tag that an ID3v1 block follows.
    if (format != "ape") {
      const std::map<std::string, std::string> probed = FfprobeTags(OutputOf(track));
      EXPECT_EQ(probed.at("title"), c.title);
      EXPECT_EQ(probed.at("artist"), c.singer);
      EXPECT_EQ(probed.at("album"), kAlbum);
      EXPECT_EQ(probed.at("track"), format == "mp3" ? std::to_string(track) + "/3" : std::to_string(track));
    }
  }
}

// A looked-up release's part: a track credited to two artists keeps both
// ids (ID3v2.3 has no list: "a/b"), through the final pass that rewrites
// the tag, and every new ID3v2 text is UTF-16 like the others.
TEST_P(ModernTagsTest, AReleasesIdsAndCodesSurviveTheFinalPass) {
  const std::vector<std::string> artists = {"a0000000-0000-4000-8000-000000000001", "a0000000-0000-4000-8000-000000000002"};
  ReleaseTags& release = m_input.albumTags.release;
  release.label = "滚石唱片";
  release.discNumber = 2;
  release.discTotal = 3;
  release.releaseId = "r0000000-0000-4000-8000-000000000003";
  release.tracks = {{"TWK970500101", "t0000000-0000-4000-8000-000000000004", "c0000000-0000-4000-8000-000000000005",
                     artists}};
  ConvertWithFullTags();
  const bool mp3 = std::string(GetParam().name) == "mp3";
  const TagValues tags = ReadModernTags(OutputOf(1));
  EXPECT_EQ(TagValue(tags, "label"), "滚石唱片");
  EXPECT_EQ(TagValue(tags, "disc"), "2/3");
  EXPECT_EQ(TagValue(tags, "isrc"), "TWK970500101");
  EXPECT_EQ(TagValue(tags, mp3 ? "musicbrainz album id" : "musicbrainz_albumid"), release.releaseId);
  EXPECT_EQ(TagValue(tags, "lyrics"), kLyricsUtf8) << "the final pass ran";
  if (mp3) {
    EXPECT_EQ(TagValue(tags, "musicbrainz artist id"), artists[0] + "/" + artists[1]);
    for (auto [it, end] = tags.equal_range("encoding"); it != end; ++it) {
      EXPECT_TRUE(it->second.ends_with(" 1") || it->second == "TYER 0") << it->second;
    }
  } else {
    const auto [first, end] = tags.equal_range("musicbrainz_artistid");
    std::vector<std::string> ids;
    for (auto it = first; it != end; ++it) ids.push_back(it->second);
    EXPECT_EQ(ids, artists);
  }
  EXPECT_EQ(TagValue(ReadModernTags(OutputOf(2)), "isrc"), "") << "a track the release does not list";
}

// The codes pressed on the disc win over a looked-up release's: its media
// catalogue number is the barcode, a track's ISRC its own; the release
// fills what the disc leaves out, and its label's catalogue number stays.
TEST_P(ModernTagsTest, TheDiscsOwnCodesWinOverTheReleases) {
  ReleaseTags& release = m_input.albumTags.release;
  release.catalogNumber = "TOCT-24587";
  release.barcode = "4988006000000";
  release.tracks = {{"TWK970500101", "", "", {}}, {"TWK970500102", "", "", {}}};
  m_input.albumTags.mediaCatalogNumber = "4988006812345";
  m_input.albumTags.isrcs = {"JPU900800001", ""};
  ConvertWithFullTags();
  const TagValues first = ReadModernTags(OutputOf(1));
  EXPECT_EQ(TagValue(first, "isrc"), "JPU900800001");
  EXPECT_EQ(TagValue(first, "barcode"), "4988006812345");
  EXPECT_EQ(TagValue(first, "catalognumber"), "TOCT-24587");
  EXPECT_EQ(TagValue(ReadModernTags(OutputOf(2)), "isrc"), "TWK970500102") << "the disc has none for track 2";
}

Bytes LameDecoding(const std::string& mp3, const std::string& wav) {
  int status = -1;
  RunCommand("lame --quiet --decode " + ShellQuote(mp3) + " " + ShellQuote(wav), &status);
  EXPECT_EQ(status, 0) << mp3;
  return ReadFileBytes(wav);
}

// The audio is untouched, and today's ID3v1 block still ends an MP3 or APE
// file; a FLAC file ends at its last frame, a stream the reference decoder
// accepts.
TEST_P(ModernTagsTest, TheAudioAndTheId3v1BlockAreTodays) {
  const std::vector<Bytes> today = ConvertWithId3v1Only();
  ConvertWithFullTags();
  for (int track = 1; track <= 3; ++track) {
    SCOPED_TRACE(OutputOf(track));
    const Bytes file = ReadFileBytes(OutputOf(track));
    const Bytes& before = today[static_cast<std::size_t>(track - 1)];
    ASSERT_GT(file.size(), 128u);
    if (std::string(GetParam().name) == "flac") {
      EXPECT_NE(std::string(file.end() - 128, file.end() - 125), "TAG");
      int status = -1;
      const std::string verdict = RunCommand("flac -t -s " + ShellQuote(OutputOf(track)) + " 2>&1", &status);
      EXPECT_EQ(status, 0) << verdict;
    } else {
      EXPECT_TRUE(Bytes(file.end() - 128, file.end()) == Bytes(before.end() - 128, before.end()));
    }
    if (std::string(GetParam().name) != "mp3") {
      const std::string pcm = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(OutputOf(track)) +
                                         " -f s16le -acodec pcm_s16le - 2>/dev/null");
      EXPECT_TRUE(Bytes(pcm.begin(), pcm.end()) == Image().TrackAudio(track));
      continue;
    }
    const std::string wav = m_scratch / "track.wav";
    const std::string plain = m_scratch / "plain.mp3";
    WriteCdWavFile(wav, Image().TrackAudio(track));
    RunCommand("lame --quiet -b 256 " + ShellQuote(wav) + " " + ShellQuote(plain));
    EXPECT_TRUE(LameDecoding(OutputOf(track), m_scratch / "ours.wav") == LameDecoding(plain, m_scratch / "plain.wav"));
  }
}

// However many files are retagged at once, each comes out as a pass over
// one file at a time writes it.
TEST_P(ModernTagsTest, OneThreadOrSeveralWriteTheSameFiles) {
  ConvertWithFullTags(1);
  std::vector<Bytes> oneAtATime;
  for (int track = 1; track <= 3; ++track) oneAtATime.push_back(ReadFileBytes(OutputOf(track)));
  ConvertWithFullTags(3);
  for (int track = 1; track <= 3; ++track) {
    EXPECT_TRUE(ReadFileBytes(OutputOf(track)) == oneAtATime[static_cast<std::size_t>(track - 1)]) << OutputOf(track);
  }
}

std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& format) { return format.param.name; }

INSTANTIATE_TEST_SUITE_P(Formats, ModernTagsTest, ::testing::ValuesIn(kFormats), FormatCaseName);

std::size_t FilesIn(const std::filesystem::path& folder) {
  const auto files = std::filesystem::directory_iterator(folder);
  return static_cast<std::size_t>(std::distance(begin(files), end(files)));
}

// A file the final pass cannot tag fails its track with the reason and is
// left exactly as it was, with no copy beside it.
class FinalTagPassTest : public ConversionFixture {};

TEST_F(FinalTagPassTest, AFileItCannotTagFailsItsTrackAndStaysAsItWas) {
  const ScratchFolder save;
  OpenDiscImage({{150}});
  ConversionInput input;
  input.savePath = save.Path().string();
  input.albumName = "Album";
  input.trackCount = 1;
  input.tracks = {{"One", "Singer"}};
  const auto junkWithItsBlock = [](const Bytes& file) {
    Bytes junk(file.end() - 128, file.end());
    junk.insert(junk.begin(), 5000, 'j');
    return junk;
  };
  const struct {
    const char* name;
    OutputFormat format;  // an APE file ends in the ID3v1 block the pass must find; a FLAC file in its audio
    std::function<Bytes(const Bytes&)> spoil;  // what becomes of the file before the pass
    rlim_t sizeLimit;
    TrackFailure reason;
  } cases[] = {
      {"no ID3v1 block at its end", OutputFormat::Ape,
       [](const Bytes& file) { return Bytes(file.begin(), file.end() - 1); }, RLIM_INFINITY,
       TrackFailure::TagNotWritten},
      {"no FLAC file", OutputFormat::Flac, junkWithItsBlock, RLIM_INFINITY, TrackFailure::TagNotWritten},
      {"a full disk", OutputFormat::Flac, [](const Bytes& file) { return file; }, 10000, TrackFailure::DiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(save / "Album");
    input.formats = {c.format};
    const std::string path = save / (c.format == OutputFormat::Ape ? "Album/One.ape" : "Album/One.flac");
    const StartResult result = RunConversion(input, PrepareFormat);
    ASSERT_TRUE(result.started);
    const Bytes spoilt = c.spoil(ReadFileBytes(path));
    WriteFileBytes(path, spoilt);
    std::vector<TagPassFailure> failed;
    {
      const FileSizeLimit limit(c.sizeLimit);
      failed = RunFinalTagPass(*result.job, RunStatuses(*result.job), {nullptr, nullptr, ReplayGain{-1, 0.5}, nullptr}, 1);
    }
    ASSERT_EQ(TracksOf(failed), std::vector<int>{1});
    EXPECT_EQ(failed[0].reason, c.reason);
    EXPECT_TRUE(ReadFileBytes(path) == spoilt);
    EXPECT_EQ(FilesIn(save / "Album"), 1u);
  }
}

// Files retagged at once fail on their own: the others are tagged, and the
// failures come back in track order whichever thread met them.
TEST_F(FinalTagPassTest, FailuresOnSeveralThreadsComeBackInTrackOrder) {
  const ScratchFolder save;
  OpenDiscImage({{150}, {120}, {90}, {60}});
  ConversionInput input;
  input.formats = {OutputFormat::Ape};
  input.savePath = save.Path().string();
  input.albumName = "Album";
  input.trackCount = 4;
  input.tracks = {{"One", "Singer"}, {"Two", "Singer"}, {"Three", "Singer"}, {"Four", "Singer"}};
  const StartResult result = RunConversion(input, PrepareFormat);
  ASSERT_TRUE(result.started);
  const auto path = [&save](const char* title) { return save / ("Album/" + std::string(title) + ".ape"); };
  // Without its ID3v1 block a file is not ours to change.
  for (const char* spoilt : {"Two", "Four"}) {
    const Bytes file = ReadFileBytes(path(spoilt));
    WriteFileBytes(path(spoilt), Bytes(file.begin(), file.end() - 1));
  }
  std::vector<Bytes> before;
  for (const char* title : {"One", "Two", "Three", "Four"}) before.push_back(ReadFileBytes(path(title)));

  EXPECT_EQ(TracksOf(RunFinalTagPass(*result.job, RunStatuses(*result.job), {nullptr, nullptr, ReplayGain{-1, 0.5}, nullptr}, 4)),
            (std::vector<int>{2, 4}));

  const struct {
    const char* title;
    bool tagged;
  } tracks[] = {{"One", true}, {"Two", false}, {"Three", true}, {"Four", false}};
  for (int track = 1; track <= 4; ++track) {
    const auto& expected = tracks[track - 1];
    SCOPED_TRACE(expected.title);
    EXPECT_EQ(ReadFileBytes(path(expected.title)) != before[static_cast<std::size_t>(track - 1)], expected.tagged);
  }
  EXPECT_EQ(FilesIn(save / "Album"), 4u) << "no copy is left beside the files";
}

}  // namespace
