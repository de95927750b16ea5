// File signatures.
#include "readers/common/file_signatures.h"

#include <utility>

#include "base/inout_error.h"

namespace thermometry {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
// The compound-file signature of .xls workbooks and of encrypted .xlsx.
constexpr std::string_view kCompoundFileSignature =
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

bool startsAsZipArchive(std::string_view firstBytes) {
  return firstBytes.starts_with(kZipSignature);
}

void refuseUnreadableFile(std::string_view firstBytes) {
  if (!firstBytes.starts_with(kCompoundFileSignature)) return;
  InputProblem problem;
  problem.problem =
      "an old-style (.xls) or password-protected workbook, which is not read";
  problem.cause = "save it as .xlsx or CSV";
  throw InOutError::invalidInput(std::move(problem));
}

}  // namespace thermometry
