// One row of a table as a spreadsheet shows it, and the interface every
// table format (CSV, TSV, XLSX) is read through: one row at a time, so that
// memory never grows with the number of analyses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

// Longest row a table may have [bytes of cell text]: far beyond any row of
// analyses, and a guard against a file that is no table (an unclosed quote,
// a binary file) making one row of everything.
inline constexpr std::size_t kMaxRowBytes = 1024 * 1024;
// Most columns a row may have: a spreadsheet's own limit (column XFD).
inline constexpr std::size_t kMaxColumns = 16384;

// Cells are kept back to back in one buffer, so a row reused from one read
// to the next allocates nothing once it has grown to the widest row.
class TableRow {
 public:
  long number = 0;      // 1-based, as the spreadsheet numbers it
  bool hidden = false;  // a workbook hides it (by hand or by a filter)

  std::size_t size() const { return ends_.size(); }
  // The cell's text; an empty text past the last cell.
  std::string_view cell(std::size_t column) const {
    if (column >= ends_.size()) return {};
    const std::size_t begin = column == 0 ? 0 : ends_[column - 1];
    return std::string_view(text_).substr(begin, ends_[column] - begin);
  }
  // True when every cell is empty or holds only blanks.
  bool isBlank() const;

  void clear() {
    text_.clear();
    ends_.clear();
  }
  // Text of the cell being built, then `endCell` closes it.
  void appendToCell(std::string_view bytes) { text_.append(bytes); }
  void appendToCell(char byte) { text_.push_back(byte); }
  void endCell() { ends_.push_back(text_.size()); }
  void addCell(std::string_view text) {
    appendToCell(text);
    endCell();
  }
  // Bytes of all cells so far, with the cell being built.
  std::size_t textSize() const { return text_.size(); }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// A table read row by row.
class RowReader {
 public:
  virtual ~RowReader() = default;
  // Fills `row` with the next row that the file holds; false at the end.
  // Row numbers rise; a spreadsheet may leave numbers out (rows it does not
  // store are empty). Errors raise thermometry::InOutError.
  virtual bool nextRow(TableRow& row) = 0;
  // The cell delimiter of a text table once found (',', ';', '\t'); 0 for
  // a workbook, or while it is not yet known.
  virtual char delimiter() const { return 0; }
  // True for a column the sheet hides; known once the header row is read.
  virtual bool columnHidden(std::size_t /*column*/) const { return false; }
  // The sheet read, for the notes; empty for a text table.
  virtual std::string sheetRead() const { return {}; }
  // Closes the file, raising any error that only closing reveals.
  virtual void close() = 0;
};

// "A" for column 0, "Z" for 25, "AA" for 26: how people find a column.
std::string columnLetters(std::size_t column);

// Raises the "Invalid input" of row `row` holding more than `most` columns
// (kMaxColumns, or a smaller cap); `where` names the part of a workbook.
[[noreturn]] void raiseTooManyColumns(long row, std::size_t most,
                                      std::string where = {});

// Blanks around a cell's text: spaces, tabs, and the line ends a quoted
// field may carry.
std::string_view trimBlanks(std::string_view text);

}  // namespace tables
