// velbrin-rip --batch judged from outside, on libraries of small album
// images that each test makes with ffmpeg and flac: the folders and files,
// tags read back by mutagen, audio decoded by ffmpeg, the summary and exit
// status, and what a second, changed or interrupted batch does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "tests/fixtures/album_library.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "tests/metadata/service_replies.h"

namespace fs = std::filesystem;

namespace {

// 44100 samples a second, two channels of two bytes each: 176400 bytes.
constexpr int kBytesPerSecond = 44100 * 4;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Every file under a folder, by its path there, with its bytes; a rip log
// by its name alone (it records when it was written), and so a manifest
// (it records the log's checksum).
std::map<std::string, Bytes> FilesUnder(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are passed over, so an empty one does not show in a comparison.
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    const bool timed = entry.path().extension() == ".log" || entry.path().extension() == ".manifest";
    // The batch's own velbrin-batch.log ends in .log as well, so its text is not compared either.
    files[name] = timed ? Bytes() : ReadFileBytes(entry.path());
  }
  return files;
}

std::vector<std::string> NamesUnder(const fs::path& folder) {
  std::vector<std::string> names;
  // The map is ordered by name, so two such lists can be compared directly whatever order the
  // folders were walked in.
  for (const auto& [name, bytes] : FilesUnder(folder)) names.push_back(name);
  return names;
}

// Gives each test its own library, save folder and temporary folder, all inside one scratch
// folder. Tests fill the library, call Run with BatchArguments and then look at the output and the
// save folder.
class VelbrinBatchTest : public ::testing::Test {
 protected:
  CliRun Run(const std::string& arguments, const std::string& services = "") {
    CliRun run;
    const std::string errFile = m_scratch / "stderr.txt";
    // The variables stand before the program's name, so the shell sets them for this command
    // alone; services must therefore end in a space. Standard error goes to a file to keep it
    // apart from the returned output.
    run.out = RunCommand(Environment() + services + VELBRIN_RIP + " " + arguments + " 2>" + ShellQuote(errFile), &run.status);
    const Bytes err = ReadFileBytes(errFile);
    run.err.assign(err.begin(), err.end());
    return run;
  }

  std::string Environment() const { return "TMPDIR=" + ShellQuote(m_temp) + " "; }

  // A caller's extra replaces the default, so it has to name --jobs again if it wants a set
  // number.
  std::string BatchArguments(const fs::path& save, const std::string& extra = "--jobs 2") const {
    return "--batch " + ShellQuote(m_library) + " --save " + ShellQuote(save) + " --format flac " + extra;
  }

  // Must stay first: members are initialised in the order they are declared, and the paths below
  // are built from it.
  ScratchFolder m_scratch;
  fs::path m_library = m_scratch / "library";
  fs::path m_save = m_scratch / "save";
  std::string m_temp = m_scratch / "temp";

  void SetUp() override {
    // Made before canonical is called, which throws for a path that does not exist.
    fs::create_directories(m_library);
    // The batch names sources by their real paths.
    m_library = fs::canonical(m_library);
    fs::create_directories(m_save);
    fs::create_directories(m_temp);
  }
};

// One second each. The slash in the second title cannot stand in a file name, so that track tests
// the replacement too.
const std::vector<SheetTrack> kThreeTracks = {{"海阔天空"}, {"AC/DC"}, {"Third"}};

