// Which reader a table file needs.
#include "readers/tables/open_table.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/common/file_signatures.h"
#include "readers/common/utf16_text.h"
#include "readers/tables/sheet_search.h"
#include "readers/tables/workbook.h"

namespace tables {

TableFormat sniffTableFormat(std::string_view firstBytes,
                             std::string_view path) {
  thermometry::refuseUnreadableFile(firstBytes, path);
  return thermometry::startsAsZipArchive(firstBytes) ? TableFormat::workbook
                                                     : TableFormat::text;
}

std::string_view firstBytes(thermometry::InputFile& input) {
  input.atEnd();  // fills the buffer when nothing has been read yet
  return input.buffered();
}

std::unique_ptr<RowReader> openTable(thermometry::InputFile input,
                                     TableFormat format,
                                     const TableOptions& options) {
  if (format == TableFormat::workbook) {
    const std::shared_ptr<Workbook> workbook =
        Workbook::open(std::move(input), options.xlsx.limits);
    const std::string& sheet = options.xlsx.sheet;
    return workbook->openSheet(sheet.empty() ? 0 : workbook->sheetNamed(sheet));
  }
  if (thermometry::startsAsUtf16(firstBytes(input))) {
    input = thermometry::utf16AsUtf8(std::move(input));
  }
  // The header of the table's subject decides the delimiter.
  CsvOptions csv = options.csv;
  csv.subject = options.analysis.subject;
  return std::make_unique<CsvRowReader>(std::move(input), csv);
}

std::unique_ptr<RowReader> openTable(const std::string& path,
                                     const TableOptions& options) {
  thermometry::InputFile input = thermometry::openInputFile(path);
  const TableFormat format = sniffTableFormat(firstBytes(input), path);
  return openTable(std::move(input), format, options);
}

std::unique_ptr<AnalysisReader> openAnalyses(const std::string& path,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes) {
  thermometry::InputFile input = thermometry::openInputFile(path);
  const TableFormat format = sniffTableFormat(firstBytes(input), path);
  return openAnalyses(std::move(input), format, options, notes);
}

std::unique_ptr<AnalysisReader> openAnalyses(thermometry::InputFile input,
                                             TableFormat format,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes) {
  if (format == TableFormat::workbook) {
    const std::shared_ptr<Workbook> workbook =
        Workbook::open(std::move(input), options.xlsx.limits);
    return openWorkbookAnalyses(*workbook, options.xlsx.sheet, options.analysis,
                                notes);
  }
  auto reader = std::make_unique<AnalysisReader>(
      openTable(std::move(input), format, options), notes, options.analysis);
  reader->readHeader();
  return reader;
}

}  // namespace tables
