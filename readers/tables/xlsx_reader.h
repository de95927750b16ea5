// Workbooks (XLSX): the rows of one sheet, streamed. The archive is read
// through libzip and its XML through expat; the package's relationships
// lead from the workbook to the sheet and to its shared strings (see
// workbook.h, which opens a workbook once for any number of its sheets).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "readers/tables/table_row.h"
#include "readers/tables/xlsx_limits.h"

namespace tables {

class Workbook;

struct XlsxOptions {
  std::string sheet;  // its name as on the tab; empty: the first sheet
  XlsxLimits limits;
};

class XlsxRowReader;

// Open a workbook and find its sheet; raise InOutError when the file is no
// workbook, is damaged, or has no sheet of that name.
std::unique_ptr<XlsxRowReader> openXlsxFile(const std::string& path,
                                            const XlsxOptions& options = {});
std::unique_ptr<XlsxRowReader> openXlsxBytes(std::string_view bytes,
                                             const XlsxOptions& options = {});

// Cells give the text a spreadsheet stores: shared and inline strings as
// written, numbers as their stored decimal text ("45.200000000000003"),
// booleans as TRUE or FALSE, error values as written ("#N/A"), formulas
// their last computed value; a formula without one reads as "=" and its
// formula text. Missing cells are empty. Memory: one row, the workbook's
// shared strings up to XlsxLimits::sharedStringsInMemory, expat's buffer.
class XlsxRowReader final : public RowReader {
 public:
  // The sheet stored in `part` of `workbook`, which the reader keeps open.
  static std::unique_ptr<XlsxRowReader> openSheet(
      std::shared_ptr<const Workbook> workbook, std::string sheetName,
      std::string part);
  ~XlsxRowReader() override;

  bool nextRow(TableRow& row) override;
  bool columnHidden(std::size_t column) const override;
  std::string sheetRead() const override { return sheetName(); }
  // Ends the reading; the workbook closes with the last of its readers.
  void close() override;

  // The workbook's sheets in tab order, and the one being read.
  const std::vector<std::string>& sheetNames() const;
  const std::string& sheetName() const;

  struct State;  // what the reading keeps between rows
  explicit XlsxRowReader(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tables
