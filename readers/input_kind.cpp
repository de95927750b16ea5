// Telling inputs apart by their first bytes.
#include "readers/input_kind.h"

#include "base/ascii_text.h"
#include "readers/common/file_signatures.h"

namespace thermometry {

bool isTableFileName(std::string_view path) {
  for (std::string_view extension :
       {".csv", ".tsv", ".tab", ".xlsx", ".xlsm"}) {
    if (endsWithIgnoringCase(path, extension)) return true;
  }
  return false;
}

InputKind identifyInput(std::string_view path, std::string_view firstBytes,
                        InputFormat format) {
  refuseUnreadableFile(firstBytes);
  if (startsAsZipArchive(firstBytes)) return InputKind::workbook;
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
