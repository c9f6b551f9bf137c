// The module as the adapter sees it: loaded by name, driven through its C
// entry points, its files judged by Debian's ffmpeg, whose APE decoder is
// independent of ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "ape_file_checks.h"
#include "ape_test_signals.h"
#include "codecs/apecompress/ape_compress_api.h"
#include "platform/loadable_module.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// The module receives this by address on each encoding, and DecodeWithFfmpeg writes the same
// layout back: 16-bit little-endian samples, interleaved stereo.
const WaveFormatEx CD_FORMAT{1, 2, 44100, 176400, 4, 16, 0};

// Holds the loaded module together with its entry points. Members are initialised in the order of
// their declaration, so module must stay declared above the pointers: Bind already uses it while
// the constructor's list runs.
struct ApeModule {
  ApeModule()
      : compatibility(Bind<proc_GetInterfaceCompatibility>(APE_GET_INTERFACE_COMPATIBILITY_NAME)),
        create(Bind<proc_APECompress_Create>(APE_COMPRESS_CREATE_NAME)),
        destroy(Bind<proc_APECompress_Destroy>(APE_COMPRESS_DESTROY_NAME)),
        start(Bind<proc_APECompress_Start>(APE_COMPRESS_START_NAME)),
        addData(Bind<proc_APECompress_AddData>(APE_COMPRESS_ADD_DATA_NAME)),
        finish(Bind<proc_APECompress_Finish>(APE_COMPRESS_FINISH_NAME)) {}

  template <typename Proc>
  Proc Bind(const char* name) {
    // The cast checks nothing, so each proc_ type has to match the signature of the function
    // exported under that name.
    return reinterpret_cast<Proc>(module.Symbol(name));
  }

  LoadableModule module{"apecompress.so"};
  proc_GetInterfaceCompatibility compatibility;
  proc_APECompress_Create create;
  proc_APECompress_Destroy destroy;
  proc_APECompress_Start start;
  proc_APECompress_AddData addData;
  proc_APECompress_Finish finish;
};

// Loads the module at the first call and shares it among the tests, so its pointers stay valid
// until the program ends.
ApeModule& Module() {
  static ApeModule module;
  return module;
}

// Encodes through the module in pieces of the given sizes, as the adapter
// does, announcing the true size unless told another.
int EncodeWithModule(const Pcm& pcm, int level, const std::string& path, std::size_t pieceSize,
                     std::optional<int> announcedBytes = std::nullopt) {
  ApeModule& ape = Module();
  int error = -1;
  APE_COMPRESS_HANDLE handle = ape.create(&error);
  if (handle == nullptr) return error;
  // The interface counts bytes in an int, so the true size of a signal used here has to fit in
  // one.
  int result = ape.start(handle, path.c_str(), &CD_FORMAT, announcedBytes.value_or(static_cast<int>(pcm.size())),
                         level, nullptr, APE_CREATE_WAV_HEADER_ON_DECOMPRESSION);
  // The pieces come from a copy, so the caller's PCM stays a sound basis for comparison whatever
  // happens to the buffer passed in.
  Pcm data = pcm;
  // The last piece is cut to what remains: one 4-byte block in pieces of 3 goes in as 3 and then
  // 1. pieceSize must be above zero for the loop to advance.
  for (std::size_t done = 0; result == APE_COMPRESS_SUCCESS && done < data.size(); done += pieceSize) {
    result = ape.addData(handle, data.data() + done, static_cast<int>(std::min(pieceSize, data.size() - done)));
  }
  if (result == APE_COMPRESS_SUCCESS) result = ape.finish(handle, nullptr, 0, 0);
  // Reached after a failed start or addData too, so a handle that was created is always released.
  ape.destroy(handle);
  return result;
}

// ffmpeg's decode, with CRC checks on; anything on its standard error fails.
Bytes DecodeWithFfmpeg(const ScratchFolder& folder, const std::string& apePath) {
  const std::string pcmPath = folder / "decoded.raw";
  const std::string errorPath = folder / "ffmpeg.err";
  int status = -1;
  // The output is raw s16le without any header, so it can be compared byte for byte with the
  // input. -nostdin keeps ffmpeg from reading the test's input, and -y from asking before it
  // overwrites.
  RunCommand("ffmpeg -nostdin -y -v error -err_detect crccheck -i " + ShellQuote(apePath) +
                 " -f s16le -acodec pcm_s16le " + ShellQuote(pcmPath) + " 2>" + ShellQuote(errorPath),
             &status);
  EXPECT_EQ(status, 0);
  const Bytes errors = ReadFileBytes(errorPath);
  // ffmpeg can report a damaged frame and still exit with 0, so the status alone would not prove a
  // clean decode.
  EXPECT_EQ(std::string(errors.begin(), errors.end()), "");
  return status == 0 ? ReadFileBytes(pcmPath) : Bytes{};
}