TEST_F(VelbrinBatchTest, ConvertsEveryImageIntoItsFolderThenSkipsWhatIsDone) {
  WriteSheetImage(m_library / "Beyond" / "1991", "光辉岁月", ".flac", "光辉岁月", "Beyond", kThreeTracks, 440);
  // This sheet is inside the FLAC file and names nothing, so the album and its tracks get
  // placeholder names.
  WriteFlacWithOwnSheet(m_library / "Loose" / "tones.flac", {{"", 1}, {"", 2}}, 550);
  WriteSheetImage(m_library / "Set" / "CD1", "a", ".wav", "Set", "Group", {{"One"}}, 660);
  // Its folder is called Disc 2, yet the output is expected under CD2, beside the CD1 of the same
  // set.
  WriteSheetImage(m_library / "Set" / "Disc 2", "b", ".wav", "Set", "Group", {{"Two"}}, 770, "REM DISCNUMBER 2\n");

  const CliRun first = Run(BatchArguments(m_save));
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const fs::path beyond = m_save / "Beyond - 光辉岁月";
  const Bytes source = DecodeToPcm(m_library / "Beyond" / "1991" / "光辉岁月.flac");
  const std::vector<std::string> titles = {"海阔天空", "AC／DC", "Third"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const fs::path track = beyond / (titles[i] + ".flac");
    const Bytes pcm = DecodeToPcm(track);
    // Track i starts i seconds into the image: the second one covers bytes 176400 to 352800.
    const auto begin = source.begin() + static_cast<std::ptrdiff_t>(i * kBytesPerSecond);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the audio bytes.
    EXPECT_TRUE(pcm == Bytes(begin, begin + kBytesPerSecond)) << track;
    const TagValues tags = ReadModernTags(track.string());
    EXPECT_EQ(TagValue(tags, "album"), "光辉岁月");
    EXPECT_EQ(TagValue(tags, "artist"), "Beyond");
  }
  // The second track of the loose file lasts two seconds, so 352800 bytes are expected.
  EXPECT_EQ(DecodeToPcm(m_save / "未知艺术家 - tones" / "单击此处输入歌曲名2.flac").size(), 2u * kBytesPerSecond)
      << first.out;
  for (const auto& [disc, title] : {std::pair{"CD1", "One"}, std::pair{"CD2", "Two"}}) {
    const TagValues tags = ReadModernTags((m_save / "Group - Set" / disc / (std::string(title) + ".flac")).string());
    EXPECT_EQ(TagValue(tags, "album"), "Set") << disc;
    // What follows CD in the folder name is the number expected in the tag: CD2 gives 2.
    EXPECT_EQ(TagValue(tags, "disc"), std::string(disc).substr(2)) << disc;
  }
  const Bytes log = ReadFileBytes(m_save / "velbrin-batch.log");
  // The log in the save folder must be, byte for byte, what the run printed.
  EXPECT_EQ(std::string(log.begin(), log.end()), first.out);

  const std::map<std::string, Bytes> before = FilesUnder(m_save);
  const CliRun second = Run(BatchArguments(m_save));
  EXPECT_EQ(second.status, 0) << second.err;
  // The two discs of the set count as two albums, which makes four.
  EXPECT_NE(second.out.find("4 skipped, 0 failed"), std::string::npos) << second.out;
  EXPECT_EQ(FilesUnder(m_save), before);
}

TEST_F(VelbrinBatchTest, RedoesAChangedSourceAndRemovesOnlyWhatItWrote) {
  WriteSheetImage(m_library / "A", "a", ".wav", "Album A", "Singer", kThreeTracks, 440);
  WriteSheetImage(m_library / "B", "b", ".wav", "Album B", "Singer", kThreeTracks, 550);
  ASSERT_EQ(Run(BatchArguments(m_save)).status, 0);
  const fs::path folder = m_save / "Singer - Album A";
  // A file the batch did not write, placed among its own; the redo has to leave it there.
  std::ofstream(folder / "notes.txt") << "the user's own";

  // Only the sheet changes, not the audio: the third title becomes Renamed, which is enough to
  // have the album redone.
  std::ofstream(m_library / "A" / "a.cue", std::ios::binary)
      << SheetText("a.wav", "Album A", "Singer", {{"海阔天空"}, {"AC/DC"}, {"Renamed"}});
  const CliRun redo = Run(BatchArguments(m_save));
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_NE(redo.out.find("1 done, 1 skipped"), std::string::npos) << redo.out;
  EXPECT_TRUE(fs::exists(folder / "Renamed.flac"));
  // The file under the old title must go, or the album would hold four tracks.
  EXPECT_FALSE(fs::exists(folder / "Third.flac"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));

  // Nothing in the library has changed since the last run, but another tag option makes both
  // albums out of date.
  const CliRun otherFormat = Run(BatchArguments(m_save, "--jobs 2 --tags id3v1"));
  EXPECT_NE(otherFormat.out.find("2 done, 0 skipped"), std::string::npos) << otherFormat.out;
}

