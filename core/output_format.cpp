#include "core/output_format.h"

std::vector<OutputFormatRow> PreparedBy(FormatTable formats, const std::function<FormatSetup(OutputFormat)>& prepare) {
  std::vector<OutputFormatRow> rows(formats.begin(), formats.end());
  for (OutputFormatRow& row : rows) row.prepare = [prepare, format = row.format] { return prepare(format); };
  return rows;
}
