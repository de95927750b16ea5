// Fuzz target: workbooks. An input that starts like a zip archive is read
// as one, from memory through libzip's buffer source; any other input is
// the XML of a sheet, a NUL byte, and the XML of its shared strings, which
// are packed into a workbook here (stored, so mutations reach the XML
// parser intact). Rows must come in rising order within a sheet's bounds,
// and reading into analyses may only end in "Invalid input".
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/inout_error.h"
#include "base/notes.h"
#include "fuzz/fuzz_support.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/xlsx_reader.h"

namespace {

using fuzz_support::require;

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct Part {
  const char* name;
  std::string bytes;
};

std::string zipOf(const Part* parts, std::size_t count) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  require(archive != nullptr, "libzip cannot write an archive in memory");
  zip_source_keep(target);
  for (std::size_t i = 0; i < count; ++i) {
    zip_source_t* data = zip_source_buffer(archive, parts[i].bytes.data(),
                                           parts[i].bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, parts[i].name, data, 0);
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

std::string workbookAround(std::string_view sheet,
                           std::string_view sharedStrings) {
  const std::string types(kRelationships);
  const Part parts[] = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"" + types +
           "\"><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"a\" Type=\"" + types +
           "/worksheet\" Target=\"s.xml\"/><Relationship Id=\"b\" Type=\"" +
           types + "/sharedStrings\" Target=\"t.xml\"/></Relationships>"},
      {"xl/s.xml", std::string(sheet)},
      {"xl/t.xml", std::string(sharedStrings)},
  };
  return zipOf(parts, sizeof parts / sizeof parts[0]);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string workbook;
  if (bytes.starts_with("PK")) {
    workbook.assign(bytes);
  } else {
    const std::size_t split = bytes.find('\0');
    workbook = workbookAround(
        bytes.substr(0, split),
        split == std::string_view::npos ? "<sst/>" : bytes.substr(split + 1));
  }
  readRows(workbook);
  readAnalyses(workbook);
  return 0;
}