TEST_F(VelbrinBatchTest, KilledBatchIsFinishedByTheNextWithTheSameFiles) {
  // Eight seconds a track gives the batch enough work for the kill to land in the middle of it.
  const std::vector<SheetTrack> tracks = {{"One", 8}, {"Two", 8}, {"Three", 8}};
  for (int album = 1; album <= 5; ++album) {
    const std::string name = "Album " + std::to_string(album);
    WriteSheetImage(m_library / name, "image", ".wav", name, "Singer", tracks, 300 + 100 * album);
  }
  const fs::path whole = m_scratch / "whole";
  fs::create_directories(whole);
  // An undisturbed run in another folder, to compare the interrupted one with. One job makes the
  // albums follow one another.
  ASSERT_EQ(Run(BatchArguments(whole, "--jobs 1")).status, 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With exec the program takes the shell's place under the same process id, so the signal below
    // reaches the batch and not just a shell around it.
    const std::string command = Environment() + "exec " + VELBRIN_RIP + " " + BatchArguments(m_save, "--jobs 1") + " >/dev/null 2>&1";
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child at once, so it does not go on running the
    // tests as a copy of the parent.
    _exit(127);
  }
  // Killed once the first album is done and a file of the next is being
  // written: that pending file is left behind.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polled every 2 ms, as a pending file may exist only briefly; after 60 seconds the loop gives
  // up.
  while (!HasPendingFile(m_save / "Singer - Album 2") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // SIGKILL cannot be caught, so the batch gets no chance to tidy up.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // False if the batch exited by itself first, in which case the rest would prove nothing about
  // interruption.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before it could be killed";

  const CliRun rerun = Run(BatchArguments(m_save, "--jobs 1"));
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  // Album 1 was finished before the kill and is kept; the other albums are converted now.
  EXPECT_NE(rerun.out.find("1 skipped"), std::string::npos) << rerun.out;
  std::map<std::string, Bytes> expected = FilesUnder(whole);
  std::map<std::string, Bytes> got = FilesUnder(m_save);
  expected.erase("velbrin-batch.log");
  got.erase("velbrin-batch.log");
  // Names are compared over the whole folders, so a pending file left from the killed run would
  // show up here as an extra one.
  EXPECT_EQ(NamesUnder(m_save), NamesUnder(whole));
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(got[name] == bytes) << name;
}

TEST_F(VelbrinBatchTest, DamagedImageFailsAloneWithItsReasons) {
  WriteSheetImage(m_library / "Good", "good", ".wav", "Good", "Singer", kThreeTracks, 440);
  WriteSheetImage(m_library / "Bad", "bad", ".flac", "Bad", "Singer", {{"One", 2}, {"Two", 2}, {"Three", 2}}, 550);
  // Done after the image is written, so the sheet and the file are both there and the fault
  // appears only when the audio is decoded.
  DamageMiddle(m_library / "Bad" / "bad.flac");

  const CliRun run = Run(BatchArguments(m_save));
  // Status 1 says that an album failed while the batch itself ran; the refused runs in the next
  // test give 2.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("done\t" + (m_save / "Singer - Good").string()), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("failed\t" + (m_save / "Singer - Bad").string()), std::string::npos) << run.out;
  // Besides the album's own line, the output must have one for a track that failed.
  EXPECT_NE(run.out.find("\ttrack "), std::string::npos) << run.out;
  EXPECT_EQ(NamesUnder(m_save / "Singer - Good").size(), 5u);  // three tracks, the rip log, the manifest
  // A finished album has a manifest, as the count above includes; a failed one must not be marked
  // that way.
  EXPECT_FALSE(fs::exists(m_save / "Singer - Bad" / "velbrin-album.manifest"));
}

TEST_F(VelbrinBatchTest, RefusesClashesBeforeAnythingRunsAndDryRunWritesNothing) {
  WriteSheetImage(m_library / "One", "x", ".wav", "Same", "Singer", kThreeTracks, 440);
  // Same album and singer as the sheet before, so both would be written to one folder.
  WriteSheetImage(m_library / "Two", "y", ".wav", "Same", "Singer", kThreeTracks, 550);
  const CliRun clash = Run(BatchArguments(m_save));
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find((m_library / "One" / "x.cue").string()), std::string::npos) << clash.err;
  EXPECT_NE(clash.err.find((m_library / "Two" / "y.cue").string()), std::string::npos) << clash.err;
  // The clash is found before any work starts, so not even the first of the two albums is written.
  EXPECT_TRUE(fs::is_empty(m_save));

  // The mirror keeps them apart; a sheet without its audio and two sheets
  // naming one file are problems, not guesses.
  fs::create_directories(m_library / "Lost");
  std::ofstream(m_library / "Lost" / "lost.cue") << SheetText("gone.wav", "Lost", "Singer", kThreeTracks);
  // The copy still names x.wav, so two sheets now claim one audio file.
  fs::copy_file(m_library / "One" / "x.cue", m_library / "One" / "x-copy.cue");
  const CliRun dry = Run(BatchArguments(m_save, "--layout mirror --dry-run"));
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The mirror layout repeats the library's own folders, starting with its name, so the two albums
  // no longer meet.
  EXPECT_NE(dry.out.find("album\t" + (m_library / "Two" / "y.cue").string() + "\t" + (m_save / "library" / "Two").string()),
            std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("problem\t" + (m_library / "Lost" / "lost.cue").string()), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("x-copy.cue"), std::string::npos) << dry.out;
  EXPECT_TRUE(fs::is_empty(m_save));

  const struct {
    const char* arguments;
    const char* message;
  } kBadArguments[] = {
      {"--batch --save . --format flac", "--batch needs at least one folder"},
      {"--batch . --format flac", "--save is required"},
      {"--batch . --save . --format flac --layout tree", "unknown layout 'tree'"},
      {"--batch . --save . --format wav", "--batch writes a file per track; wav is for --image only"},
      {"--batch /nonexistent --save . --format flac", "not a folder: /nonexistent"},
  };
  for (const auto& bad : kBadArguments) {
    const CliRun run = Run(bad.arguments);
    // These are refused with the same status as the clash.
    EXPECT_EQ(run.status, 2) << bad.arguments;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  }
}

