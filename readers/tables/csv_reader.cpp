// Rows of a text table. A row is first taken whole (its line ends inside
// quotes kept), then cut into cells: before the delimiter is known, the cut
// is tried with each candidate on the same bytes.
#include "readers/tables/csv_reader.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "readers/tables/heading.h"

namespace tables {

namespace {

constexpr std::array<char, 3> kCandidateDelimiters = {',', ';', '\t'};

enum class FieldState { start, unquoted, quoted, quoteInQuoted };

[[noreturn]] void raiseRowProblem(long row, std::string problem,
                                  std::string cause = {}) {
  thermometry::InputProblem detail;
  detail.line = row;
  detail.problem = std::move(problem);
  detail.cause = std::move(cause);
  throw thermometry::InOutError::invalidInput(std::move(detail));
}

}  // namespace

CsvRowReader::CsvRowReader(thermometry::InputFile input, CsvOptions options)
    : input_(std::move(input)),
      delimiter_(options.delimiter),
      subject_(options.subject),
      maxColumns_(options.maxColumns) {}

bool CsvRowReader::isDelimiter(unsigned char byte) const {
  if (delimiter_ != 0) return byte == static_cast<unsigned char>(delimiter_);
  for (const char candidate : kCandidateDelimiters) {
    if (byte == static_cast<unsigned char>(candidate)) return true;
  }
  return false;
}

void CsvRowReader::skipByteOrderMark() {
  // EF BB BF; bytes that only begin like it stay part of the first row.
  constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  for (const unsigned char expected : kMark) {
    if (input_.atEnd() || input_.peekByte() != expected) return;
    record_.push_back(static_cast<char>(input_.nextByte()));
  }
  record_.clear();
}

// The raw bytes of the next row, without its line end; false at the end.
bool CsvRowReader::readRecord() {
  record_.clear();
  if (!started_) {
    started_ = true;
    skipByteOrderMark();
  }
  if (record_.empty() && input_.atEnd()) return false;
  // A partial byte-order mark is content: a mark never starts a quote or
  // ends a cell, so the state after it is that of an unquoted cell.
  FieldState state = record_.empty() ? FieldState::start : FieldState::unquoted;
  const long row = number_ + 1;
  while (!input_.atEnd()) {
    const unsigned char byte = static_cast<unsigned char>(input_.nextByte());
    if (record_.size() >= kMaxRowBytes) {
      raiseRowProblem(row, "a row longer than 1 MiB",
                      "a double quote that never closes, or no table");
    }
    if (state == FieldState::quoted) {
      if (byte == '"') state = FieldState::quoteInQuoted;
      record_.push_back(static_cast<char>(byte));
      continue;
    }
    if (state == FieldState::quoteInQuoted) {
      if (byte == '"') {  // a doubled quote: one quote in the cell
        state = FieldState::quoted;
        record_.push_back(static_cast<char>(byte));
        continue;
      }
      state = FieldState::unquoted;
    }
    if (byte == '\n') return true;
    if (byte == '\r') {
      if (!input_.atEnd() && input_.peekByte() == '\n') input_.nextByte();
      return true;
    }
    if (isDelimiter(byte)) {
      state = FieldState::start;
    } else if (state == FieldState::start && byte == '"') {
      state = FieldState::quoted;
    } else if (state != FieldState::start || byte != ' ') {
      state = FieldState::unquoted;
    }
    record_.push_back(static_cast<char>(byte));
  }
  if (state == FieldState::quoted) {
    raiseRowProblem(row, "a quoted cell that never closes",
                    "a missing double quote");
  }
  return true;
}

// Cuts the row's bytes into cells; false, with the first maxColumns_ cells
// cut, when the row holds more.
bool CsvRowReader::split(char delimiter, TableRow& row) const {
  row.clear();
  if (record_.empty()) return true;  // a blank line: a row without cells
  FieldState state = FieldState::start;
  std::size_t heldBlanks = 0;  // blanks before a cell that may be quoted
  for (std::size_t i = 0; i < record_.size(); ++i) {
    const char byte = record_[i];
    if (state == FieldState::quoted) {
      if (byte != '"') {
        row.appendToCell(byte);
      } else if (i + 1 < record_.size() && record_[i + 1] == '"') {
        row.appendToCell('"');
        ++i;
      } else {
        // Text after the closing quote belongs to the cell, as spreadsheets
        // read it.
        state = FieldState::unquoted;
      }
      continue;
    }
    if (byte == delimiter) {
      for (; heldBlanks > 0; --heldBlanks) row.appendToCell(' ');
      row.endCell();
      // A cell follows the delimiter, even an empty one at the end.
      if (row.size() == maxColumns_) return false;
      state = FieldState::start;
      continue;
    }
    if (state == FieldState::start) {
      if (byte == ' ') {
        ++heldBlanks;
        continue;
      }
      if (byte == '"') {
        heldBlanks = 0;
        state = FieldState::quoted;
        continue;
      }
      for (; heldBlanks > 0; --heldBlanks) row.appendToCell(' ');
      state = FieldState::unquoted;
    }
    row.appendToCell(byte);
  }
  for (; heldBlanks > 0; --heldBlanks) row.appendToCell(' ');
  row.endCell();
  return true;
}

// The header row decides: the candidate that makes it a header naming the
// most of the subject's quantities. Rows above it are cut by the candidate
// that gives the most cells, and a row too wide for that one is refused.
void CsvRowReader::chooseDelimiter(TableRow& row) {
  char header = 0;
  int headerHeadings = 0;
  char widest = kCandidateDelimiters.front();
  std::size_t widestCells = 0;
  bool tooWide = false;
  for (const char candidate : kCandidateDelimiters) {
    if (!split(candidate, row)) {
      tooWide = true;
      continue;
    }
    const int headings = headerHeadingCount(row, subject_);
    if (headings > headerHeadings) {
      header = candidate;
      headerHeadings = headings;
    }
    if (row.size() > widestCells) {
      widest = candidate;
      widestCells = row.size();
    }
  }
  if (header != 0) {
    delimiter_ = header;
  } else if (tooWide) {
    raiseTooManyColumns(row.number, maxColumns_);
  }
  split(header != 0 ? header : widest, row);
}

bool CsvRowReader::nextRow(TableRow& row) {
  if (!readRecord()) return false;
  row.number = ++number_;
  if (delimiter_ == 0) {
    chooseDelimiter(row);
  } else if (!split(delimiter_, row)) {
    raiseTooManyColumns(row.number, maxColumns_);
  }
  return true;
}

}  // namespace tables
