// Fuzz target: workbooks. An input that starts like a zip archive is read
// as one, from memory through libzip's buffer source; any other input is
// the XML of one or more sheets and of the shared strings, separated by NUL
// bytes (the last part is the shared strings), which are packed into a
// workbook here (stored, so mutations reach the XML parser intact). Rows
// must come in rising order within a sheet's bounds, a sheet read twice
// from one workbook must give the same rows, the search for the sheet with
// a header must stay within its bound, and reading into analyses may only
// end in "Invalid input".
#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "fuzz/fuzz_support.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/sheet_search.h"
#include "readers/tables/workbook.h"
#include "readers/tables/xlsx_reader.h"

namespace {

using fuzz_support::require;

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct Part {
  std::string name;
  std::string bytes;
};

std::string zipOf(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  require(archive != nullptr, "libzip cannot write an archive in memory");
  zip_source_keep(target);
  for (const Part& part : parts) {
    zip_source_t* data =
        zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, part.name.c_str(), data, 0);
    require(index >= 0, "libzip cannot add a member");
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             ZIP_CM_STORE, 0);
  }
  require(zip_close(archive) == 0, "libzip cannot close the archive");
  std::string bytes;
  require(zip_source_open(target) == 0, "cannot read the archive back");
  zip_source_seek(target, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

// Sheets "S1", "S2"... of the workbook packed here.
constexpr std::size_t kMostSheets = 8;

std::string workbookAround(const std::vector<std::string_view>& sheets,
                           std::string_view sharedStrings) {
  const std::string types(kRelationships);
  std::string list;
  std::string relationships = "<Relationships>";
  std::vector<Part> parts;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    list += "<sheet name=\"S" + number + "\" r:id=\"s" + number + "\"/>";
    relationships += "<Relationship Id=\"s" + number + "\" Type=\"" + types +
                     "/worksheet\" Target=\"s" + number + ".xml\"/>";
    parts.push_back({"xl/s" + number + ".xml", std::string(sheets[i])});
  }
  relationships += "<Relationship Id=\"b\" Type=\"" + types +
                   "/sharedStrings\" Target=\"t.xml\"/></Relationships>";
  parts.push_back({"xl/workbook.xml", "<workbook xmlns:r=\"" + types +
                                          "\"><sheets>" + list +
                                          "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", relationships});
  parts.push_back({"xl/t.xml", std::string(sharedStrings)});
  return zipOf(parts);
}

// Small bounds keep each run fast and reach the spilling of shared
// strings and every cap with small inputs.
tables::XlsxOptions fuzzOptions() {
  tables::XlsxOptions options;
  options.limits.maxMemberBytes = std::uint64_t{8} << 20;
  options.limits.maxSmallMemberBytes = std::uint64_t{1} << 20;
  options.limits.ratioCheckBytes = std::uint64_t{1} << 20;
  options.limits.maxXmlTokenBytes = std::size_t{256} << 10;
  options.limits.sharedStringsInMemory = 64;
  options.limits.maxSharedStringBytes = std::uint64_t{4} << 20;
  options.limits.maxSheetsSearched = 3;
  return options;
}

void requireInvalidInput(const thermometry::InOutError& error) {
  require(std::string_view(error.what()) == thermometry::kInvalidInput,
          "a workbook in memory failed with a message other than Invalid "
          "input");
  require(error.inputProblem().has_value(), "Invalid input without a why");
}

void readRows(const std::string& workbook) {
  try {
    auto reader = tables::openXlsxBytes(workbook, fuzzOptions());
    require(!reader->sheetNames().empty(), "a workbook without sheets");
    tables::TableRow row;
    long last = 0;
    while (reader->nextRow(row)) {
      require(row.number > last, "rows out of order");
      require(row.number <= 1048576, "a row beyond the sheet's last");
      require(row.size() <= tables::kMaxColumns, "a cell beyond column XFD");
      require(row.textSize() <= tables::kMaxRowBytes, "a row beyond 1 MiB");
      last = row.number;
    }
    reader->close();
  } catch (const thermometry::InOutError& error) {
    requireInvalidInput(error);
  }
}

