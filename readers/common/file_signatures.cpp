// File signatures.
#include "readers/common/file_signatures.h"

#include <cstddef>
#include <utility>

#include "base/ascii_text.h"
#include "base/inout_error.h"

namespace thermometry {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
// The compound-file signature of .xls workbooks and of encrypted .xlsx.
constexpr std::string_view kCompoundFileSignature =
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An OpenDocument file stores its media type first, uncompressed, as the
// member "mimetype": its text follows the 30-byte local header and the
// 8-byte name.
constexpr std::size_t kOpenDocumentMimeTypeAt = 38;
constexpr std::string_view kOpenDocumentMimeType =
    "application/vnd.oasis.opendocument.spreadsheet";

}  // namespace

bool startsAsZipArchive(std::string_view firstBytes) {
  return firstBytes.starts_with(kZipSignature);
}

void refuseUnreadableFile(std::string_view firstBytes, std::string_view path) {
  InputProblem problem;
  if (firstBytes.starts_with(kCompoundFileSignature)) {
    // An encrypted .xlsx is a compound file too; its name tells it apart.
    problem.problem = endsWithIgnoringCase(path, ".xlsx")
                          ? "a password-protected workbook: save it without "
                            "a password, as .xlsx or CSV UTF-8"
                          : "an Excel 97-2003 workbook: save it as .xlsx or "
                            "CSV UTF-8";
  } else if (firstBytes.starts_with(kZipSignature) &&
             firstBytes.substr(kOpenDocumentMimeTypeAt)
                 .starts_with(kOpenDocumentMimeType)) {
    problem.problem =
        "an OpenDocument spreadsheet (.ods): save it as .xlsx or CSV UTF-8";
  } else {
    return;
  }
  throw InOutError::invalidInput(std::move(problem));
}

}  // namespace thermometry
