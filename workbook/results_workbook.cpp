// Writing the results table as a workbook.
#include "workbook/results_workbook.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/inout_error.h"
#include "outputs/results_table.h"
#include "workbook/csv_record.h"

namespace thermometry {

namespace {

// Column widths in characters: a heading's filter button takes about two;
// a number in Excel's General format shows at most eleven characters, so
// no wider column is needed for it; long texts are cut short on screen.
constexpr double kFilterButtonWidth = 2.0;
constexpr double kNumberWidth = 12.0;
constexpr double kMostWidth = 60.0;

// Characters of UTF-8 text: the bytes that start one.
double widthOf(std::string_view text) {
  return static_cast<double>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text written by the table's writer is the shortest that reads back
// as the double: reading it gives that double.
bool readNumber(std::string_view text, double& value) {
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), last, value);
  return error == std::errc() && stop == last;
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

struct ResultsWorkbook::Sheet {
  lxw_worksheet* worksheet = nullptr;
  std::uint32_t rows = 0;
};

ResultsWorkbook::ResultsWorkbook(OutputFile destination,
                                 std::uint32_t sheetRows)
    : destination_(std::move(destination)),
      sheetRows_(std::max<std::uint32_t>(sheetRows, 2)) {
  std::string path = temporaryFolder() + "/tavrix-workbook-XXXXXX";
  const int descriptor = ::mkstemp(path.data());
  if (descriptor < 0) {
    throw InOutError(
        messageForErrno(errno) + ": no temporary file in " + temporaryFolder(),
        errno);
  }
  ::close(descriptor);
  temporaryPath_ = path;
  // Rows go to disk as they come; a workbook of a million rows of Monte
  // Carlo columns needs the zip format's large-file extension.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  workbook_ = workbook_new_opt(temporaryPath_.c_str(), &options);
  if (workbook_ == nullptr) {
    ::unlink(temporaryPath_.c_str());
    throw InOutError("the workbook could not be started");
  }
  bold_ = workbook_add_format(workbook_);
  format_set_bold(bold_);
}

ResultsWorkbook::~ResultsWorkbook() { closeQuietly(); }

void ResultsWorkbook::check(int status, std::string_view what) {
  if (status == LXW_NO_ERROR) return;
  throw InOutError(std::string(what) + ": " +
                   lxw_strerror(static_cast<lxw_error>(status)));
}

void ResultsWorkbook::header(std::string_view record) {
  CsvRecords records(record);
  CsvField field;
  if (!records.nextRecord()) return;
  while (records.nextField(field)) {
    headings_.emplace_back(field.text);
    textColumn_.push_back(isUserTextColumn(field.text));
    widths_.push_back(widthOf(field.text) + kFilterButtonWidth);
  }
  startResultsSheet();
}

void ResultsWorkbook::startResultsSheet() {
  const std::string name =
      sheets_.empty() ? "Results"
                      : "Results " + std::to_string(sheets_.size() + 1);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
  if (sheet == nullptr)
    throw InOutError("no sheet " + name + " could be added");
  if (!sheets_.empty()) {
    continuedNotes_.push_back({{},
                               0,
                               {},
                               "the results continue on sheet '" + name +
                                   "': a sheet holds " +
                                   std::to_string(sheetRows_) + " rows"});
  }
  sheets_.push_back({sheet, 1});
  for (std::size_t column = 0; column < headings_.size(); ++column) {
    check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                 headings_[column].c_str(), bold_),
          "the header could not be written");
  }
  worksheet_freeze_panes(sheet, 1, 0);
  row_ = 1;
}

void ResultsWorkbook::rows(std::string_view records) {
  CsvRecords reader(records);
  CsvField field;
  while (reader.nextRecord()) {
    if (row_ == sheetRows_) startResultsSheet();
    Sheet& sheet = sheets_.back();
    std::size_t column = 0;
    for (; reader.nextField(field); ++column) {
      if (field.text.empty()) continue;  // an empty field, an empty cell
      const auto at = static_cast<lxw_col_t>(column);
      const bool text =
          field.quoted || column >= textColumn_.size() || textColumn_[column];
      double value = 0;
      if (!text && readNumber(field.text, value)) {
        check(worksheet_write_number(sheet.worksheet, row_, at, value, nullptr),
              "a number could not be written");
        if (column < widths_.size()) {
          widths_[column] = std::max(
              widths_[column], std::min(widthOf(field.text), kNumberWidth));
        }
        continue;
      }
      // libxlsxwriter takes NUL-ended strings; the table's texts hold none.
      const std::string cell(field.text);
      check(worksheet_write_string(sheet.worksheet, row_, at, cell.c_str(),
                                   nullptr),
            "a text could not be written");
      if (column < widths_.size()) {
        widths_[column] = std::max(widths_[column], widthOf(field.text));
      }
    }
    ++row_;
    sheet.rows = row_;
  }
}

void ResultsWorkbook::addNote(WorkbookNote note) {
  notes_.push_back(std::move(note));
}

void ResultsWorkbook::addSetting(std::string name, std::string value) {
  settings_.emplace_back(std::move(name), std::move(value));
}

void ResultsWorkbook::addColumnUse(std::string file, std::string heading,
                                   std::string use) {
  columns_.push_back({std::move(file), std::move(heading), std::move(use)});
}

