// The results table as an Excel workbook: the cells of the CSV table, each
// number the same double, each empty field an empty cell, the user's texts
// as text; the header row frozen and filtered on every sheet of results, a
// sheet of notes, and a sheet of the run's settings and column maps.
//
// The rows stream through libxlsxwriter's constant-memory mode, so memory
// stays flat whatever the number of rows. A sheet holds 1,048,576 rows
// (the header's included): the rows beyond continue on "Results 2" and so
// on, each with the header again, and a note says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_files.h"

// libxlsxwriter's, kept out of the includers' sight.
struct lxw_workbook;
struct lxw_format;

namespace thermometry {

// Rows of an Excel sheet.
inline constexpr std::uint32_t kSheetRowLimit = 1'048'576;

// A row of the notes sheet; `line` 0 leaves the line or row empty.
struct WorkbookNote {
  std::string file;
  long line = 0;
  std::string sample;
  std::string text;
};

class ResultsWorkbook {
 public:
  // The workbook is put together in a temporary file and copied into
  // `destination` at close(): a destination that fails (a full disk, a
  // folder gone) fails as the CSV's file does, under its name.
  explicit ResultsWorkbook(OutputFile destination,
                           std::uint32_t sheetRows = kSheetRowLimit);
  ~ResultsWorkbook();
  ResultsWorkbook(const ResultsWorkbook&) = delete;
  ResultsWorkbook& operator=(const ResultsWorkbook&) = delete;

  // The table's header record, as appendResultsHeader makes it; once,
  // before any row.
  void header(std::string_view record);
  // Whole records of the table, as appendResultsRow makes them.
  void rows(std::string_view records);

  void addNote(WorkbookNote note);
  // A line of the settings sheet: "version", "tavrix-batch 1.0.0".
  void addSetting(std::string name, std::string value);
  // Which column of an input feeds what.
  void addColumnUse(std::string file, std::string heading, std::string use);

  // Writes the notes and settings sheets, puts the workbook together and
  // copies it to the destination. Raises InOutError.
  void close();
  // After a failure: no file is put together.
  void closeQuietly();

  const FileIdentity& identity() const { return destination_.identity(); }

 private:
  struct Sheet;
  struct ColumnUseRow {
    std::string file;
    std::string heading;
    std::string use;
  };

  void startResultsSheet();
  void writeRecord(std::string_view record);
  void finishResultsSheets();
  void writeNotesSheet();
  void writeSettingsSheet();
  void check(int status, std::string_view what);

  OutputFile destination_;
  std::string temporaryPath_;
  std::uint32_t sheetRows_;
  ::lxw_workbook* workbook_ = nullptr;
  ::lxw_format* bold_ = nullptr;
  std::vector<Sheet> sheets_;
  std::uint32_t row_ = 0;  // the next row of the last sheet
  std::vector<std::string> headings_;
  std::vector<bool> textColumn_;
  std::vector<double> widths_;
  std::vector<WorkbookNote> notes_;
  // Notes of sheets continued: added by the thread that writes rows.
  std::vector<WorkbookNote> continuedNotes_;
  std::vector<std::pair<std::string, std::string>> settings_;
  std::vector<ColumnUseRow> columns_;
};

}  // namespace thermometry
