// The sheet search: the first sheet with a header row, within a bound.
#include "readers/tables/sheet_search.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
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

[[noreturn]] void raiseEverySheetHidden() {
  thermometry::InputProblem problem;
  problem.sample = "header";
  problem.problem = "every sheet of the workbook is hidden";
  problem.cause = "--sheet NAME reads one of them";
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

// Which sheet is read, and why not those before it.
std::string sheetReadNote(const std::vector<std::string>& names,
                          const std::string& hidden, std::size_t firstVisible,
                          std::size_t position) {
  const std::string read = "sheet '" + names[position] + "'";
  if (hidden.empty() && position == firstVisible) return read + " read";
  std::string text;
  if (!hidden.empty()) {
    text = (hidden.find(',') == std::string::npos ? "hidden sheet "
                                                  : "hidden sheets ") +
           hidden + " skipped; ";
  }
  if (position != firstVisible) {
    text += "sheet '" + names[firstVisible] + "' has no header row; ";
  }
  return text + "read " + read + ", the first " +
         (hidden.empty() ? "that has one" : "visible one with a header row") +
         " (--sheet picks another)";
}

}  // namespace

std::unique_ptr<AnalysisReader> openWorkbookAnalyses(
    Workbook& workbook, const std::string& sheet,
    const AnalysisOptions& options, thermometry::NoteList& notes) {
  if (!sheet.empty()) {
    const std::size_t position = workbook.sheetNamed(sheet);
    notes.addFileNote(workbook.sheetHidden(position)
                          ? "sheet '" + sheet +
                                "' read, as --sheet asks, though the workbook "
                                "hides it"
                          : "sheet '" + sheet + "' read");
    auto reader = std::make_unique<AnalysisReader>(workbook.openSheet(position),
                                                   notes, options);
    reader->readHeader();
    return reader;
  }
  const std::vector<std::string>& names = workbook.sheetNames();
  const std::size_t searched =
      std::min(names.size(),
               std::max<std::size_t>(1, workbook.limits().maxSheetsSearched));
  std::exception_ptr firstError;
  std::string hidden;  // the hidden sheets passed over, named
  std::optional<std::size_t> firstVisible;
  for (std::size_t position = 0; position < searched; ++position) {
    // What the user does not see is not read: raw data kept behind the
    // corrected sheet, sums and lookups.
    if (workbook.sheetHidden(position)) {
      hidden += (hidden.empty() ? "'" : ", '") + names[position] + "'";
      continue;
    }
    if (!firstVisible) firstVisible = position;
    // The note comes before the notes on the sheet's header, and goes
    // again when the sheet has none.
    thermometry::NoteList::Mark before;
    notes.mark(before);
    notes.addFileNote(sheetReadNote(names, hidden, *firstVisible, position));
    auto reader = std::make_unique<AnalysisReader>(workbook.openSheet(position),
                                                   notes, options);
    if (reader->tryReadHeader()) return reader;
    notes.rollBack(before);
    if (!firstError) {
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
  if (!firstError) raiseEverySheetHidden();
  std::rethrow_exception(firstError);
}

}  // namespace tables
