// The sheet search: the first sheet with a header row, within a bound.
#include "readers/tables/sheet_search.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "readers/tables/xlsx_reader.h"

namespace tables {

namespace {

[[noreturn]] void raiseSearchStopped(std::size_t searched, std::size_t sheets,
                                     TableSubject subject) {
  thermometry::InputProblem problem;
  problem.sample = "header";
  problem.problem =
      "none of the first " + std::to_string(searched) + " of its " +
      thermometry::groupedCount(static_cast<long>(sheets)) +
      " sheets has a row naming at least three " +
      (subject == TableSubject::amphibole ? "amphibole" : "plagioclase") +
      " oxides";
  problem.cause = "the search stops after " + std::to_string(searched) +
                  " sheets: --sheet NAME reads a later one";
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

}  // namespace

std::unique_ptr<AnalysisReader> openWorkbookAnalyses(
    Workbook& workbook, const std::string& sheet,
    const AnalysisOptions& options, thermometry::NoteList& notes) {
  if (!sheet.empty()) {
    auto reader = std::make_unique<AnalysisReader>(
        workbook.openSheet(workbook.sheetNamed(sheet)), notes, options);
    reader->readHeader();
    return reader;
  }
  const std::vector<std::string>& names = workbook.sheetNames();
  const std::size_t searched =
      std::min(names.size(),
               std::max<std::size_t>(1, workbook.limits().maxSheetsSearched));
  std::exception_ptr firstError;
  for (std::size_t position = 0; position < searched; ++position) {
    // The note comes before the notes on the sheet's header, and goes
    // again when the sheet has none.
    thermometry::NoteList::Mark before;
    notes.mark(before);
    if (position > 0) {
      notes.addFileNote("sheet '" + names[0] + "' has no header row; read " +
                        "sheet '" + names[position] +
                        "', the first that has one (--sheet picks another)");
    }
    auto reader = std::make_unique<AnalysisReader>(workbook.openSheet(position),
                                                   notes, options);
    if (reader->tryReadHeader()) return reader;
    notes.rollBack(before);
    if (position == 0) {
      try {
        reader->readHeader();
      } catch (...) {
        firstError = std::current_exception();
      }
    }
  }
  if (names.size() > searched) {
    raiseSearchStopped(searched, names.size(), options.subject);
  }
  std::rethrow_exception(firstError);
}

}  // namespace tables
