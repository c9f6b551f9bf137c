/*
 * Checks the CTDB side of verification: the disc CRC taken over a window of the audio, its value
 * at shifted read offsets, and the verdict from served entries. A recorded reply first confirms
 * where the window begins and ends; after that, seeded random audio is fed to the CRC observer and
 * compared with a direct libdeflate CRC of the same window. The observer expects a start, chunks
 * and an end for each track, and may be split into lanes that are joined afterwards. The last test
 * serves XML built around the recorded opening tag and follows it through to a verdict.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/test_files.h"
#include "verify/crc32_combine.h"
#include "verify/ctdb_disc_crc.h"
#include "verify/ctdb_lookup.h"
#include "verify/ctdb_verdict.h"

namespace {

using namespace std::chrono_literals;
using Kind = CtdbVerdict::Kind;

const std::string kRecorded =
    std::string(VELBRIN_SHARED_DIR) + "/corpus/metadata/ctdb/lookup2-toc-0_16032_32072_47282_62810.xml";
// A sector is 588 stereo samples of 4 bytes. Positions below are kept in samples and turned into
// bytes just where memory is addressed or a CRC length is needed.
constexpr std::int64_t kSector = 588;
constexpr std::int64_t kBytesPerSample = 4;

// The recorded entry's track CRCs cover the disc's window: the first track's
// from its 5880th sample, the last track's up to the window's end. Joined,
// they give the disc's CRC only with the window's ends where the database
// puts them.
TEST(Ctdb, TheRecordedEntrysTrackCrcsMakeItsDiscCrcWithTheWindowsRule) {
  const Bytes xml = ReadFileBytes(kRecorded);
  const auto entries = ParseCtdbReply(std::string(xml.begin(), xml.end()));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  const CtdbEntry& entry = entries->front();
  EXPECT_EQ(entry.crc32, 0x5457b143u);
  EXPECT_EQ(entry.confidence, 8);
  EXPECT_EQ(entry.npar, 8);
  EXPECT_EQ(entry.stride, CtdbDiscCrc::kStrideSamples);
  EXPECT_EQ(entry.toc, "0:16032:32072:47282:62810");
  ASSERT_EQ(entry.trackCrcs.size(), 4u);
  EXPECT_EQ(CtdbTocText(DiscToc{{{0, true}, {16032, true}, {32072, true}, {47282, true}}, 62810}), entry.toc);

  const std::vector<std::int64_t> starts{0, 16032, 32072, 47282, 62810};
  const std::int64_t discSamples = starts.back() * kSector;
  // The window stops one stride before the end, plus whatever is left over when the disc is not a
  // whole number of strides. This disc has 62810 sectors at 10 sectors a stride, so nothing is
  // left over and the tail is 5880 samples.
  const std::int64_t tail = CtdbDiscCrc::kStrideSamples + discSamples % CtdbDiscCrc::kStrideSamples;
  // The first track's length is not needed: joining two CRCs takes just the length of the second
  // piece.
  std::uint32_t crc = entry.trackCrcs[0];
  for (std::size_t track = 1; track < 4; ++track) {
    std::int64_t samples = (starts[track + 1] - starts[track]) * kSector;
    // The last track's CRC stops at the window's end, so its length must leave out the tail or the
    // joined value would be wrong.
    if (track == 3) samples -= tail;
    crc = Crc32Combine(crc, entry.trackCrcs[track], static_cast<std::uint64_t>(samples * kBytesPerSample));
  }
  EXPECT_EQ(crc, entry.crc32);
}

// Three audio tracks, then a data track: starts in sectors.
const DiscToc kToc{{{0, true}, {20, true}, {27, true}, {52, false}}, 60};
// Samples per track in disc order, 20 + 7 + 25 = 52 sectors of audio. The data track counts as 0,
// so it adds nothing to the window.
const std::vector<std::int64_t> kTrackSamples{20 * kSector, 7 * kSector, 25 * kSector, 0};

Bytes DiscAudio() {
  std::mt19937 random(28);
  // Covers the 52 audio sectors alone, ending where the data track starts.
  Bytes pcm(static_cast<std::size_t>(52 * kSector * kBytesPerSample));
  for (std::uint8_t& byte : pcm) byte = static_cast<std::uint8_t>(random());
  return pcm;
}

std::size_t TrackStartByte(int track) {
  std::int64_t samples = 0;
  // Sums the tracks before this one. Track 2 starts after 20 sectors, at byte 20 * 588 * 4 =
  // 47040.
  for (int before = 1; before < track; ++before) samples += kTrackSamples[static_cast<std::size_t>(before - 1)];
  return static_cast<std::size_t>(samples * kBytesPerSample);
}

// Hands a track whole to the observer in uneven pieces.
void ReadTrack(TrackAudioObserver& crc, const Bytes& audio, int track) {
  const std::size_t at = TrackStartByte(track);
  const auto bytes = static_cast<std::size_t>(kTrackSamples[static_cast<std::size_t>(track - 1)] * kBytesPerSample);
  crc.OnTrackStart(track);
  for (std::size_t done = 0; done < bytes;) {
    // The sizes are chosen to split samples: the first piece is 997 bytes and the second 997 + 997
    // % 13 = 1006, neither a multiple of 4. The minimum keeps the last piece from running into the
    // next track.
    const std::size_t piece = std::min<std::size_t>(bytes - done, 997 + done % 13);
    crc.OnAudioChunk(audio.data() + at + done, piece);
    done += piece;
  }
  crc.OnTrackDataEnd();
}

// Reads the disc track by track, track 2 twice (its first read abandoned).
CtdbDiscCrc Ripped(const Bytes& audio) {
  CtdbDiscCrc crc(kTrackSamples);
  for (int track = 1; track <= 3; ++track) {
    if (track == 2) {
      // The abandoned 1000 bytes must leave no trace, since the second read starts track 2 again
      // from its first byte. If they were kept, the CRC would cover them twice.
      crc.OnTrackStart(2);
      crc.OnAudioChunk(audio.data() + TrackStartByte(2), 1000);
      crc.OnTrackAbandoned();
    }
    ReadTrack(crc, audio, track);
  }
  return crc;
}

// The expected value, taken straight from the audio. The disc has 30576 samples, so the tail is
// 5880 + 1176 = 7056 and the window at offset 0 runs from sample 5880 up to 23520. An offset moves
// both ends alike and leaves the length at 17640 samples.
std::uint32_t WindowCrc(const Bytes& audio, std::int64_t offset) {
  const std::int64_t samples = static_cast<std::int64_t>(audio.size()) / kBytesPerSample;
  const std::int64_t tail = CtdbDiscCrc::kStrideSamples + samples % CtdbDiscCrc::kStrideSamples;
  const std::int64_t first = CtdbDiscCrc::kStrideSamples + offset;
  const std::int64_t end = samples - tail + offset;
  return libdeflate_crc32(0, audio.data() + first * kBytesPerSample,
                          static_cast<std::size_t>((end - first) * kBytesPerSample));
}

TEST(Ctdb, TheDiscCrcIsTheWindowsCrcAtEveryOffsetInRange) {
  const Bytes audio = DiscAudio();
  const CtdbDiscCrc crc = Ripped(audio);
  ASSERT_TRUE(crc.Complete());
  // Both ends of the range are included, along with 667, which is more than one sector of 588
  // samples.
  for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{667},
                                    -CtdbDiscCrc::kOffsetRange, CtdbDiscCrc::kOffsetRange}) {
    EXPECT_EQ(crc.At(offset), WindowCrc(audio, offset)) << offset;
  }
  // One sample beyond the range gives no value, not a CRC for some other window.
  EXPECT_FALSE(crc.At(CtdbDiscCrc::kOffsetRange + 1));
  // The search runs the other way: from a CRC back to the offset whose window has it.
  EXPECT_EQ(crc.OffsetOf(WindowCrc(audio, -30)), -30);

  CtdbDiscCrc unfinished(kTrackSamples);
  unfinished.OnTrackStart(1);
  // Track 1 is 47040 bytes long, so ending it after 4000 leaves the disc incomplete, and no CRC is
  // given even at offset 0.
  unfinished.OnAudioChunk(audio.data(), 4000);
  unfinished.OnTrackDataEnd();
  EXPECT_FALSE(unfinished.Complete());
  EXPECT_FALSE(unfinished.At(0));
}

// An image read in stretches on several threads feeds each stretch to a lane
// of its own; joined, the lanes give the disc's CRC as one reading does.
TEST(Ctdb, LanesJoinedGiveTheDiscCrcOfOneReading) {
  const Bytes audio = DiscAudio();
  const std::uint32_t oneReading = *Ripped(audio).At(0);
  // Each inner list is one lane's run of consecutive tracks. The splits place the joins after
  // track 1, after track 2, and after both.
  const std::vector<std::vector<std::vector<int>>> splits{{{1}, {2, 3}}, {{1, 2}, {3}}, {{1}, {2}, {3}}};
  for (const auto& stretches : splits) {
    CtdbDiscCrc disc(kTrackSamples);
    std::vector<std::unique_ptr<TrackAudioObserver>> lanes;
    // Starts at 1 because the first stretch is read by the disc object itself; the lane for
    // stretch i is therefore lanes[i - 1].
    for (std::size_t i = 1; i < stretches.size(); ++i) lanes.push_back(disc.NewLane());
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      TrackAudioObserver& lane = i == 0 ? disc : *lanes[i - 1];
      for (const int track : stretches[i]) ReadTrack(lane, audio, track);
    }
    // Lanes are joined once all reading is done, in the order of their stretches on the disc.
    for (const auto& lane : lanes) disc.JoinLane(*lane);
    EXPECT_EQ(disc.At(0), oneReading) << stretches.size() << " stretches, the first of " << stretches[0].size();
  }
}

std::string Entry(std::uint32_t crc, int confidence, const std::string& toc) {
  // Eight hexadecimal digits and the terminating null.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  return "<entry confidence=\"" + std::to_string(confidence) + "\" crc32=\"" + hex + "\" id=\"1\" npar=\"8\" stride=\"5880\" toc=\"" + toc + "\" />";
}

LoopbackHttpServer::Reply Serving(const std::string& body) {
  return {{HttpReply("200 OK", {"Content-Type: text/xml; charset=UTF-8", "Content-Length: " + std::to_string(body.size())}, body)}};
}

TEST(Ctdb, GivesTheDiscItsVerdictFromTheServedEntries) {
  const Bytes audio = DiscAudio();
  const CtdbDiscCrc crc = Ripped(audio);
  const std::string toc = CtdbTocText(kToc);
  // A data track is written with a minus sign before its start, and the last number is the
  // lead-out.
  EXPECT_EQ(toc, "0:20:27:-52:60");
  // Replies open as the recorded one does, its namespaces included.
  const Bytes recorded = ReadFileBytes(kRecorded);
  const std::string recordedText(recorded.begin(), recorded.end());
  // The search for the closing bracket starts at the ctdb tag, so a bracket in anything before
  // that tag is passed over. The result ends just after the opening tag, ready for entries and the
  // closing tag.
  const std::string open = recordedText.substr(0, recordedText.find('>', recordedText.find("<ctdb")) + 1);
  // The nearby table of contents carries the right CRC, so it shows that an entry counts only if
  // its own toc matches the disc's. A 404 means the same as an empty list, while a 503 or a
  // malformed entry leaves the disc unchecked.
  struct Case {
    const char* name;
    LoopbackHttpServer::Reply reply;
    CtdbVerdict verdict;
  } cases[] = {
      {"as ripped, and another pressing", Serving(open + Entry(WindowCrc(audio, 0), 8, toc) + Entry(1, 3, toc) + "</ctdb>"),
       {Kind::Accurate, 8, 0}},
      {"a pressing 12 samples later", Serving(open + Entry(WindowCrc(audio, 12), 5, toc) + "</ctdb>"),
       {Kind::Accurate, 5, 12}},
      {"only another pressing", Serving(open + Entry(WindowCrc(audio, 0) ^ 1, 8, toc) + "</ctdb>"), {Kind::Differs}},
      {"only a nearby table of contents", Serving(open + Entry(WindowCrc(audio, 0), 8, "0:20:27:-52:61") + "</ctdb>"),
       {Kind::NotInDatabase}},
      {"no entries", Serving(open + "</ctdb>"), {Kind::NotInDatabase}},
      {"404", {{HttpReply("404 Not Found", {"Content-Length: 0"}, "")}}, {Kind::NotInDatabase}},
      {"an entry without its crc", Serving(open + "<entry confidence=\"3\" toc=\"" + toc + "\"/></ctdb>"),
       {Kind::NotChecked}},
      {"a 503", {{HttpReply("503 Busy", {"Content-Length: 0"}, "")}}, {Kind::NotChecked}},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.reply; });
    // Set again for each case because each new server brings its own port.
    ASSERT_EQ(setenv("VELBRIN_CTDB_URL", ("http://127.0.0.1:" + std::to_string(server.Port()) + "/db").c_str(), 1), 0);
    const CtdbLookup lookup = FetchCtdbEntries(ConfiguredCtdbUrl(), kToc, 5s);
    EXPECT_EQ(CtdbVerdict::Of(lookup, toc, crc), c.verdict) << c.name;
    // The query asks for fuzzy matches, so replies may hold entries for other discs; this is why
    // the verdict is given the toc as well.
    EXPECT_TRUE(server.Requests().at(0).starts_with("GET /db/lookup2.php?version=3&ctdb=1&fuzzy=1&toc=" + toc +
                                                    " HTTP/1.1\r\n"))
        << server.Requests().at(0);
  }
  unsetenv("VELBRIN_CTDB_URL");
  const CtdbLookup closed = FetchCtdbEntries("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()), kToc, 1s);
  EXPECT_EQ(closed.failure, LookupFailure::NoConnection);
  EXPECT_EQ(CtdbVerdict::Of(closed, toc, crc).kind, Kind::NotChecked);
  // The lookup holds an entry with the right toc and CRC, so the empty disc CRC is the sole reason
  // for NotChecked.
  EXPECT_EQ(CtdbVerdict::Of(CtdbLookup{CtdbLookup::Outcome::Found, {}, {CtdbEntry{WindowCrc(audio, 0), 8, toc, {}, 0, 0}}}, toc,
                            CtdbDiscCrc(kTrackSamples)).kind,
            Kind::NotChecked)
      << "a rip that read nothing is not checked";
}

}  // namespace
