// What a file's first bytes say about it, for the one place that names an
// input's kind (readers/input_kind.h) and for the table reader, which
// opens a plagioclase table of its own.
#pragma once

#include <string_view>

namespace thermometry {

// A zip archive: a workbook (XLSX) when it is an input.
bool startsAsZipArchive(std::string_view firstBytes);

// Raises InOutError ("Invalid input", with the reason) for a file that no
// reader takes: an old binary or password-protected workbook.
void refuseUnreadableFile(std::string_view firstBytes);

}  // namespace thermometry
