// The header: the first row that names at least three oxides of the
// table's subject.
#include "readers/tables/header_search.h"

#include <string>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"

namespace tables {

HeaderSearch findHeaderRow(RowReader& rows, TableRow& row, TableSubject subject,
                           thermometry::NoteList& notes) {
  bool skippedText = false;
  for (;;) {
    if (!rows.nextRow(row)) return HeaderSearch::reachedEnd;
    if (isHeaderRow(row, subject)) break;
    if (!row.isBlank()) skippedText = true;
    if (row.number >= kMaxRowsAboveHeader) return HeaderSearch::gaveUpBelow;
  }
  if (skippedText) {
    const long skipped = row.number - 1;
    notes.addFileNote("skipped " + thermometry::groupedCount(skipped) +
                          (skipped == 1 ? " row" : " rows") +
                          " above the header (metadata?)",
                      row.number);
  }
  return HeaderSearch::found;
}

void raiseNoHeader(TableSubject subject, HeaderSearch search) {
  thermometry::InputProblem problem;
  problem.sample = "header";
  const bool amphibole = subject == TableSubject::amphibole;
  if (search == HeaderSearch::gaveUpBelow) {
    problem.problem = "none of the first " +
                      thermometry::groupedCount(kMaxRowsAboveHeader) +
                      " rows names at least three " +
                      (amphibole ? "amphibole oxides" : "plagioclase oxides");
  } else {
    problem.problem =
        amphibole ? "no row names at least three amphibole oxides (SiO2, TiO2, "
                    "Al2O3, FeO, MgO, CaO, Na2O, ...)"
                  : "no row names at least three plagioclase oxides (SiO2, "
                    "Al2O3, CaO, Na2O, K2O, ...) or its XAb or XAn";
  }
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

}  // namespace tables
