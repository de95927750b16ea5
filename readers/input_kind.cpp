// Telling inputs apart by their first bytes.
#include "readers/input_kind.h"

#include <utility>

#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/report_title.h"
#include "readers/common/file_signatures.h"
#include "readers/common/utf16_text.h"

namespace thermometry {

bool isTableFileName(std::string_view path) {
  for (std::string_view extension :
       {".csv", ".tsv", ".tab", ".xlsx", ".xlsm"}) {
    if (endsWithIgnoringCase(path, extension)) return true;
  }
  return false;
}

namespace {

// A report picked as an input (run1_o.txt beside run1.txt, in the same
// folder and under the same filter) would fail at its first block's name
// and leave a report of the report; its title lines tell it at once.
void refuseReport(std::string_view firstBytes) {
  if (!firstBytes.starts_with(kReportTitle)) return;
  InputProblem problem;
  problem.problem = "this is a report written by Tavrix, not an input";
  throw InOutError::invalidInput(std::move(problem));
}

}  // namespace

InputKind identifyInput(std::string_view path, std::string_view firstBytes,
                        InputFormat format) {
  refuseUnreadableFile(firstBytes, path);
  refuseReport(firstBytes);
  if (startsAsZipArchive(firstBytes)) return InputKind::workbook;
  switch (format) {
    case InputFormat::text:
      return InputKind::text;
    case InputFormat::table:
      return InputKind::delimitedTable;
    case InputFormat::automatic:
      break;
  }
  // Excel's "Unicode Text" (.txt): a tab-separated table in UTF-16.
  if (startsAsUtf16(firstBytes)) return InputKind::delimitedTable;
  return isTableFileName(path) ? InputKind::delimitedTable : InputKind::text;
}

}  // namespace thermometry
