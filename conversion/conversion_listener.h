#pragma once

#include "conversion/conversion_report.h"

// Where a run stands, for a status line.
enum class ConversionPhase {
  Ripping,  // reading and encoding the tracks
  Tagging,  // the final tag pass: lyrics and loudness go into the files
  Imaging,  // image mode: the disc's image is encoded, tagged and put beside its sheet
};

// What follows a run. Called from the run's threads, never from the one
// that started it; a listener returns at once and never waits for the run.
class ConversionListener {
 public:
  virtual ~ConversionListener() = default;

  // A PROGRESS_* report; the tracks' records are Conversion::GetTrackStatus.
  virtual void OnProgress(int kind, int value) = 0;
  virtual void OnPhase(ConversionPhase phase) = 0;
  // Once, after every other call.
  virtual void OnFinished(const ConversionReport& report) = 0;
};
