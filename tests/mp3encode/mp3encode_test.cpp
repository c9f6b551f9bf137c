/*
 * Loads the encoder module at run time, encodes WAV files made by ffmpeg and compares the MP3s
 * byte for byte with those of the lame command, so both tools must be installed. A track goes
 * through a fixed sequence: configure, detect, one call per frame until the result is no longer
 * MPGE_FRAME_MORE, then close and end. The fixture drives it through the functions without a
 * handle or, as a Coder, through either those or a handle of its own. Further tests check which
 * error each refused setting, input, state or null handle gives.
 */
#include "codecs/mp3encode/mp3encode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/loadable_module.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// The module as a program loads it: by name, from beside the executable.
class Mp3EncodeModuleTest : public ::testing::Test {
 protected:
  // The members are already bound when this runs. A fatal failure here keeps the test body from
  // running and calling through them.
  void SetUp() override { ASSERT_TRUE(m_module.IsLoaded()) << m_module.Path(); }

  template <typename Function>
  Function Bind(const char* name) const {
    // The cast is unchecked, so the type given must match the function exported under that name.
    return reinterpret_cast<Function>(m_module.Symbol(name));
  }

  // One track through the whole sequence; the first result that is not OK
  // (MPGE_FRAME_END for a finished encoding).
  int Encode(const std::string& input, const std::string& output, int bitrate) {
    initializeWork();
    int result = setConfigure(MPGE_CONFIG_INPUT_FILE, 0, input.c_str());
    // Each step runs only if the last one succeeded, so the first error is the one returned.
    if (result == MPGE_OK) result = setConfigure(MPGE_CONFIG_OUTPUT_FILE, 0, output.c_str());
    if (result == MPGE_OK) result = setConfigure(MPGE_CONFIG_BITRATE, bitrate, nullptr);
    if (result == MPGE_OK) result = detectConfigure();
    // The results of the getConfigure calls are not checked, so the numbers they fetch mean
    // something only after a successful run.
    getConfigure(MPGE_CONFIG_TOTAL_FRAMES, &m_totalFrames);
    m_framesReturned = 0;
    while (result == MPGE_OK && (result = processFrame()) == MPGE_FRAME_MORE) ++m_framesReturned;
    // These are read before closeCoder, while the track is still open.
    getConfigure(MPGE_CONFIG_OUT_FREQUENCY, &m_outFrequency);
    getConfigure(MPGE_CONFIG_FRAME_SAMPLES, &m_frameSamples);
    getConfigure(MPGE_CONFIG_FRAME_COUNT, &m_frameCount);
    // Closing has to succeed even when the track was refused, since this runs for every outcome.
    EXPECT_EQ(closeCoder(), MPGE_OK);
    endCoder();
    return result;
  }

  // A WAV file made by ffmpeg (its own chunk layout, a LIST chunk among them).
  std::string MakeWav(const std::string& name, const std::string& format) const {
    const std::string path = m_scratch / name;
    // Starts as a failure, so a status that is never set cannot pass for success.
    int status = -1;
    // The noise has a fixed seed, and 3.3 seconds is no whole number of frames at the rates used,
    // so the last frame is a partial one.
    RunCommand("ffmpeg -v error -y -f lavfi -i 'sine=frequency=523:duration=3.3,volume=0.6' -f lavfi -i "
               "'anoisesrc=duration=3.3:amplitude=0.2:seed=7' -filter_complex amix=inputs=2 " +
                   format + " " + ShellQuote(path),
               &status);
    EXPECT_EQ(status, 0);
    return path;
  }

  // Gives the bytes lame writes for the same WAV. Each call overwrites lame.mp3, so the result is
  // read back at once.
  Bytes LameOutput(const std::string& wav, const std::string& options) const {
    const std::string mp3 = m_scratch / "lame.mp3";
    int status = -1;
    RunCommand("lame --quiet " + options + " " + ShellQuote(wav) + " " + ShellQuote(mp3), &status);
    EXPECT_EQ(status, 0);
    return ReadFileBytes(mp3);
  }

