// What a file's first bytes say about it, for the one place that names an
// input's kind (readers/input_kind.h) and for the table reader, which
// opens a plagioclase table of its own.
#pragma once

#include <string_view>

namespace thermometry {

// A zip archive: a workbook (XLSX) when it is an input.
bool startsAsZipArchive(std::string_view firstBytes);

// Raises InOutError ("Invalid input", with the reason) for a file that no
// reader takes: an Excel 97-2003 workbook, a password-protected one (a
// compound file named .xlsx), an OpenDocument spreadsheet. The message
// names the kind and never quotes the file's bytes.
void refuseUnreadableFile(std::string_view firstBytes,
                          std::string_view path = {});

}  // namespace thermometry
