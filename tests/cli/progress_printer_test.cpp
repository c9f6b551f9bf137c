#include "cli/progress_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/cd_drive.h"
#include "core/rip_hooks.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/conversion_fixture.h"

namespace {

std::string Printed(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Track 1's encoder holds on until track 3 has ended, then a little longer,
// so that track 1 is seen encoding beside another track and runs long
// enough for its speed to be measured.
void HoldTrack1(int track, int) {
  if (track != 1) return;
  while (GetTrackStatus(3).state != TrackState::Done) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

class ProgressPrinterTest : public ConversionFixture, public ::testing::WithParamInterface<bool> {};

// From several threads, each ended track gets one line, in the order they
// ended, with a speed only where its time could be measured; a terminal
// also sees the running tracks' lines, drawn and erased again.
TEST_P(ProgressPrinterTest, PrintsOneLinePerEndedTrackAndRedrawsRunningOnes) {
  const bool isTerminal = GetParam();
  auto drive = UseFakeDisc({75 * 60, 13, 13});
  drive->toc.entries[1].isAudio = false;
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ProgressPrinter printer(TrackSeconds(TestDrive()), out, isTerminal,
                          [](int track) { return GetTrackStatus(track); });
  RipHooks.OnProgress = [&printer](int kind, int value) { printer.OnProgress(kind, value); };
  RipHooks.OnTrackDone = HoldTrack1;
  StartRip({}, 2);
  WaitForRip();
  const std::string text = Printed(out);
  std::fclose(out);

  const std::size_t skipped = text.find("track 2/3  skipped\n");
  const std::size_t short3 = text.find("track 3/3  100%       -\n");
  const std::size_t long1 = text.find("track 1/3  100%  ");
  ASSERT_NE(skipped, std::string::npos) << text;
  ASSERT_NE(short3, std::string::npos) << text;
  ASSERT_NE(long1, std::string::npos) << text;
  EXPECT_LT(short3, long1) << "lines come in the order the tracks ended";
  EXPECT_EQ(text.find("track 3/3  100%", short3 + 1), std::string::npos) << "one line per track";
  // 60 s of audio in a little over 0.25 s.
  const double speed = std::stod(text.substr(long1 + 17));
  EXPECT_GT(speed, 10.0) << text;
  EXPECT_LE(speed, 240.0) << text;
  EXPECT_EQ(text.find('\033') != std::string::npos, isTerminal) << text;
  EXPECT_EQ(text.find("track 1/3  encoding   0%") != std::string::npos, isTerminal) << text;
  EXPECT_EQ(text.find("\033[1A\r\033[J") != std::string::npos, isTerminal) << "a running line is erased";
}

using ProgressPrinterSpeedTest = ConversionFixture;

// A track's speed is its encoding's: one that waited a second for the
// only encoder is not made to look slow by the wait.
TEST_F(ProgressPrinterSpeedTest, CountsFromTheEncodingsStart) {
  UseFakeDisc({75 * 60, 75 * 60});
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ProgressPrinter printer(TrackSeconds(TestDrive()), out, false, [](int track) { return GetTrackStatus(track); });
  RipHooks.OnProgress = [&printer](int kind, int value) { printer.OnProgress(kind, value); };
  RipHooks.OnTrackDone = [](int track, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(track == 1 ? 1000 : 250));
  };
  StartRip({}, 1);
  WaitForRip();
  const std::string text = Printed(out);
  std::fclose(out);

  const std::size_t second = text.find("track 2/2  100%  ");
  ASSERT_NE(second, std::string::npos) << text;
  // 60 s of audio encoded in a little over 0.25 s, after a wait of 1 s.
  EXPECT_GT(std::stod(text.substr(second + 17)), 100.0) << text;
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgressPrinterTest, ::testing::Values(false, true),
                         [](const auto& output) { return output.param ? "Terminal" : "NotATerminal"; });

}  // namespace