  // The steps of one track on one coder, whichever entry points drive it.
  struct Coder {
    std::function<int(int code, int value, const void* pointer)> set;
    std::function<int()> detect;
    std::function<int()> frame;
    std::function<int()> close;
    std::function<void()> end;
  };

  // These functions take no handle, so a test can drive only one such coder at a time. The last
  // step captures this, so the Coder must not outlive the fixture.
  Coder BuiltInCoder() const {
    initializeWork();
    return {setConfigure, detectConfigure, processFrame, closeCoder, [this] { endCoder(); }};
  }

  Coder OwnCoder() const {
    const MPGE_HANDLE coder = Bind<MPGE_openCoder_fn>("MPGE_openCoder")();
    // A null handle is noted but does not stop the test; the later steps would then return
    // MPGE_ERR_BAD_VALUE.
    EXPECT_NE(coder, nullptr);
    const auto set = Bind<MPGE_setConfigureHandle_fn>("MPGE_setConfigureHandle");
    const auto detect = Bind<MPGE_detectConfigureHandle_fn>("MPGE_detectConfigureHandle");
    const auto frame = Bind<MPGE_processFrameHandle_fn>("MPGE_processFrameHandle");
    const auto close = Bind<MPGE_closeCoderHandle_fn>("MPGE_closeCoderHandle");
    const auto release = Bind<MPGE_releaseCoder_fn>("MPGE_releaseCoder");
    // The lambdas copy the handle, so it stays usable after this method returns, until end
    // releases it.
    return {[=](int code, int value, const void* pointer) { return set(coder, code, value, pointer); },
            [=] { return detect(coder); }, [=] { return frame(coder); }, [=] { return close(coder); },
            [=] { release(coder); }};
  }

  ScratchFolder m_scratch;
  // Must stay above the function pointers: members are initialized in order of declaration, and
  // each Bind call looks its symbol up in m_module.
  LoadableModule m_module{"mp3encode.so"};
  MPGE_initializeWork_fn initializeWork = Bind<MPGE_initializeWork_fn>("MPGE_initializeWork");
  MPGE_setConfigure_fn setConfigure = Bind<MPGE_setConfigure_fn>("MPGE_setConfigure");
  MPGE_detectConfigure_fn detectConfigure = Bind<MPGE_detectConfigure_fn>("MPGE_detectConfigure");
  MPGE_getConfigure_fn getConfigure = Bind<MPGE_getConfigure_fn>("MPGE_getConfigure");
  MPGE_processFrame_fn processFrame = Bind<MPGE_processFrame_fn>("MPGE_processFrame");
  MPGE_closeCoder_fn closeCoder = Bind<MPGE_closeCoder_fn>("MPGE_closeCoder");
  MPGE_endCoder_fn endCoder = Bind<MPGE_endCoder_fn>("MPGE_endCoder");
  int m_framesReturned = 0;
  std::uint32_t m_outFrequency = 0;
  std::uint32_t m_frameSamples = 0;
  std::uint32_t m_frameCount = 0;
  std::uint32_t m_totalFrames = 0;
};

TEST_F(Mp3EncodeModuleTest, FormatComesFromTheWavHeaderAndTheRateIsKept) {
  const struct {
    const char* ffmpegFormat;
    int bitrate;
    // Without --resample, lame may choose a lower output rate at a low bitrate, and the files
    // would no longer match.
    const char* lameOptions;
    std::uint32_t frequency;
    std::uint32_t frameSamples;
  } cases[] = {
      {"-ac 1 -ar 22050 -c:a pcm_s16le", 64, "-b 64 --resample 22.05", 22050, 576},
      {"-ac 2 -ar 48000 -c:a pcm_s24le", 64, "-b 64 --resample 48", 48000, 1152},
      {"-ac 2 -ar 32000 -c:a pcm_u8", 128, "-b 128 --resample 32", 32000, 1152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ffmpegFormat);
    const std::string wav = MakeWav("in.wav", c.ffmpegFormat);
    const std::string mp3 = m_scratch / "ours.mp3";
    EXPECT_EQ(Encode(wav, mp3, c.bitrate), MPGE_FRAME_END);
    EXPECT_EQ(m_outFrequency, c.frequency);
    EXPECT_EQ(m_frameSamples, c.frameSamples);
    // 3.3 s of input, one frame of it per call.
    const std::uint32_t frames = (33 * c.frequency / 10 + c.frameSamples - 1) / c.frameSamples;
    // At 22050 Hz, 3.3 s is 72765 samples; divided by 576 and rounded up that is 127 frames. At
    // 48000 Hz, 158400 samples in frames of 1152 make 138.
    EXPECT_EQ(m_frameCount, frames);
    EXPECT_EQ(m_totalFrames, frames);
    // Only calls that return MPGE_FRAME_MORE are counted, so 127 frames take 128 calls, the last
    // returning MPGE_FRAME_END.
    EXPECT_EQ(m_framesReturned, static_cast<int>(frames));
    EXPECT_TRUE(ReadFileBytes(mp3) == LameOutput(wav, c.lameOptions));
  }
}

