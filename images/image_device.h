#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "images/cue_sheet.h"
#include "images/image_layout.h"
#include "images/image_stream.h"
#include "platform/cd_device.h"

// Where an image's text comes from: the bytes of its cue sheet, parsed again
// when the user overrides the encoding, or a sheet without text bytes (a
// FLAC CUESHEET block, a lone audio file).
struct ImageText {
  std::string cueBytes;
  std::filesystem::path cueFolder;  // for the FILE names that decide the encoding
  CueSheet sheet;                   // as first parsed
  std::string encoding;             // detected; empty when there are no text bytes
};

// An album image as a drive: its table of contents from the cue sheet, its
// sectors decoded from the audio files on demand, in order.
class ImageDevice : public CdDevice {
 public:
  ImageDevice(ImageStream stream, ImageLayout layout, ImageText text, std::vector<std::string> notices);

  bool HasMedium() override { return true; }
  bool ReadToc(CdToc& toc) override;
  bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) override;
  DiscMetadata ReadDiscText(const std::string& forcedEncoding) override;
  bool ReadsAnyOrderAsFast() override { return m_stream.SeeksExactly(); }
  // The same image with decoders of its own.
  std::unique_ptr<CdDevice> OpenAnotherReader() override;

  // Decodes the audio before track 1 and tells the user when it is not
  // silence. Leaves the decoder at track 1, where a conversion in disc
  // order begins.
  void CheckForHiddenTrack();

 private:
  // The worker retries a failed range sector by sector: the last sectors
  // read are kept so that it never makes the decoder start over.
  static constexpr int kKeptSectors = 32;

  bool ReadSector(int sector, std::uint8_t* out);

  ImageStream m_stream;
  ImageLayout m_layout;
  ImageText m_text;
  std::vector<std::string> m_notices;
  std::vector<std::uint8_t> m_kept;
  std::array<int, kKeptSectors> m_keptSector;
};
