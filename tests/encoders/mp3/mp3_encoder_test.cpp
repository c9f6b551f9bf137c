/*
 * Drives the MP3 adapter against a loadable module whose answers the tests script, so each failure
 * and each timing can be produced at will. A test fills the shared script and runs the encoder,
 * mostly through a fake one-track rip. It then checks what the module recorded, which progress was
 * reported and which files remain. The script is global state inside the module, so it has to be
 * reset before a case that depends on a clean call log.
 */
#include "encoders/mp3_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "tests/encoders/mp3/scripted_mp3_module.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr const char* kScriptedModule = "scripted_mp3_module.so";
constexpr const char* kModuleLackingFrames = "scripted_mp3_module_lacking_frames.so";

std::vector<int> g_mp3Progress;
void RecordMp3Progress(int kind, int value) {
  if (kind == PROGRESS_ENCODING_SPEED) g_mp3Progress.push_back(value);
}

// A job of one track, tagged with ID3v1 alone: the scripted module's bytes
// are no MP3 a modern tag could go into.
CTrackJob OneTrackJob(const std::string& outputPath, const std::string& singer, const std::string& title) {
  // The job holds one track, so its number is 1 throughout these tests.
  CTrackJob job;
  job.Allocate(1);
  job.SetTrack(1, outputPath, singer, title);
  AlbumTags id3v1Only;
  id3v1Only.mode = TagMode::Id3v1Only;
  job.SetAlbumTags(id3v1Only);
  return job;
}

// Runs the adapter on a one-track rip of a fake disc, as the worker would.
class Mp3EncoderTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    UseFakeDisc({13});
    *m_script = Mp3ModuleScript{};
    // Three frames give a call log short enough to compare letter by letter.
    m_script->frames = 3;
    g_mp3Progress.clear();
  }

  // True when the run reported the track done, false when failed.
  bool RipWith(const std::string& module, const std::string& outputPath, int mode = MP3_MODE_NORMAL) {
    RipRun& run = NewRip();
    CMp3Encoder encoder(OneTrackJob(outputPath, "Singer", "Title"), run, mode, module);
    // The hook holds the encoder by reference, so the wait below has to finish before the encoder
    // goes out of scope.
    run.Hooks().OnTrackDone = [&encoder](int track, int) { encoder.EncodeTrack(track); };
    // Reports of an earlier call in the same test would otherwise count towards this result.
    ProgressLog::Clear();
    run.Start();
    run.Wait();
    const bool done = ProgressLog::TracksOf(PROGRESS_TRACK_DONE) == std::vector<int>{1};
    // Exactly one of the two outcomes must be reported; neither or both is an error even where the
    // caller expects failure.
    EXPECT_NE(done, ProgressLog::TracksOf(PROGRESS_TRACK_FAILED) == std::vector<int>{1});
    return done;
  }

  std::string Output() const { return m_out / "Title.mp3"; }

  ScratchFolder m_out;
  // Has to be declared before m_script, whose initialiser looks up a symbol in it. The encoder
  // loads the same library by name and so meets the same script object.
  LoadableModule m_module{kScriptedModule};
  Mp3ModuleScript* m_script =
      reinterpret_cast<Mp3ModuleScript* (*)()>(m_module.Symbol("ScriptedMp3Module"))();
};

TEST_F(Mp3EncoderTest, MissingModuleOrEntryPointIsNamed) {
  // Never started: looking for a missing piece needs neither a rip nor a track in the job.
  RipRun run(TestDrive(), m_temp.Path().string());
  const auto missingPiece = [&run](const std::string& module) {
    return CMp3Encoder(CTrackJob(), run, MP3_MODE_NORMAL, module).MissingPiece();
  };
  EXPECT_EQ(missingPiece(kScriptedModule), "");
  EXPECT_NE(missingPiece("no_such_mp3_module.so").find("no_such_mp3_module.so"), std::string::npos);
  EXPECT_NE(missingPiece(kModuleLackingFrames).find("MPGE_processFrameHandle"), std::string::npos);
}

TEST_F(Mp3EncoderTest, EncodesFromTheTemporaryFileAndTagsTheOutput) {
  EXPECT_TRUE(RipWith(kScriptedModule, Output()));
  // Open, three settings, detection and three queries come first. Each of the three frames is then
  // F followed by G, the fourth F returns lastResult 1 and ends the loop, and close comes before
  // release.
  EXPECT_STREQ(m_script->calls, "ISSSDGGGFGFGFGFCE");
  const std::filesystem::path input(m_script->input);
  EXPECT_EQ(input.filename(), "track1.wav");
  EXPECT_EQ(input.parent_path().parent_path(), m_temp.Path());
  EXPECT_TRUE(m_script->inputExisted);
  // The module writes beside the final name; the tagged file then takes it.
  const std::filesystem::path output(m_script->output);
  EXPECT_EQ(output.parent_path(), m_out.Path());
  EXPECT_NE(output, Output());
  EXPECT_FALSE(std::filesystem::exists(output));
  const Bytes file = ReadFileBytes(Output());
  // The module writes 1000 bytes and an ID3v1 tag is 128, with the title right after its
  // three-letter mark.
  ASSERT_EQ(file.size(), 1000u + 128u);
  EXPECT_EQ(std::string(file.end() - 128, file.end() - 128 + 8), std::string("TAGTitle"));
}

