#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_album.h"
#include "batch/album_manifest.h"
#include "batch/album_outcome.h"
#include "conversion/conversion_queue.h"
#include "core/album_tags.h"
#include "core/conversion_input.h"
#include "core/output_format.h"
#include "metadata/lookup_settings.h"

class Conversion;
class ThreadBudget;

// What every album of a batch is converted with.
struct BatchSettings {
  OutputFormat format = OutputFormat::Flac;
  std::string savePath;
  AlbumLayout layout = AlbumLayout::ArtistAlbum;
  int threads = 1;  // the one budget the encoders of all running albums share
  TagMode tagMode = TagMode::Full;
  bool lookUp = true;  // ask the AccurateRip database
  std::string accurateRipUrl;
  bool lookUpCtdb = true;  // ask the CUETools database
  std::string ctdbUrl;
  // How an album whose sheet names no track is looked up; none: no album is.
  std::optional<LookupSettings> releaseLookup;
  std::string tempFolderBase;
};

// What follows a batch; called from its threads.
class BatchListener {
 public:
  virtual ~BatchListener() = default;
  virtual void OnAlbumStarted(std::size_t album) = 0;
  virtual void OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) = 0;
};

// Many album images converted at once, each by its own Conversion: a few
// albums run side by side so that the next image is read while the last
// tracks of the one before are encoded, and their encoders draw on one
// thread budget. An album whose manifest matches its source and settings is
// skipped; one that changed is redone, and only the files its old manifest
// lists are removed. A failure stays in its album.
class BatchRun {
 public:
  // The albums are kept, unchanged, until the batch is gone.
  BatchRun(FormatTable formats, BatchSettings settings, const std::vector<BatchAlbum>& albums,
           ConversionQueue::DriveFactory openDrive, BatchListener& listener);
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // Converts the albums and returns once the last has ended: one outcome
  // each, in their order. Once only.
  std::vector<AlbumOutcome> Run();
  // Stops the running albums and refuses the rest. Lock-free, so a signal
  // handler may call it.
  void RequestStop();
  // How far an album has got, 0 to 100; safe from any thread.
  int AlbumPercent(std::size_t album) const;

  // The settings text an album's manifest records: what shaped its files.
  std::string SettingsText(const BatchAlbum& album) const;

 private:
  class AlbumListener;
  struct Slot;
  struct ConvertedAlbum {
    AlbumOutcome outcome;
    std::vector<AlbumManifest::File> written;  // what the album folder now holds of the run's
  };

  void RunAlbums(Slot& slot);
  AlbumOutcome RunAlbum(Slot& slot, std::size_t index);
  ConvertedAlbum Convert(Slot& slot, std::size_t index, CCdDrive& drive);
  ConversionRequest RequestFor(const BatchAlbum& album, const CCdDrive& drive) const;
  std::optional<Release> LookedUpRelease(const CCdDrive& drive, DiscMetadata& text) const;

  const std::vector<OutputFormatRow> m_formats;
  const BatchSettings m_settings;
  const std::vector<BatchAlbum>& m_albums;
  std::vector<AlbumOutcome> m_outcomes;
  std::unique_ptr<std::atomic<int>[]> m_percents;
  const ConversionQueue::DriveFactory m_openDrive;
  BatchListener& m_listener;
  std::shared_ptr<ThreadBudget> m_budget;
  std::atomic<std::size_t> m_next{0};
  std::atomic<bool> m_stopRequested{false};
  std::vector<std::unique_ptr<Slot>> m_slots;  // made once, so a signal handler may walk them
};

// How many albums run side by side on a budget of threads: one alone on
// one thread, else enough readers to keep the encoders fed.
int AlbumsAtOnce(int threads);
