// Helpers of the table tests: fixture paths, whole tables read into memory,
// and workbooks built in memory with libzip from their XML members.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/csv_reader.h"
#include "readers/tables/table_row.h"
#include "readers/tables/xlsx_reader.h"

namespace tables_testing {

inline std::string tableFile(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/tables/" + name;
}

struct Row {
  long number = 0;
  std::vector<std::string> cells;
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  out << row.number << ":";
  for (const std::string& cell : row.cells) out << " [" << cell << "]";
  return out;
}

inline std::vector<Row> readRows(tables::RowReader& reader) {
  std::vector<Row> rows;
  tables::TableRow row;
  while (reader.nextRow(row)) {
    Row copy;
    copy.number = row.number;
    for (std::size_t i = 0; i < row.size(); ++i) {
      copy.cells.emplace_back(row.cell(i));
    }
    rows.push_back(std::move(copy));
  }
  return rows;
}

inline std::unique_ptr<tables::CsvRowReader> csvFromBytes(
    std::string_view bytes, tables::CsvOptions options = {}) {
  return std::make_unique<tables::CsvRowReader>(
      thermometry::inputFromBytes(bytes), options);
}

inline std::vector<Row> csvRows(std::string_view bytes,
                                tables::CsvOptions options = {}) {
  auto reader = csvFromBytes(bytes, options);
  return readRows(*reader);
}

struct Reading {
  tables::TableLayout layout;
  std::vector<tables::TableAnalysis> analyses;
  std::vector<std::string> notes;  // texts, in the order NoteList gives
};

inline Reading readAnalyses(std::unique_ptr<tables::RowReader> rows,
                            tables::AnalysisOptions options = {}) {
  thermometry::NoteList notes;
  tables::AnalysisReader reader(std::move(rows), notes, options);
  Reading reading;
  reading.layout = reader.readHeader();
  tables::TableAnalysis analysis;
  while (reader.next(analysis)) reading.analyses.push_back(analysis);
  reader.close();
  for (const thermometry::Note& note : notes.all()) {
    reading.notes.push_back(note.text);
  }
  return reading;
}

// True when some note contains `part`.
inline bool hasNote(const Reading& reading, std::string_view part) {
  for (const std::string& note : reading.notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

// The problem of the "Invalid input" that `action` raises, or a failure.
template <typename Action>
thermometry::InputProblem problemOf(Action action) {
  try {
    action();
  } catch (const thermometry::InOutError& error) {
    EXPECT_STREQ(error.what(), "Invalid input");
    if (error.inputProblem()) return *error.inputProblem();
    ADD_FAILURE() << "no problem described";
    return {};
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

// ---------------------------------------------------------------- workbooks

struct Member {
  std::string name;
  std::string bytes;
  bool deflate = true;
};

// A zip archive of the members, made by libzip.
std::string buildZip(const std::vector<Member>& members);

// A workbook of one sheet "Sheet1" with that sheet XML and, when not
// empty, that shared-strings XML.
std::string buildWorkbook(const std::string& sheetXml,
                          const std::string& sharedStringsXml = {});

struct Sheet {
  std::string name;
  std::string xml;
  bool hidden = false;  // state="hidden" in the workbook's sheet list
};

// A workbook of those sheets in tab order, and the shared strings.
std::string buildWorkbook(const std::vector<Sheet>& sheets,
                          const std::string& sharedStringsXml = {});

// <worksheet> around the rows' XML.
std::string sheetXml(const std::string& rows);

}  // namespace tables_testing
