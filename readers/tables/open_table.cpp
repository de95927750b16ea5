// Which reader a table file needs.
#include "readers/tables/open_table.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"

namespace tables {

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
// The compound-file signature of .xls workbooks and of encrypted .xlsx.
constexpr std::string_view kCompoundFileSignature =
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

TableFormat sniffTableFormat(std::string_view firstBytes) {
  if (firstBytes.starts_with(kZipSignature)) return TableFormat::workbook;
  if (firstBytes.starts_with(kCompoundFileSignature)) {
    thermometry::InputProblem problem;
    problem.problem =
        "an old-style (.xls) or password-protected workbook, which is not "
        "read";
    problem.cause = "save it as .xlsx or CSV";
    throw thermometry::InOutError::invalidInput(std::move(problem));
  }
  return TableFormat::text;
}

std::string_view firstBytes(thermometry::InputFile& input) {
  input.atEnd();  // fills the buffer when nothing has been read yet
  return input.buffered();
}

std::unique_ptr<RowReader> openTable(thermometry::InputFile input,
                                     const std::string& path,
                                     TableFormat format,
                                     const TableOptions& options) {
  if (format == TableFormat::workbook) {
    input.close();
    return openXlsxFile(path, options.xlsx);
  }
  // The header of the table's subject decides the delimiter.
  CsvOptions csv = options.csv;
  csv.subject = options.analysis.subject;
  return std::make_unique<CsvRowReader>(std::move(input), csv);
}

std::unique_ptr<RowReader> openTable(const std::string& path,
                                     const TableOptions& options) {
  thermometry::InputFile input = thermometry::openInputFile(path);
  const TableFormat format = sniffTableFormat(firstBytes(input));
  return openTable(std::move(input), path, format, options);
}

std::unique_ptr<AnalysisReader> openAnalyses(const std::string& path,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes) {
  thermometry::InputFile input = thermometry::openInputFile(path);
  const TableFormat format = sniffTableFormat(firstBytes(input));
  return openAnalyses(std::move(input), path, format, options, notes);
}

std::unique_ptr<AnalysisReader> openAnalyses(thermometry::InputFile input,
                                             const std::string& path,
                                             TableFormat format,
                                             const TableOptions& options,
                                             thermometry::NoteList& notes) {
  const AnalysisOptions& analysis = options.analysis;
  auto first = std::make_unique<AnalysisReader>(
      openTable(std::move(input), path, format, options), notes, analysis);
  if (first->tryReadHeader()) return first;
  const auto* workbook = dynamic_cast<const XlsxRowReader*>(&first->rows());
  if (workbook == nullptr || !options.xlsx.sheet.empty()) first->readHeader();
  const std::vector<std::string> sheets = workbook->sheetNames();
  for (std::size_t i = 1; i < sheets.size(); ++i) {
    TableOptions another = options;
    another.xlsx.sheet = sheets[i];
    thermometry::NoteList unused;
    if (!AnalysisReader(openTable(path, another), unused, analysis)
             .tryReadHeader()) {
      continue;
    }
    first->close();
    notes.addFileNote("sheet '" + sheets[0] +
                      "' has no header row; read sheet '" + sheets[i] +
                      "', the first that has one (--sheet picks another)");
    auto reader = std::make_unique<AnalysisReader>(openTable(path, another),
                                                   notes, analysis);
    reader->readHeader();
    return reader;
  }
  first->readHeader();  // raises the first sheet's error
  return first;
}

}  // namespace tables