TEST_F(Mp3EncodeModuleTest, RefusedSettingsAndInputsAreNamed) {
  const std::string good = MakeWav("good.wav", "-ac 2 -ar 44100 -c:a pcm_s16le");
  const std::string floats = MakeWav("float.wav", "-ac 2 -ar 44100 -c:a pcm_f32le");
  // MP3 at 22050 Hz goes no higher than 160 kbit/s. The 256 asked for is fine for the 44100 Hz
  // file, so the error depends on the input and differs from that for 400.
  const std::string narrow = MakeWav("narrow.wav", "-ac 2 -ar 22050 -c:a pcm_s16le");
  const std::string surround = MakeWav("surround.wav", "-ac 3 -ar 44100 -c:a pcm_s16le");
  const std::string text = m_scratch / "text.wav";
  WriteFileBytes(text, Bytes(100, 'x'));
  const std::string out = m_scratch / "out.mp3";
  const struct {
    const char* name;
    std::string input;
    std::string output;
    int bitrate;
    int result;
  } cases[] = {
      {"bitrate too high", good, out, 400, MPGE_ERR_BAD_VALUE},
      {"bitrate zero", good, out, 0, MPGE_ERR_BAD_VALUE},
      {"no input file", m_scratch / "missing.wav", out, 256, MPGE_ERR_INPUT_OPEN},
      {"not a WAV file", text, out, 256, MPGE_ERR_INPUT_FORMAT},
      {"floating-point samples", floats, out, 256, MPGE_ERR_INPUT_FORMAT},
      {"three channels", surround, out, 256, MPGE_ERR_INPUT_FORMAT},
      {"bitrate the format cannot carry", narrow, out, 256, MPGE_ERR_ENCODER_SETTINGS},
      {"output folder missing", good, m_scratch / "no/out.mp3", 256, MPGE_ERR_OUTPUT_OPEN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.input, c.output, c.bitrate), c.result) << c.name;
  }
  // The coder starts every track afresh, whatever the last one left.
  EXPECT_EQ(Encode(good, out, 256), MPGE_FRAME_END);

  // Opens a session without configuring an input, so that the calls below meet a coder that is not
  // ready to encode.
  initializeWork();
  std::uint32_t value = 0;
  EXPECT_EQ(setConfigure(3, 0, nullptr), MPGE_ERR_UNKNOWN_CODE);
  EXPECT_EQ(setConfigure(MPGE_CONFIG_INPUT_FILE, 0, nullptr), MPGE_ERR_BAD_VALUE);
  EXPECT_EQ(processFrame(), MPGE_ERR_WRONG_STATE);
  EXPECT_EQ(getConfigure(MPGE_CONFIG_OUT_FREQUENCY, &value), MPGE_ERR_WRONG_STATE);
  // In this same state a known code gives MPGE_ERR_WRONG_STATE, so an unknown code must be
  // recognized before the state is considered.
  EXPECT_EQ(getConfigure(7, &value), MPGE_ERR_UNKNOWN_CODE);
  closeCoder();
  endCoder();
}