// The structure checks run before ffmpeg, so a broken file is first described in terms of its
// fields and frames. An ASSERT that fails here leaves this function but not the test that called
// it.
void ExpectFfmpegDecodesExactly(const Pcm& pcm, int level, std::size_t pieceSize,
                                std::optional<int> announcedBytes = std::nullopt) {
  ScratchFolder folder;
  const std::string path = folder / "test.ape";
  ASSERT_EQ(EncodeWithModule(pcm, level, path, pieceSize, announcedBytes), APE_COMPRESS_SUCCESS);
  ExpectWellFormedApe(ReadFileBytes(path), pcm, level);
  const Bytes decoded = DecodeWithFfmpeg(folder, path);
  ASSERT_EQ(decoded.size(), pcm.size());
  // Comparing inside EXPECT_TRUE keeps a failure to the short message instead of printing bytes
  // from both vectors.
  EXPECT_TRUE(decoded == pcm) << "decoded PCM differs";
}

// The signal is a plain function pointer, to which lambdas without captures convert. The table
// therefore holds no audio; each signal is built when its test runs.
struct JudgedCase {
  const char* name;
  Pcm (*signal)();
  int level;
  std::size_t pieceSize;
};

void PrintTo(const JudgedCase& judged, std::ostream* out) { *out << judged.name; }

constexpr std::uint32_t FRAME = BLOCKS_PER_FRAME_3000;

// Lengths sit on and around frame boundaries: one block, a frame less one, a frame, a frame plus
// one, and 2 * FRAME + 17, which ends in a 17-block third frame. Piece sizes such as 1023 and 777
// are no multiple of 4, so calls split blocks. Square and mixed signals run at the other levels as
// well.
const JudgedCase JUDGED_CASES[] = {
    {"silence", [] { return Silence(2 * FRAME + 17); }, 3000, 1024},
    {"sine", [] { return Sine(3 * FRAME); }, 3000, 1023},
    {"full_scale_square", [] { return FullScaleSquare(2 * FRAME + 999); }, 3000, 1021},
    {"full_scale_noise", [] { return FullScaleNoise(2 * FRAME + 1); }, 3000, 4097},
    {"silent_and_mono_frames_in_the_middle", MixedFrames, 3000, 1019},
    {"one_sample", [] { return Sine(1); }, 3000, 3},
    {"one_noise_sample", [] { return FullScaleNoise(1); }, 3000, 1},
    {"frame_minus_one", [] { return FullScaleNoise(FRAME - 1, 7); }, 3000, 999},
    {"frame", [] { return Sine(FRAME); }, 3000, 30576},
    {"frame_plus_one", [] { return FullScaleNoise(FRAME + 1, 9); }, 3000, 1024},
    {"square_1000", [] { return FullScaleSquare(FRAME + 5); }, 1000, 1023},
    {"square_2000", [] { return FullScaleSquare(FRAME + 5); }, 2000, 1023},
    {"square_4000", [] { return FullScaleSquare(FRAME + 5); }, 4000, 1023},
    {"square_5000", [] { return FullScaleSquare(FRAME + 5); }, 5000, 1023},
    {"mixed_1000", MixedFrames, 1000, 777},
    {"mixed_2000", MixedFrames, 2000, 777},
    {"mixed_4000", MixedFrames, 4000, 777},
    {"mixed_5000", MixedFrames, 5000, 777},
};

class FfmpegJudgeTest : public testing::TestWithParam<JudgedCase> {};

TEST_P(FfmpegJudgeTest, DecodesToExactlyThePcmGiven) {
  ExpectFfmpegDecodesExactly(GetParam().signal(), GetParam().level, GetParam().pieceSize);
}

// These become part of the test names, so each name in the table must be unique and hold just
// letters, digits and underscores.
std::string JudgedCaseName(const testing::TestParamInfo<JudgedCase>& judged) { return judged.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, FfmpegJudgeTest, testing::ValuesIn(JUDGED_CASES), JudgedCaseName);

