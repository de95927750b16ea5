// Bounds on what reading a workbook may cost. A workbook is a zip archive of
// XML members; a hostile one can inflate without end, nest without end or
// hold one endless string. Every bound below ends the reading with a clear
// "Invalid input" instead of memory or time without bound.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tables {

struct XlsxLimits {
  // Inflated bytes read from a sheet or the shared strings: far beyond a
  // sheet of a million analyses. It bounds time; memory is flat anyway.
  std::uint64_t maxMemberBytes = std::uint64_t{4} << 30;
  // The workbook, its relationships: a few KiB in real files.
  std::uint64_t maxSmallMemberBytes = std::uint64_t{16} << 20;
  // Inflated over stored size. XML of real sheets deflates 5 to 50 times;
  // a zip bomb's runs of one byte deflate about 1000 times.
  double maxInflationRatio = 500.0;
  // The ratio is judged once this much has been inflated, so small members
  // of few stored bytes pass.
  std::uint64_t ratioCheckBytes = std::uint64_t{4} << 20;
  // Bytes the XML parser may hold for one unfinished tag, comment or name.
  std::size_t maxXmlTokenBytes = std::size_t{4} << 20;
  int maxXmlDepth = 64;
  // Shared strings (the texts of all cells, unique sample names among
  // them) kept in memory; beyond this they go to an unlinked temporary
  // file with an index beside them.
  std::size_t sharedStringsInMemory = std::size_t{16} << 20;
  // Hard bounds on the shared strings, bounding the temporary file.
  std::uint64_t maxSharedStringBytes = std::uint64_t{1} << 30;
  std::uint64_t maxSharedStrings = std::uint64_t{1} << 26;
  // Sheets a workbook may list.
  std::size_t maxSheets = 4096;
  // Sheets tried for a header row when no sheet is named. The search is
  // there to pass over the few sheets of notes, summaries or charts that
  // people keep in front of their data; a workbook with its data further
  // back holds many sheets, and which of them to read is then the user's
  // choice (--sheet). Each sheet tried is read up to its header, at most
  // 1,000 rows, so the search reads at most 16,000 rows however many
  // sheets the workbook lists.
  std::size_t maxSheetsSearched = 16;
};

}  // namespace tables
