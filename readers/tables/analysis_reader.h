// From rows to analyses: finds the header row below any metadata, gives
// every column its meaning once, then turns each data row into a
// TableAnalysis. What it had to assume goes to the notes: columns ignored
// and why, oxides without a column, cells taken as 0, rows skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/notes.h"
#include "readers/tables/header_search.h"
#include "readers/tables/heading.h"
#include "readers/tables/table_analysis.h"
#include "readers/tables/table_row.h"

namespace tables {

struct ColumnBindings;  // column_binding.h
class MineralSplit;     // row_mineral.h

enum class DecimalMark {
  automatic,  // a comma in semicolon-separated text, otherwise a point
  point,
  comma,
};

struct AnalysisOptions {
  DecimalMark decimalMark = DecimalMark::automatic;
  TableSubject subject = TableSubject::amphibole;
  // A column (by its heading, ignoring case and blanks at the ends) whose
  // text pairs amphibole with plagioclase; empty: none.
  std::string pairColumn;
  // A column to read as the analysis's pressure, in kbar unless its heading
  // says MPa, GPa or bar; empty: the column the headings name (P_kbar...).
  std::string pressureColumn;
};

struct TableColumn {
  std::size_t index = 0;  // 0-based; columnLetters() names it
  std::string heading;
  HeadingMeaning meaning;
  bool read = false;    // its values reach the analyses
  bool hidden = false;  // the sheet hides it
};

struct TableLayout {
  long headerRow = 0;
  char delimiter = 0;  // of a text table; 0 for a workbook
  bool decimalComma = false;
  std::vector<TableColumn> columns;

  // A column of that kind (and index) is read.
  bool reads(HeadingKind kind, int index = -1, bool isError = false) const;
};

// Rows a sheet hides, by hand or by a filter, are skipped: a filter is how
// a spreadsheet user leaves rows out (other minerals, failed spots), and
// the results must be those of the rows the user sees. One note counts
// them and names the first few.
class HiddenRows {
 public:
  void add(long row);
  void addNoteTo(const std::string& sheet, thermometry::NoteList& notes) const;

 private:
  static constexpr std::size_t kNamed = 5;
  long count_ = 0;
  std::vector<long> first_;
};

class AnalysisReader {
 public:
  // Notes go to `notes`, which must outlive the reader.
  AnalysisReader(std::unique_ptr<RowReader> rows, thermometry::NoteList& notes,
                 AnalysisOptions options = {});
  ~AnalysisReader();

  // Finds and reads the header, once; raises InOutError when no row names
  // at least kMinHeaderOxides amphibole oxides. next() calls it too.
  const TableLayout& readHeader();
  // The same, but false instead of the error when no row is a header; the
  // rows read on the way are gone.
  bool tryReadHeader();
  // The next analysis; false at the end of the table, after the notes
  // about the whole table (cells taken as 0) have been added. Raises
  // InOutError("Invalid input") with an InputProblem for text where a
  // number belongs.
  bool next(TableAnalysis& analysis);
  // Closes the table, raising what only closing reveals.
  void close();

  RowReader& rows() { return *rows_; }
  // How the rows read so far split by mineral; null without a column that
  // names each row's mineral.
  const MineralSplit* minerals() const;

 private:
  enum class HeaderState { notSearched, read, missing };

  void readLayout();

  std::unique_ptr<RowReader> rows_;
  thermometry::NoteList& notes_;
  AnalysisOptions options_;
  TableLayout layout_;
  HeaderState header_ = HeaderState::notSearched;
  HeaderSearch search_ = HeaderSearch::found;  // how a missing one was missed
  bool ended_ = false;
  HiddenRows hiddenRows_;
  TableRow row_;
  std::unique_ptr<ColumnBindings> columns_;
};

// 2 M(FeO) / M(Fe2O3) from the engine's oxide table: total iron given as
// Fe2O3 times this is the same iron as FeO (two Fe per Fe2O3).
double feoPerFe2O3();

}  // namespace tables