// The first complete corpus build (its checksums are written last).
std::filesystem::path CorpusFolder() {
  // The list is separated by colons and searched from left to right. An empty path comes back when
  // no folder qualifies, which the caller has to check.
  std::stringstream folders(VELBRIN_CORPUS_DIRS);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (std::filesystem::exists(std::filesystem::path(folder) / "SHA256SUMS")) return folder;
  }
  return {};
}

TEST(ApeModuleTest, CorpusMusicDecodesExactly) {
  const std::filesystem::path corpus = CorpusFolder();
  ASSERT_FALSE(corpus.empty()) << "no corpus music in " << VELBRIN_CORPUS_DIRS << ": scripts/corpus builds it";
  int tracks = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".raw") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Each track is announced and judged as 16-bit stereo at 44100 Hz, so the .raw files must hold
    // exactly that, without a header. A failure in one track does not keep the loop from trying
    // the next.
    ExpectFfmpegDecodesExactly(ReadFileBytes(entry.path().string()), 3000, 1024);
    ++tracks;
  }
  // Without this count a corpus folder that has checksums but no .raw file would pass without
  // testing anything.
  EXPECT_GT(tracks, 0);
}

TEST(ApeModuleTest, ExportsTheInterfaceAndSpeaksVersion3990Only) {
  ApeModule& ape = Module();
  ASSERT_TRUE(ape.module.IsLoaded()) << ape.module.Path();
  for (const void* entry : {reinterpret_cast<const void*>(ape.compatibility), reinterpret_cast<const void*>(ape.create),
                            reinterpret_cast<const void*>(ape.destroy), reinterpret_cast<const void*>(ape.start),
                            reinterpret_cast<const void*>(ape.addData), reinterpret_cast<const void*>(ape.finish)}) {
    EXPECT_NE(entry, nullptr);
  }
  // Zero means compatible. The versions tried below, 3980 and 4000, lie on either side of 3990, so
  // accepting a whole range would fail.
  EXPECT_EQ(ape.compatibility(3990, 1, nullptr), 0);
  EXPECT_NE(ape.compatibility(3980, 0, nullptr), 0);
  EXPECT_NE(ape.compatibility(4000, 0, nullptr), 0);
}

// What an adapter announces for a track whose size an int cannot hold.
TEST(ApeModuleTest, AnUnknownSizeIsAccepted) {
  // The audio runs 5 blocks into a third frame, so the seek table must have room for several
  // frames although no size was given. Entries left over must be zero, as ExpectWellFormedApe
  // checks.
  ExpectFfmpegDecodesExactly(FullScaleNoise(2 * FRAME + 5, 3), 3000, 1024, APE_MAX_AUDIO_BYTES_UNKNOWN);
  ScratchFolder folder;
  // A size of -2 is not the marker for an unknown size and must be refused.
  EXPECT_EQ(EncodeWithModule(Sine(10), 3000, folder / "x.ape", 1024, -2), APE_COMPRESS_ERROR_INVALID_ARGUMENT);
}

struct RefusedStart {
  const char* why;
  WaveFormatEx format;
  const void* headerData;
  int headerBytes;
  int expected;
};

// A null pointer with a count of 0 is refused just like 44 real header bytes, so passing no data
// is not enough to ask for a header made on decompression. Each case gets a fresh handle, so no
// refusal can affect the next.
TEST(ApeModuleTest, StartRefusesStoredHeadersAndOtherFormats) {
  static const std::uint8_t header[44] = {};
  const RefusedStart cases[] = {
      {"stored header", CD_FORMAT, header, 44, APE_COMPRESS_ERROR_STORED_HEADER},
      {"header bytes 0", CD_FORMAT, nullptr, 0, APE_COMPRESS_ERROR_STORED_HEADER},
      {"mono", {1, 1, 44100, 88200, 2, 16, 0}, nullptr, -1, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
      {"24-bit", {1, 2, 44100, 264600, 6, 24, 0}, nullptr, -1, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
  };
  ApeModule& ape = Module();
  ScratchFolder folder;
  for (const RefusedStart& refused : cases) {
    APE_COMPRESS_HANDLE handle = ape.create(nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ape.start(handle, (folder / "x.ape").c_str(), &refused.format, 4000, 3000, refused.headerData,
                        refused.headerBytes),
              refused.expected)
        << refused.why;
    ape.destroy(handle);
  }
  // Destroying a null handle has to return quietly; a crash here would fail the test.
  ape.destroy(nullptr);
}

}  // namespace
