#include "cli/progress_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/cd_drive.h"
#include "core/rip_hooks.h"
#include "platform/cdio_device_layer.h"
#include "tests/fixtures/fake_cd_device_layer.h"

namespace {

std::string Printed(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A speed is a measured interval: a track that ends at once shows none, a
// data track ends its line as skipped, and the speed of the next track is
// of its own audio.
TEST(ProgressPrinter, ShowsASpeedOnlyFromAMeasuredInterval) {
  auto layer = std::make_unique<FakeCdDeviceLayer>();
  auto drive = layer->AddDrive("/dev/fake");
  drive->toc = FakeToc({75 * 60, 75 * 600, 75 * 60});
  drive->toc.entries[1].isAudio = false;
  CCdDrive::GetInstance().UseDeviceLayer(std::move(layer));
  int tracks = 0;
  CCdDrive::GetInstance().Open("/dev/fake", tracks);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);

  ProgressPrinter::Begin(3, out, false);
  ProgressPrinter::OnProgress(PROGRESS_TRACK_DONE, 1);
  ProgressPrinter::OnProgress(PROGRESS_TRACK_SKIPPED, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ProgressPrinter::OnProgress(PROGRESS_TRACK_DONE, 3);
  const std::string text = Printed(out);
  std::fclose(out);
  CCdDrive::GetInstance().UseDeviceLayer(std::make_unique<CdioDeviceLayer>());

  EXPECT_NE(text.find("track 1/3  100%       -\n"), std::string::npos) << text;
  EXPECT_NE(text.find("track 2/3  skipped\n"), std::string::npos) << text;
  // 60 s of audio in a little over 0.3 s.
  const std::size_t at = text.find("track 3/3  100%  ");
  ASSERT_NE(at, std::string::npos) << text;
  const double speed = std::stod(text.substr(at + 17));
  EXPECT_GT(speed, 20.0) << text;
  EXPECT_LE(speed, 200.0) << text;
}

}  // namespace
