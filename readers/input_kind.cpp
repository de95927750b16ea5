// Telling inputs apart by their first bytes.
#include "readers/input_kind.h"

#include "base/ascii_text.h"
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

InputKind identifyInput(std::string_view path, std::string_view firstBytes,
                        InputFormat format) {
  refuseUnreadableFile(firstBytes, path);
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
