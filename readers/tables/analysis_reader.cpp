// Rows to analyses: the header found and bound once, then one analysis per
// data row.
#include "readers/tables/analysis_reader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/notes.h"
#include "readers/tables/column_binding.h"
#include "readers/tables/header_search.h"
#include "readers/tables/row_reading.h"

namespace tables {

const MineralSplit* AnalysisReader::minerals() const {
  if (!columns_ || !layout_.reads(HeadingKind::mineral)) return nullptr;
  return &columns_->minerals;
}

void HiddenRows::add(long row) {
  ++count_;
  if (first_.size() < kNamed) first_.push_back(row);
}

void HiddenRows::addNoteTo(const std::string& sheet,
                           thermometry::NoteList& notes) const {
  if (count_ == 0) return;
  std::string rows;
  for (const long row : first_) {
    if (!rows.empty()) rows += ", ";
    rows += std::to_string(row);
  }
  if (count_ > static_cast<long>(first_.size())) rows += ", ...";
  notes.addFileNote(
      thermometry::groupedCount(count_) + (count_ == 1 ? " row" : " rows") +
      " hidden in sheet '" + sheet +
      "' (by a filter or by hand) skipped, as the sheet shows it: row" +
      (count_ == 1 ? " " : "s ") + rows +
      "; show them or clear the filter to have them read");
}

bool TableLayout::reads(HeadingKind kind, int index, bool isError) const {
  return std::any_of(columns.begin(), columns.end(), [&](const TableColumn& c) {
    return c.read && c.meaning.kind == kind && c.meaning.isError == isError &&
           (index < 0 || c.meaning.index == index);
  });
}

AnalysisReader::AnalysisReader(std::unique_ptr<RowReader> rows,
                               thermometry::NoteList& notes,
                               AnalysisOptions options)
    : rows_(std::move(rows)), notes_(notes), options_(std::move(options)) {}

AnalysisReader::~AnalysisReader() = default;

void AnalysisReader::close() { rows_->close(); }

const TableLayout& AnalysisReader::readHeader() {
  if (!tryReadHeader()) raiseNoHeader(options_.subject, search_);
  return layout_;
}

bool AnalysisReader::tryReadHeader() {
  if (header_ == HeaderState::notSearched) {
    search_ = findHeaderRow(*rows_, row_, options_.subject, notes_);
    if (search_ != HeaderSearch::found) {
      header_ = HeaderState::missing;
      return false;
    }
    readLayout();
    header_ = HeaderState::read;
  }
  return header_ == HeaderState::read;
}

// The header row's delimiter and decimal mark, then its columns.
void AnalysisReader::readLayout() {
  layout_.headerRow = row_.number;
  layout_.delimiter = rows_->delimiter();
  layout_.decimalComma = options_.decimalMark == DecimalMark::comma ||
                         (options_.decimalMark == DecimalMark::automatic &&
                          layout_.delimiter == ';');
  if (options_.decimalMark == DecimalMark::automatic && layout_.decimalComma) {
    notes_.addFileNote(
        "semicolons separate the cells: numbers are read with a decimal "
        "comma (45,2 is 45.2)",
        layout_.headerRow);
  }
  std::vector<bool> hidden(row_.size());
  for (std::size_t column = 0; column < row_.size(); ++column) {
    hidden[column] = rows_->columnHidden(column);
  }
  columns_ = std::make_unique<ColumnBindings>(
      bindColumns(row_, hidden, options_, layout_, notes_));
}

bool AnalysisReader::next(TableAnalysis& analysis) {
  readHeader();
  if (ended_) return false;
  while (rows_->nextRow(row_)) {
    if (row_.hidden) {
      hiddenRows_.add(row_.number);
      continue;
    }
    if (readAnalysisRow(row_, layout_, options_, *columns_, notes_, analysis)) {
      return true;
    }
  }
  ended_ = true;
  hiddenRows_.addNoteTo(rows_->sheetRead(), notes_);
  noteOtherMinerals(*columns_, layout_, options_.subject, notes_);
  noteCellsTakenAsZero(*columns_, layout_, notes_);
  return false;
}

}  // namespace tables