TEST_F(Mp3EncoderTest, ModeChoosesTheBitrate) {
  const struct {
    int mode;
    int bitrate;
  } cases[] = {{MP3_MODE_NORMAL, 256}, {MP3_MODE_PHONE, 64}, {0, 64}, {7, 64}};
  // Modes 0 and 7 show that an unknown mode gets the phone bitrate. The script needs no reset
  // here, because each run sets the bitrate again.
  for (const auto& c : cases) {
    EXPECT_TRUE(RipWith(kScriptedModule, Output(), c.mode));
    EXPECT_EQ(m_script->bitrate, c.bitrate) << "mode " << c.mode;
  }
}

TEST_F(Mp3EncoderTest, FailedEncodingFailsTheTrackAndStillClosesTheCoder) {
  // A refused setting does not cut the settings short: all three are sent, then the coder is
  // closed and released without detection. Results 1 and -1 sum to 0, so each must be checked by
  // itself.
  const struct {
    const char* name;
    std::function<void(Mp3ModuleScript&)> script;
    const char* calls;
    TrackFailure reason;
  } cases[] = {
      {"configuration refused", [](Mp3ModuleScript& s) { s.setResults[2] = -1; }, "ISSSCE", TrackFailure::EncoderFailed},
      {"refusals that add up to 0", [](Mp3ModuleScript& s) { s.setResults[1] = 1, s.setResults[4] = -1; }, "ISSSCE",
       TrackFailure::EncoderFailed},
      {"detection failed", [](Mp3ModuleScript& s) { s.detectResult = -5; }, "ISSSDCE", TrackFailure::EncoderFailed},
      {"frame error", [](Mp3ModuleScript& s) { s.lastResult = -9; }, "ISSSDGGGFGFGFGFCE", TrackFailure::EncoderFailed},
      {"close failed", [](Mp3ModuleScript& s) { s.closeResult = -10; }, "ISSSDGGGFGFGFGFCE", TrackFailure::OutputFile},
  };
  // An earlier copy of the track stays until a complete one replaces it.
  WriteFileBytes(Output(), Bytes(10, 'x'));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *m_script = Mp3ModuleScript{};
    m_script->frames = 3;
    c.script(*m_script);
    EXPECT_FALSE(RipWith(kScriptedModule, Output()));
    EXPECT_EQ(GetTrackStatus(1).reason, c.reason);
    EXPECT_STREQ(m_script->calls, c.calls);
    EXPECT_EQ(ReadFileBytes(Output()), Bytes(10, 'x'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_out.Path()), {}), 1) << "no part file is left";
  }
}

TEST_F(Mp3EncoderTest, TrackWithoutModuleOrOutputPathFailsWithoutCallingTheModule) {
  EXPECT_FALSE(RipWith(kModuleLackingFrames, Output()));
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::EncoderFailed);
  *m_script = Mp3ModuleScript{};
  EXPECT_FALSE(RipWith(kScriptedModule, ""));
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::NameNotAllowed);
  // An empty log means the path was refused before a coder was opened, as opening would have left
  // an I.
  EXPECT_STREQ(m_script->calls, "");
}

TEST_F(Mp3EncoderTest, ProgressEvery32FramesAtMostEvery200Ms) {
  // With 10 ms a frame, 32 frames take 320 ms and report at 32, 64 and 96. With 4 ms, 32 frames
  // take only 128 ms, so reports come at 64, 128 and 192, each after 256 ms at about 6.5 times
  // real time. An output frequency of 1 makes the speed enormous, and the value stops at 100.
  const struct {
    const char* name;
    int frames;
    std::uint32_t outFrequency;
    std::function<std::int64_t(int framesDone)> clock;
    std::vector<int> values;
  } cases[] = {
      {"encoded within 200 ms", 100, 44100, [](int done) { return 1000 + done; }, {}},
      // 1152 × 32 samples in 320 ms: 2.6 times real time.
      {"every 32 frames", 100, 44100, [](int done) { return done * 10; }, {51, 51, 51}},
      {"frame 33 after a pause waits for 64", 70, 44100, [](int done) { return done < 33 ? 0 : 10000; }, {50}},
      {"only every other 32 frames", 200, 44100, [](int done) { return done * 4; }, {53, 53, 53}},
      {"speed beyond the bar", 40, 1, [](int done) { return done * 10; }, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *m_script = Mp3ModuleScript{};
    m_script->frames = c.frames;
    m_script->outFrequency = c.outFrequency;
    g_mp3Progress.clear();
    Mp3ModuleScript* script = m_script;
    RipRun run(TestDrive(), m_temp.Path().string());
    run.Hooks().OnProgress = RecordMp3Progress;
    // The clock is computed from the frames done, so the timing is exact and no test waits.
    // EncodeTrack is called directly, without a rip, as the scripted module never reads its input.
    CMp3Encoder encoder(OneTrackJob(Output(), "", ""), run, MP3_MODE_NORMAL, kScriptedModule,
                        [&c, script] { return c.clock(script->framesDone); });
    encoder.EncodeTrack(1);
    EXPECT_EQ(g_mp3Progress, c.values);
  }
}

}  // namespace