// A release of two tracks, as MusicBrainz answers a disc it matches by its
// table of contents.
std::string TwoTrackRelease() {
  // The one medium has two tracks, as both unnamed albums do, so a single reply serves both.
  return R"({"release-count": 1, "releases": [{"id": "6a8f6a1e-0c5e-4d1b-9f0e-2b7d9c4e3a21", "title": "真的爱你",
    "status": "Official", "artist-credit": [{"name": "Beyond", "joinphrase": ""}],
    "media": [{"position": 1, "track-count": 2, "tracks": [
      {"position": 1, "title": "真的爱你", "artist-credit": [{"name": "Beyond", "joinphrase": ""}]},
      {"position": 2, "title": "再见理想", "artist-credit": [{"name": "Beyond", "joinphrase": ""}]}]}]}]})";
}

// Every album is checked against both verification databases, and one whose
// sheet names no track is looked up, its tags and names from the release
// found alone. The albums run side by side, yet each service sees its
// requests a second apart, as from one run.
TEST_F(VelbrinBatchTest, AsksEachServiceInTurnAndNamesUnnamedAlbumsFromTheReleaseFound) {
  WriteSheetImage(m_library / "Named", "named", ".wav", "光辉岁月", "Beyond", kThreeTracks, 440);
  WriteSheetImage(m_library / "Unnamed1", "one", ".wav", "", "", {{"", 1}, {"", 2}}, 550);
  // The same two lengths in the other order, so the two unnamed discs have different tables of
  // contents.
  WriteSheetImage(m_library / "Unnamed2", "two", ".wav", "", "", {{"", 2}, {"", 1}}, 660);
  using Clock = std::chrono::steady_clock;
  std::mutex lock;
  std::map<std::string, std::vector<Clock::time_point>> asked;
  LoopbackHttpServer services([&](const std::string& request) {
    // All services share one server and are told apart by the request's path; whatever fits none
    // is filed under other.
    const std::string service = request.find("/ws/2/discid/") != std::string::npos ? "MusicBrainz"
                                : request.find("/accuraterip/") != std::string::npos ? "AccurateRip"
                                : request.find("/lookup2.php") != std::string::npos ? "CTDB"
                                                                                    : "other";
    {
      // Guards the map against handler calls that overlap.
      const std::lock_guard held(lock);
      asked[service].push_back(Clock::now());
    }
    // The verification databases answer that they do not know the disc, and the run must still end
    // with status 0.
    return service == "MusicBrainz" ? ServedJson("200 OK", TwoTrackRelease()) : ServedJson("404 Not Found", "{}");
  });
  const std::string url = BaseUrlOf(services);
  // The cache and the configuration are in the scratch folder too, so earlier runs on this machine
  // cannot change what is asked.
  const std::string environment = "VELBRIN_MUSICBRAINZ_URL=" + url + " VELBRIN_ACCURATERIP_URL=" + url +
                                   " VELBRIN_CTDB_URL=" + url + " VELBRIN_CACHE_DIR=" + ShellQuote(m_scratch / "cache") +
                                   " VELBRIN_CONFIG_DIR=" + ShellQuote(m_scratch / "config") + " ";

  const CliRun run = Run(BatchArguments(m_save), environment);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // All three albums go to both verification databases, but only the two without track names to
  // MusicBrainz.
  const std::map<std::string, std::size_t> expected = {{"AccurateRip", 3}, {"CTDB", 3}, {"MusicBrainz", 2}};
  // A request filed under other would make a fourth entry and stop the test here.
  ASSERT_EQ(asked.size(), expected.size());
  for (auto& [service, times] : asked) {
    SCOPED_TRACE(service);
    EXPECT_EQ(times.size(), expected.at(service));
    std::sort(times.begin(), times.end());
    // Neighbouring times are compared after sorting, within one service; requests to different
    // services may fall together.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], std::chrono::seconds(1));
  }
  // The folders keep the placeholder artist and the image's name; the release found gives the tags
  // and the file names.
  for (const char* album : {"未知艺术家 - one", "未知艺术家 - two"}) {
    for (const char* title : {"真的爱你", "再见理想"}) {
      const TagValues tags = ReadModernTags((m_save / album / (std::string(title) + ".flac")).string());
      EXPECT_EQ(TagValue(tags, "album"), "真的爱你") << album << " " << title;
      EXPECT_EQ(TagValue(tags, "title"), title) << album;
    }
  }

  asked.clear();
  fs::create_directories(m_scratch / "quiet");
  // A fresh save folder, since albums already done would be skipped and ask nothing even without
  // these options.
  const CliRun quiet = Run(BatchArguments(m_scratch / "quiet", "--jobs 2 --no-lookups --no-lookup"), environment);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_TRUE(asked.empty()) << "nothing is asked";
}

}  // namespace
