// Opening a table of analyses: a text table (CSV, TSV) or a workbook
// (XLSX), told apart by the file's first bytes rather than its name.
//
//   thermometry::NoteList notes;
//   tables::AnalysisReader reader(tables::openTable(path, options), notes,
//                                 options.analysis);
//   tables::TableAnalysis analysis;
//   while (reader.next(analysis)) { ... }
//   reader.close();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/csv_reader.h"
#include "readers/tables/table_row.h"
#include "readers/tables/xlsx_reader.h"

namespace tables {

enum class TableFormat { text, workbook };

struct TableOptions {
  CsvOptions csv;            // the delimiter, or 0 to find it
  XlsxOptions xlsx;          // the sheet, and the bounds on a workbook
  AnalysisOptions analysis;  // the decimal mark
};

// A zip archive ("PK\3\4") is a workbook, anything else text (read as
// UTF-8 from UTF-16 when a UTF-16 byte-order mark starts it). Raises
// InOutError for an old binary workbook (.xls), which is not read.
TableFormat sniffTableFormat(std::string_view firstBytes,
                             std::string_view path = {});

// Opens the file and reads it as its first bytes say. Errors of the file
// system give the engine's messages ("File not found", "Access denied").
std::unique_ptr<RowReader> openTable(const std::string& path,
                                     const TableOptions& options = {});
// The rows of a table already open as `input`, of the format its first
// bytes showed; a workbook is read from that open file, not opened again.
std::unique_ptr<RowReader> openTable(thermometry::InputFile input,
                                     TableFormat format,
                                     const TableOptions& options);

// Opens the table and reads its header. A workbook read without a sheet's
// name whose first sheet has no header (a sheet of notes or a summary often
// comes first) is read from the first sheet in tab order that has one,
// among the first XlsxLimits::maxSheetsSearched, and a note names it
// (sheet_search.h).
std::unique_ptr<AnalysisReader> openAnalyses(const std::string& path,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes);
// The same for a table already open as `input`.
std::unique_ptr<AnalysisReader> openAnalyses(thermometry::InputFile input,
                                             TableFormat format,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes);

// The first bytes of an open input, without taking them: enough to tell a
// workbook, a report or an encoding by.
std::string_view firstBytes(thermometry::InputFile& input);

}  // namespace tables
