// Fuzz target: text tables (CSV, TSV) on arbitrary bytes. Each input is
// read with each delimiter (found, comma, semicolon, tab): the rows must
// equal those of a plain second reader of RFC 4180 written out below, up to
// a row wider than the cap on cells, and the whole reading into analyses
// may only end in "Invalid input". A small cap on cells lets short inputs
// reach it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "files/byte_files.h"
#include "fuzz/fuzz_support.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/csv_reader.h"

namespace {

using fuzz_support::require;

// Cells a row may hold here: small, so that the cap is reached.
constexpr std::size_t kFuzzColumns = 24;

struct PlainRow {
  long number = 0;
  std::vector<std::string> cells;
};

struct PlainReading {
  std::vector<PlainRow> rows;
  bool unclosedQuote = false;
};

// The table byte by byte: a row ends at LF, CR or CR LF outside quotes; a
// cell that starts (after blanks) with a quote is quoted, "" is a quote in
// it, and what follows its closing quote up to the delimiter is kept.
PlainReading plainRead(std::string_view bytes, char delimiter) {
  PlainReading reading;
  std::size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size()) {
    PlainRow row;
    row.number = static_cast<long>(reading.rows.size()) + 1;
    std::string cell;
    std::string blanks;        // blanks before a cell's first other byte
    bool cellStarted = false;  // a byte other than a blank has been seen
    bool quoted = false;
    bool any = false;  // the row has bytes
    for (;;) {
      if (i == bytes.size()) {
        if (quoted) {
          reading.unclosedQuote = true;
          return reading;
        }
        break;
      }
      const char c = bytes[i++];
      if (quoted) {
        if (c != '"') {
          cell += c;
        } else if (i < bytes.size() && bytes[i] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
        continue;
      }
      if (c == '\n') break;
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      any = true;
      if (c == delimiter) {
        row.cells.push_back(blanks + cell);
        cell.clear();
        blanks.clear();
        cellStarted = false;
      } else if (!cellStarted && c == ' ') {
        blanks += c;
      } else if (!cellStarted && c == '"') {
        cellStarted = true;
        quoted = true;
        blanks.clear();
        any = true;
      } else {
        cellStarted = true;
        cell += c;
      }
    }
    if (any) row.cells.push_back(blanks + cell);
    reading.rows.push_back(std::move(row));
  }
  return reading;
}

void compareRows(std::string_view bytes, char delimiter) {
  const PlainReading plain = plainRead(bytes, delimiter);
  // The reading stops at the first row wider than the cap, if any comes
  // before the end of the plain reading.
  std::size_t readable = plain.rows.size();
  for (std::size_t i = 0; i < plain.rows.size(); ++i) {
    if (plain.rows[i].cells.size() > kFuzzColumns) {
      readable = i;
      break;
    }
  }
  const bool tooWide = readable < plain.rows.size();
  tables::CsvOptions options;
  options.delimiter = delimiter;
  options.maxColumns = kFuzzColumns;
  tables::CsvRowReader reader(thermometry::inputFromBytes(bytes), options);
  tables::TableRow row;
  std::size_t count = 0;
  bool failed = false;
  try {
    while (reader.nextRow(row)) {
      require(count < readable, "a row the plain reader does not find");
      const PlainRow& expected = plain.rows[count];
      require(row.number == expected.number, "row number differs");
      require(row.size() == expected.cells.size(), "cell count differs");
      for (std::size_t cell = 0; cell < row.size(); ++cell) {
        require(row.cell(cell) == expected.cells[cell], "cell text differs");
      }
      ++count;
    }
  } catch (const thermometry::InOutError& error) {
    require(std::string_view(error.what()) == thermometry::kInvalidInput,
            "a text table failed with a message other than Invalid input");
    require(error.inputProblem().has_value(), "Invalid input without a why");
    if (tooWide) {
      require(error.inputProblem()->line ==
                  static_cast<long>(plain.rows[readable].number),
              "a row too wide refused at another row");
    }
    failed = true;
  }
  require(failed == (plain.unclosedQuote || tooWide),
          "an error where the plain reader finds none, or none where it does");
  if (!failed) require(count == plain.rows.size(), "rows left unread");
  if (tooWide) require(count == readable, "rows before the wide one unread");
}

void readAnalyses(std::string_view bytes, char delimiter,
                  tables::DecimalMark mark, std::size_t maxColumns) {
  thermometry::NoteList notes;
  tables::CsvOptions csv;
  csv.delimiter = delimiter;
  csv.maxColumns = maxColumns;
  tables::AnalysisOptions options;
  options.decimalMark = mark;
  tables::AnalysisReader reader(std::make_unique<tables::CsvRowReader>(
                                    thermometry::inputFromBytes(bytes), csv),
                                notes, options);
  try {
    tables::TableAnalysis analysis;
    long lastRow = 0;
    while (reader.next(analysis)) {
      require(analysis.row > lastRow, "analyses out of row order");
      require(analysis.row > reader.readHeader().headerRow,
              "an analysis above its header");
      require(!analysis.name.empty(), "an analysis without a name");
      for (int slot = thermometry::kOxideCount + 1;
           slot <= thermometry::kLastSlot; ++slot) {
        require(analysis.wt[slot] == 0.0, "a value outside the oxide slots");
      }
      lastRow = analysis.row;
    }
    reader.close();
  } catch (const thermometry::InOutError& error) {
    require(std::string_view(error.what()) == thermometry::kInvalidInput,
            "a text table failed with a message other than Invalid input");
    require(error.inputProblem().has_value(), "Invalid input without a why");
  }
  require(notes.all().size() < bytes.size() + 16, "notes beyond the input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char delimiter : {',', ';', '\t'}) compareRows(bytes, delimiter);
  readAnalyses(bytes, 0, tables::DecimalMark::automatic, kFuzzColumns);
  readAnalyses(bytes, 0, tables::DecimalMark::automatic, tables::kMaxColumns);
  readAnalyses(bytes, ',', tables::DecimalMark::comma, kFuzzColumns);
  readAnalyses(bytes, '\t', tables::DecimalMark::point, tables::kMaxColumns);
  return 0;
}
