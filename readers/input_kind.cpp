// Telling inputs apart by their first bytes.
#include "readers/input_kind.h"

#include <utility>

#include "base/ascii_text.h"
#include "base/inout_error.h"

namespace thermometry {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
// The compound-file signature of .xls workbooks and of encrypted .xlsx.
constexpr std::string_view kCompoundFileSignature =
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

[[noreturn]] void refuse(std::string problem, std::string cause) {
  InputProblem refusal;
  refusal.problem = std::move(problem);
  refusal.cause = std::move(cause);
  throw InOutError::invalidInput(std::move(refusal));
}

}  // namespace

bool isTableFileName(std::string_view path) {
  for (std::string_view extension :
       {".csv", ".tsv", ".tab", ".xlsx", ".xlsm"}) {
    if (endsWithIgnoringCase(path, extension)) return true;
  }
  return false;
}

InputKind identifyInput(std::string_view path, std::string_view firstBytes,
                        InputFormat format) {
  if (firstBytes.starts_with(kZipSignature)) return InputKind::workbook;
  if (firstBytes.starts_with(kCompoundFileSignature)) {
    refuse(
        "an old-style (.xls) or password-protected workbook, which is not "
        "read",
        "save it as .xlsx or CSV");
  }
  switch (format) {
    case InputFormat::text:
      return InputKind::text;
    case InputFormat::table:
      return InputKind::delimitedTable;
    case InputFormat::automatic:
      break;
  }
  return isTableFileName(path) ? InputKind::delimitedTable : InputKind::text;
}

}  // namespace thermometry