void readAnalyses(const std::string& workbook) {
  thermometry::NoteList notes;
  try {
    tables::AnalysisReader reader(
        tables::openXlsxBytes(workbook, fuzzOptions()), notes);
    tables::TableAnalysis analysis;
    long last = 0;
    while (reader.next(analysis)) {
      require(analysis.row > last, "analyses out of row order");
      require(!analysis.name.empty(), "an analysis without a name");
      last = analysis.row;
    }
    reader.close();
  } catch (const thermometry::InOutError& error) {
    requireInvalidInput(error);
  }
}

std::vector<tables::TableRow> rowsOf(tables::RowReader& reader) {
  std::vector<tables::TableRow> rows;
  tables::TableRow row;
  while (reader.nextRow(row)) rows.push_back(row);
  return rows;
}

bool sameRows(const std::vector<tables::TableRow>& a,
              const std::vector<tables::TableRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].number != b[i].number || a[i].size() != b[i].size()) return false;
    for (std::size_t cell = 0; cell < a[i].size(); ++cell) {
      if (a[i].cell(cell) != b[i].cell(cell)) return false;
    }
  }
  return true;
}

// One workbook, opened once: its last sheet read twice gives the same
// rows, and the search for a header stays within its bound and names the
// sheet it reads.
void searchSheets(const std::string& bytes) {
  const tables::XlsxOptions options = fuzzOptions();
  thermometry::NoteList notes;
  try {
    const auto workbook = tables::Workbook::openBytes(bytes, options.limits);
    const std::vector<std::string>& names = workbook->sheetNames();
    const std::size_t lastSheet = names.size() - 1;
    auto first = workbook->openSheet(lastSheet);
    const auto once = rowsOf(*first);
    first->close();
    auto again = workbook->openSheet(lastSheet);
    require(sameRows(once, rowsOf(*again)),
            "a sheet read twice from one workbook differs");

    const auto reader = tables::openWorkbookAnalyses(*workbook, {}, {}, notes);
    const auto* sheet =
        dynamic_cast<const tables::XlsxRowReader*>(&reader->rows());
    require(sheet != nullptr, "the analyses of a workbook from no sheet");
    const std::size_t position = static_cast<std::size_t>(
        std::find(names.begin(), names.end(), sheet->sheetName()) -
        names.begin());
    require(position < options.limits.maxSheetsSearched,
            "a sheet read beyond the search's bound");
    // A sheet other than the first is named in the first note.
    const bool named = !notes.all().empty() &&
                       notes.all().front().text.starts_with(
                           "sheet '" + names[0] + "' has no header row");
    require(sheet->sheetName() == names[0] || named,
            "a sheet read after the first without a note naming it");
    tables::TableAnalysis analysis;
    while (reader->next(analysis)) {
    }
    reader->close();
  } catch (const thermometry::InOutError& error) {
    requireInvalidInput(error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string workbook;
  if (bytes.starts_with("PK")) {
    workbook.assign(bytes);
  } else {
    // Sheets, then the shared strings, between NUL bytes.
    std::vector<std::string_view> parts;
    std::string_view rest = bytes;
    for (std::size_t split = rest.find('\0');
         split != std::string_view::npos && parts.size() < kMostSheets;
         split = rest.find('\0')) {
      parts.push_back(rest.substr(0, split));
      rest.remove_prefix(split + 1);
    }
    std::string_view strings = "<sst/>";
    if (parts.empty()) {
      parts.push_back(rest);
    } else {
      strings = rest;
    }
    workbook = workbookAround(parts, strings);
  }
  readRows(workbook);
  readAnalyses(workbook);
  searchSheets(workbook);
  return 0;
}