void ResultsWorkbook::finishResultsSheets() {
  for (const Sheet& sheet : sheets_) {
    for (std::size_t column = 0; column < widths_.size(); ++column) {
      const auto at = static_cast<lxw_col_t>(column);
      worksheet_set_column(sheet.worksheet, at, at,
                           std::min(widths_[column], kMostWidth), nullptr);
    }
    if (!widths_.empty()) {
      worksheet_autofilter(sheet.worksheet, 0, 0, sheet.rows - 1,
                           static_cast<lxw_col_t>(widths_.size() - 1));
    }
  }
}

namespace {

// A sheet of a few columns of text, its header row bold and frozen, its
// columns as wide as their longest text.
class TextSheet {
 public:
  TextSheet(lxw_workbook* workbook, const char* name, lxw_format* bold,
            std::initializer_list<const char*> headings)
      : sheet_(workbook_add_worksheet(workbook, name)), bold_(bold) {
    if (sheet_ == nullptr) {
      throw InOutError(std::string("no sheet ") + name + " could be added");
    }
    lxw_col_t column = 0;
    for (const char* heading : headings) {
      worksheet_write_string(sheet_, 0, column++, heading, bold_);
      widths_.push_back(widthOf(heading) + 1);
    }
    worksheet_freeze_panes(sheet_, 1, 0);
  }
  ~TextSheet() {
    for (std::size_t column = 0; column < widths_.size(); ++column) {
      const auto at = static_cast<lxw_col_t>(column);
      worksheet_set_column(sheet_, at, at,
                           std::min(widths_[column], kMostWidth), nullptr);
    }
  }
  void text(lxw_col_t column, std::string_view value, bool bold = false) {
    if (value.empty()) return;
    const std::string cell(value);
    worksheet_write_string(sheet_, row_, column, cell.c_str(),
                           bold ? bold_ : nullptr);
    widths_[column] = std::max(widths_[column], widthOf(value) + 1);
  }
  void number(lxw_col_t column, double value) {
    worksheet_write_number(sheet_, row_, column, value, nullptr);
  }
  void endRow() { ++row_; }

 private:
  lxw_worksheet* sheet_;
  lxw_format* bold_;
  std::vector<double> widths_;
  lxw_row_t row_ = 1;
};

}  // namespace

void ResultsWorkbook::writeNotesSheet() {
  TextSheet sheet(workbook_, "Notes", bold_,
                  {"file", "line or row", "sample", "note"});
  for (const auto* list : {&notes_, &continuedNotes_}) {
    for (const WorkbookNote& note : *list) {
      sheet.text(0, note.file);
      if (note.line > 0) sheet.number(1, static_cast<double>(note.line));
      sheet.text(2, note.sample);
      sheet.text(3, note.text);
      sheet.endRow();
    }
  }
}

void ResultsWorkbook::writeSettingsSheet() {
  TextSheet sheet(workbook_, "Run", bold_, {"setting", "value", "", ""});
  for (const auto& [name, value] : settings_) {
    sheet.text(0, name);
    sheet.text(1, value);
    sheet.endRow();
  }
  sheet.endRow();
  sheet.text(0, "column map", true);
  sheet.endRow();
  sheet.text(0, "file", true);
  sheet.text(1, "column", true);
  sheet.text(2, "heading", true);
  sheet.text(3, "feeds", true);
  sheet.endRow();
  std::string file;
  long column = 0;
  for (const ColumnUseRow& use : columns_) {
    if (use.file != file) column = 0;
    file = use.file;
    sheet.text(0, use.file);
    sheet.number(1, static_cast<double>(++column));
    sheet.text(2, use.heading);
    sheet.text(3, use.use);
    sheet.endRow();
  }
}

void ResultsWorkbook::close() {
  if (workbook_ == nullptr) return;
  if (sheets_.empty()) startResultsSheet();
  finishResultsSheets();
  writeNotesSheet();
  writeSettingsSheet();
  const lxw_error status = workbook_close(workbook_);
  workbook_ = nullptr;
  if (status != LXW_NO_ERROR) {
    const int osError = errno;
    ::unlink(temporaryPath_.c_str());
    std::string message =
        std::string("the workbook could not be put together in ") +
        temporaryFolder() + ": " + lxw_strerror(status);
    if (osError != 0) message += " (" + messageForErrno(osError) + ")";
    destination_.closeQuietly();
    throw InOutError(message, osError);
  }
  // Copied through the same file as the CSV's: the same failures, told
  // the same way.
  const int descriptor = ::open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
  ::unlink(temporaryPath_.c_str());
  if (descriptor < 0) throw InOutError::fromErrno(errno);
  try {
    char buffer[64 * 1024];
    while (true) {
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw InOutError::fromErrno(errno);
      if (got == 0) break;
      destination_.write(
          std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    destination_.close();
  } catch (...) {
    ::close(descriptor);
    destination_.closeQuietly();
    throw;
  }
  ::close(descriptor);
}

void ResultsWorkbook::closeQuietly() {
  if (workbook_ != nullptr) {
    // Frees what the library holds; the file it makes is removed.
    workbook_close(workbook_);
    workbook_ = nullptr;
    ::unlink(temporaryPath_.c_str());
  }
  destination_.closeQuietly();
}

}  // namespace thermometry
