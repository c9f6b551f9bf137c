/*
 * Copies a format table, replacing only how each row is prepared.
 */
#include "core/output_format.h"

std::vector<OutputFormatRow> PreparedBy(
    FormatTable formats, const std::function<FormatSetup(OutputFormat, const CTrackJob&, EncodingRun&)>& prepare) {
  std::vector<OutputFormatRow> rows(formats.begin(), formats.end());
  for (OutputFormatRow& row : rows) {
    // Both captures are copies, because the returned rows outlive this call's arguments.
    row.prepare = [prepare, format = row.format](const CTrackJob& job, EncodingRun& run) {
      return prepare(format, job, run);
    };
  }
  return rows;
}
