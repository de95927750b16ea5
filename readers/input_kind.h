// What kind of input a file is: the one place that decides, from its first
// bytes and, where the bytes cannot tell, its name.
#pragma once

#include <string_view>

namespace thermometry {

// How the user asked for an input to be read.
enum class InputFormat {
  automatic,  // by its bytes, then by its name (.csv, .tsv...), else text
  text,       // the text format, unless its bytes say it is a workbook
  table,      // a table whatever the name (a .txt of tab-separated rows)
};

enum class InputKind {
  text,            // the text format of analyses
  delimitedTable,  // CSV, TSV: one analysis per row
  workbook,        // XLSX
};

// True for the file names a table is expected under: .csv, .tsv, .tab,
// .xlsx, .xlsm in any case.
bool isTableFileName(std::string_view path);

// The kind of the input at `path` whose first bytes are `firstBytes` (as
// many as a buffer holds; fewer for a short file). A zip archive is a
// workbook whatever its name, a UTF-16 text (a byte-order mark first) a
// table unless the text format is asked for; raises InOutError ("Invalid
// input", with the reason) for a file that no reader takes, such as an
// Excel 97-2003 workbook or an OpenDocument spreadsheet.
InputKind identifyInput(std::string_view path, std::string_view firstBytes,
                        InputFormat format);

}  // namespace thermometry
