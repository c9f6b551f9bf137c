#include "core/subchannel_indexes.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Reached = std::function<bool(const SubchannelPosition&)>;

// A frame that carries a code (the catalogue number, an ISRC) in place of
// its position lies where the frame before it does: a boundary found
// through it is at most one sector late.
std::optional<SubchannelPosition> PositionAt(CdDevice& device, int sector) {
  if (std::optional<SubchannelPosition> position = device.ReadSubchannelPosition(sector)) return position;
  return sector > 0 ? device.ReadSubchannelPosition(sector - 1) : std::nullopt;
}

// The first sector of [low, high] where `reached` holds, as it does at high
// and on from wherever it first holds; nothing when a position cannot be
// read. Gaps are short beside tracks, so it steps back from high in
// doubling steps before it halves.
std::optional<int> FirstReached(CdDevice& device, int low, int high, const Reached& reached) {
  int known = high;
  for (int step = 1; known - step >= low; step *= 2) {
    const std::optional<SubchannelPosition> position = PositionAt(device, known - step);
    if (!position) return std::nullopt;
    if (!reached(*position)) {
      low = known - step + 1;
      break;
    }
    known -= step;
  }
  while (low < known) {
    const int middle = low + (known - low) / 2;
    const std::optional<SubchannelPosition> position = PositionAt(device, middle);
    if (!position) return std::nullopt;
    if (reached(*position)) {
      known = middle;
    } else {
      low = middle + 1;
    }
  }
  return known;
}

class IndexScan {
 public:
  IndexScan(CdDevice& device, CdToc toc) : m_device(device), m_toc(std::move(toc)) {}

  // The table with what the subchannel says, or nothing.
  std::optional<CdToc> Scan() {
    const std::size_t tracks = m_toc.entries.size() - 1;
    for (std::size_t i = 0; i < tracks; ++i) {
      if (!ScanGap(i)) return std::nullopt;
    }
    for (std::size_t i = 0; i < tracks; ++i) {
      if (m_toc.entries[i].isAudio && !ScanFurtherIndexes(i)) return std::nullopt;
    }
    m_toc.gapSource = GapSource::Subchannel;
    return m_toc;
  }

 private:
  int Number(std::size_t i) const { return m_toc.firstTrackNumber + static_cast<int>(i); }
  int Start(std::size_t i) const { return TocSector(m_toc.entries[i]); }
  bool StartsSession(std::size_t i) const { return i > 0 && m_toc.entries[i].session != m_toc.entries[i - 1].session; }

  // Whether the subchannel agrees that track i starts where the table says
  // (or, where its first frame carries a code, one sector on).
  bool StartAgrees(std::size_t i) {
    std::optional<SubchannelPosition> position = m_device.ReadSubchannelPosition(Start(i));
    if (!position) position = m_device.ReadSubchannelPosition(Start(i) + 1);
    return position && position->track == Number(i) && position->index >= 1;
  }

  bool ScanGap(std::size_t i) {
    if (!StartAgrees(i)) return false;
    if (StartsSession(i)) return true;
    const int number = Number(i);
    const int low = i == 0 ? 0 : Start(i - 1) + 1;
    const std::optional<int> gap =
        FirstReached(m_device, low, Start(i), [number](const SubchannelPosition& p) { return p.track >= number; });
    if (!gap) return false;
    m_toc.entries[i].pregapSectors = Start(i) - *gap;
    return true;
  }

  // INDEX 02 on, between the track's start and the next one's gap.
  bool ScanFurtherIndexes(std::size_t i) {
    const CdTocEntry& next = m_toc.entries[i + 1];
    if (next.session != m_toc.entries[i].session) return true;
    const int last = TocSector(next) - next.pregapSectors - 1;
    const int number = Number(i);
    if (last <= Start(i)) return true;
    const std::optional<SubchannelPosition> end = PositionAt(m_device, last);
    if (!end) return false;
    std::vector<int> starts;
    for (int index = 2; end->track == number && index <= end->index; ++index) {
      const std::optional<int> start = FirstReached(m_device, Start(i), last, [number, index](const SubchannelPosition& p) {
        return p.track > number || p.index >= index;
      });
      if (!start) return false;
      starts.push_back(*start);
    }
    m_toc.entries[i].furtherIndexSectors = std::move(starts);
    return true;
  }

  CdDevice& m_device;
  CdToc m_toc;
};

}  // namespace

void ReadSubchannelIndexes(CdDevice& device, CdToc& toc) {
  if (toc.entries.size() < 2) return;
  if (std::optional<CdToc> scanned = IndexScan(device, toc).Scan()) {
    toc = std::move(*scanned);
  } else {
    toc.gapSource = GapSource::SubchannelUnread;
  }
}
