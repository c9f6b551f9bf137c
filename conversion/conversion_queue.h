#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_listener.h"
#include "conversion/conversion_request.h"
#include "core/output_format.h"

class CCdDrive;
class Conversion;

// Album images (or discs) converted one after another, each on a drive of
// its own that the front end's factory opens, all under one stop.
class ConversionQueue {
 public:
  // The drive of a device or image, opened; null with why when it cannot be.
  struct OpenedDrive {
    std::unique_ptr<CCdDrive> drive;
    std::string error;
  };
  using DriveFactory = std::function<OpenedDrive(const std::string& device)>;

  // How one item ended: refused (nothing ran), or its run's report.
  struct Outcome {
    std::string refusal;
    ConversionReport report;
  };

  // The listener hears every run in turn.
  ConversionQueue(FormatTable formats, DriveFactory openDrive, ConversionListener& listener);
  ~ConversionQueue();

  void Add(std::string device, ConversionRequest request);
  // Runs the items in order and returns once the last has ended; after a
  // stop, the items not yet started are refused.
  std::vector<Outcome> Run();
  // Stops the running item and every later one. Lock-free, so a signal
  // handler may call it.
  void RequestStop();

 private:
  struct Item {
    std::string device;
    ConversionRequest request;
  };
  class ReportKeeper;

  Outcome RunItem(const Item& item);

  const std::vector<OutputFormatRow> m_formats;
  const DriveFactory m_openDrive;
  ConversionListener& m_listener;
  std::vector<Item> m_items;
  std::atomic<bool> m_stopRequested{false};
  std::atomic<Conversion*> m_running{nullptr};
};