// Three coders with different formats take turns, one frame each, and any state they shared would
// change the bytes of at least one file. The built-in coder runs between two handles, so it is
// tested against them as well.
TEST_F(Mp3EncodeModuleTest, CodersInterleavedFrameByFrameWriteWhatEachWritesAlone) {
  const struct {
    bool ownHandle;  // else the built-in coder
    const char* ffmpegFormat;
    int bitrate;
    const char* lameOptions;
  } cases[] = {
      {true, "-ac 2 -ar 44100 -c:a pcm_s16le", 256, "-b 256 --resample 44.1"},
      {false, "-ac 1 -ar 22050 -c:a pcm_s16le", 64, "-b 64 --resample 22.05"},
      {true, "-ac 2 -ar 48000 -c:a pcm_s24le", 128, "-b 128 --resample 48"},
  };
  std::vector<Coder> coders;
  std::vector<int> results;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = std::to_string(i);
    coders.push_back(cases[i].ownHandle ? OwnCoder() : BuiltInCoder());
    // The reference holds only until the next push_back, which may move the elements; each round
    // takes a new one.
    const Coder& coder = coders.back();
    // The path strings are temporaries, so the pointers passed are good only during the call.
    int result = coder.set(MPGE_CONFIG_INPUT_FILE, 0, MakeWav(name + ".wav", cases[i].ffmpegFormat).c_str());
    if (result == MPGE_OK) result = coder.set(MPGE_CONFIG_OUTPUT_FILE, 0, (m_scratch / (name + ".mp3")).c_str());
    if (result == MPGE_OK) result = coder.set(MPGE_CONFIG_BITRATE, cases[i].bitrate, nullptr);
    results.push_back(result == MPGE_OK ? coder.detect() : result);
  }
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < coders.size(); ++i) {
      // detect leaves MPGE_OK in results, so the first frame is encoded only because
      // MPGE_FRAME_MORE has the same value. Encode's loop needs this too. A coder that has
      // finished or failed is skipped while the others go on: the third has 138 frames, the first
      // two 127 each.
      if (results[i] == MPGE_FRAME_MORE) results[i] = coders[i].frame();
      more = more || results[i] == MPGE_FRAME_MORE;
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].ffmpegFormat);
    EXPECT_EQ(results[i], MPGE_FRAME_END);
    // The MP3 is compared only after its coder is closed and ended, when the output is complete.
    EXPECT_EQ(coders[i].close(), MPGE_OK);
    coders[i].end();
    const std::string name = std::to_string(i);
    const Bytes expected = LameOutput(m_scratch / (name + ".wav"), cases[i].lameOptions);
    EXPECT_TRUE(ReadFileBytes(m_scratch / (name + ".mp3")) == expected);
  }
}

TEST_F(Mp3EncodeModuleTest, AHandleOfNullIsRefused) {
  // A valid place for the result, so the null handle is the only reason left to refuse the call.
  std::uint32_t value = 0;
  EXPECT_EQ(Bind<MPGE_setConfigureHandle_fn>("MPGE_setConfigureHandle")(nullptr, MPGE_CONFIG_BITRATE, 128, nullptr),
            MPGE_ERR_BAD_VALUE);
  EXPECT_EQ(Bind<MPGE_detectConfigureHandle_fn>("MPGE_detectConfigureHandle")(nullptr), MPGE_ERR_BAD_VALUE);
  EXPECT_EQ(Bind<MPGE_getConfigureHandle_fn>("MPGE_getConfigureHandle")(nullptr, MPGE_CONFIG_FRAME_COUNT, &value),
            MPGE_ERR_BAD_VALUE);
  EXPECT_EQ(Bind<MPGE_processFrameHandle_fn>("MPGE_processFrameHandle")(nullptr), MPGE_ERR_BAD_VALUE);
  EXPECT_EQ(Bind<MPGE_closeCoderHandle_fn>("MPGE_closeCoderHandle")(nullptr), MPGE_ERR_BAD_VALUE);
  // This function returns a state and not an error code, so a null handle reads as idle.
  EXPECT_EQ(Bind<MPGE_getUnitStatesHandle_fn>("MPGE_getUnitStatesHandle")(nullptr), MPGE_STATE_IDLE);
  // Returns nothing to check; the call only has to come back without crashing.
  Bind<MPGE_releaseCoder_fn>("MPGE_releaseCoder")(nullptr);
}

}  // namespace
