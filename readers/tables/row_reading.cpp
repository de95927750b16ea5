// Rows to analyses: each cell a binding reads is converted once, then the
// row is named, checked, and its values stored.
#include "readers/tables/row_reading.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"
#include "readers/tables/column_notes.h"
#include "readers/tables/row_mineral.h"

namespace tables {

namespace {

const thermometry::NoteKind kRowWithoutAmphibole{
    "table-row-without-amphibole",
    "rows without amphibole oxide values, skipped"};
const thermometry::NoteKind kRowWithoutPlagioclase{
    "table-row-without-plagioclase",
    "rows without plagioclase values, skipped"};
const thermometry::NoteKind kRepeatedHeader{"table-repeated-header",
                                            "repeated header rows, skipped"};

// What the row's cells hold, found in one pass over the bindings.
struct RowCells {
  const ColumnBinding* firstText = nullptr;  // text where a number belongs
  const ColumnBinding* name = nullptr;
  const ColumnBinding* plagioclaseName = nullptr;
  const ColumnBinding* pairKey = nullptr;
  const ColumnBinding* mineral = nullptr;
  bool anyAmphibole = false;
  bool anyPlagioclase = false;
  bool anyFraction = false;
};

RowCells readCells(const TableRow& row, bool comma, ColumnBindings& columns) {
  RowCells cells;
  for (ColumnBinding& binding : columns.bindings) {
    switch (binding.target) {
      case Target::name:
        cells.name = &binding;
        continue;
      case Target::plagioclaseName:
        cells.plagioclaseName = &binding;
        continue;
      case Target::pairKey:
        cells.pairKey = &binding;
        continue;
      case Target::mineral:
        cells.mineral = &binding;
        continue;
      default:
        break;
    }
    binding.kind = readCell(row.cell(binding.column), comma, binding.value);
    if (binding.kind == CellKind::text && cells.firstText == nullptr) {
      cells.firstText = &binding;
    }
    if (binding.kind == CellKind::number) {
      cells.anyAmphibole |= binding.target == Target::amphiboleWt;
      cells.anyPlagioclase |= binding.target == Target::plagioclaseWt;
      cells.anyFraction |= binding.target == Target::fraction;
    }
  }
  return cells;
}

// The name column, or else the first cell that holds text, or "row 12".
void nameAnalysis(const TableRow& row, const RowCells& cells, bool comma,
                  const ColumnBindings& columns, TableAnalysis& analysis) {
  std::string_view name;
  if (cells.name != nullptr) {
    name = trimBlanks(row.cell(cells.name->column));
  } else {
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column < columns.bound.size() && columns.bound[column]) continue;
      double ignored = 0.0;
      if (readCell(row.cell(column), comma, ignored) == CellKind::text) {
        name = trimBlanks(row.cell(column));
        break;
      }
    }
  }
  if (name.empty()) {
    analysis.name = "row ";
    analysis.name += std::to_string(row.number);
  } else {
    analysis.name.assign(name);
  }
}

[[noreturn]] void raiseTextInNumber(const TableRow& row,
                                    const TableLayout& layout,
                                    const ColumnBinding& binding,
                                    const std::string& sample) {
  thermometry::InputProblem problem;
  problem.line = row.number;
  problem.sample = sample;
  problem.value = layout.columns[binding.column].heading;
  const std::string_view text = trimBlanks(row.cell(binding.column));
  problem.text = std::string(text);
  problem.problem = "is not a number";
  problem.cause = std::string(likelyCauseOfText(text, layout.decimalComma));
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

// False, with a note, for a row that is no analysis of the subject; raises
// for text where a number belongs.
bool holdsAnalysis(const TableRow& row, const RowCells& cells,
                   const TableLayout& layout, TableSubject subject,
                   thermometry::NoteList& notes, const std::string& name) {
  if (cells.firstText != nullptr) {
    if (isHeaderRow(row, subject)) {
      notes.addSampleNote(kRepeatedHeader, row.number, name,
                          "a repeated header row, skipped");
      return false;
    }
    raiseTextInNumber(row, layout, *cells.firstText, name);
  }
  if (subject == TableSubject::amphibole && !cells.anyAmphibole) {
    notes.addSampleNote(kRowWithoutAmphibole, row.number, name,
                        "no amphibole oxide values: row skipped");
    return false;
  }
  if (subject == TableSubject::plagioclase && !cells.anyPlagioclase &&
      !cells.anyFraction) {
    notes.addSampleNote(kRowWithoutPlagioclase, row.number, name,
                        "no plagioclase values: row skipped");
    return false;
  }
  return true;
}

std::string_view cellOf(const TableRow& row, const ColumnBinding* binding) {
  return binding == nullptr ? std::string_view()
                            : trimBlanks(row.cell(binding->column));
}

// Everything but the name back to "not given", then the texts of the row.
void startAnalysis(const TableRow& row, const RowCells& cells,
                   TableAnalysis& analysis) {
  analysis.row = row.number;
  analysis.wt.fill(0.0);
  analysis.wtError.fill(std::nullopt);
  analysis.statedTotal.reset();
  analysis.fraction.fill(std::nullopt);
  analysis.fractionError.fill(std::nullopt);
  analysis.plagioclaseWt.fill(std::nullopt);
  analysis.plagioclaseWtError.fill(std::nullopt);
  analysis.pressureKbar.reset();
  analysis.pressureErrorKbar.reset();
  analysis.plagioclaseName.assign(cellOf(row, cells.plagioclaseName));
  analysis.pairKey.assign(cellOf(row, cells.pairKey));
}

void countTakenAsZero(ColumnBinding& binding) {
  if (binding.kind == CellKind::notAnalysed) {
    ++binding.notAnalysed;
  } else {
    ++binding.notDetermined;
  }
}

void storeValue(ColumnBinding& binding, bool anyPlagioclase, double feoPerFe2O3,
                TableAnalysis& analysis) {
  const bool number = binding.kind == CellKind::number;
  // Total iron given as Fe2O3: the same iron as FeO.
  const double value =
      binding.ironAsFe2O3 ? binding.value * feoPerFe2O3 : binding.value;
  switch (binding.target) {
    case Target::amphiboleWt:
      if (number) {
        analysis.wt[binding.index] = value;
      } else {
        countTakenAsZero(binding);
      }
      break;
    case Target::amphiboleWtError:
      if (number) analysis.wtError[binding.index] = value;
      break;
    case Target::plagioclaseWt:
      if (!anyPlagioclase) break;  // no plagioclase analysis in this row
      if (number) {
        analysis.plagioclaseWt[binding.index] = value;
      } else {
        analysis.plagioclaseWt[binding.index] = 0.0;
        countTakenAsZero(binding);
      }
      break;
    case Target::plagioclaseWtError:
      if (number) analysis.plagioclaseWtError[binding.index] = value;
      break;
    case Target::statedTotal:
      if (number) analysis.statedTotal = value;
      break;
    case Target::fraction:
      if (number) analysis.fraction[binding.index] = value;
      break;
    case Target::fractionError:
      if (number) analysis.fractionError[binding.index] = value;
      break;
    case Target::pressure:
      if (number) analysis.pressureKbar = pressureInKbar(value, binding.unit);
      break;
    case Target::pressureError:
      if (number) {
        analysis.pressureErrorKbar = pressureInKbar(value, binding.unit);
      }
      break;
    case Target::name:
    case Target::plagioclaseName:
    case Target::pairKey:
    case Target::mineral:
      break;
  }
}

// False for a row of another mineral than the table's subject, counted by
// mineral; a repeated header row is left to holdsAnalysis.
bool isRowOfSubject(const TableRow& row, const RowCells& cells,
                    const TableLayout& layout, TableSubject subject,
                    ColumnBindings& columns) {
  if (cells.mineral == nullptr) return true;
  const std::string_view cell = cellOf(row, cells.mineral);
  if (cell == layout.columns[cells.mineral->column].heading) return true;
  const RowMineral mineral = mineralNamed(cell);
  columns.minerals.count(mineral, cell);
  return isSubject(mineral, subject);
}

}  // namespace

bool readAnalysisRow(const TableRow& row, const TableLayout& layout,
                     const AnalysisOptions& options, ColumnBindings& columns,
                     thermometry::NoteList& notes, TableAnalysis& analysis) {
  if (row.isBlank()) return false;
  const bool comma = layout.decimalComma;
  const RowCells cells = readCells(row, comma, columns);
  nameAnalysis(row, cells, comma, columns, analysis);
  if (!isRowOfSubject(row, cells, layout, options.subject, columns)) {
    return false;
  }
  if (!holdsAnalysis(row, cells, layout, options.subject, notes,
                     analysis.name)) {
    return false;
  }
  startAnalysis(row, cells, analysis);
  const double factor = feoPerFe2O3();
  for (ColumnBinding& binding : columns.bindings) {
    storeValue(binding, cells.anyPlagioclase, factor, analysis);
  }
  return true;
}

void noteOtherMinerals(const ColumnBindings& columns, const TableLayout& layout,
                       TableSubject subject, thermometry::NoteList& notes) {
  const long others = columns.minerals.rows(RowMineral::other);
  if (others == 0) return;
  for (const ColumnBinding& binding : columns.bindings) {
    if (binding.target != Target::mineral) continue;
    noteColumn(
        layout, binding.column,
        "names the mineral of each row: " + thermometry::groupedCount(others) +
            (others == 1 ? " row" : " rows") +
            " of other minerals than amphibole and plagioclase (" +
            columns.minerals.otherNames() + ") skipped" +
            (subject == TableSubject::plagioclase ? " from the plagioclase"
                                                  : ""),
        notes);
  }
}

void noteCellsTakenAsZero(const ColumnBindings& columns,
                          const TableLayout& layout,
                          thermometry::NoteList& notes) {
  for (const ColumnBinding& binding : columns.bindings) {
    if (binding.notDetermined > 0) {
      noteColumn(layout, binding.column,
                 thermometry::groupedCount(binding.notDetermined) +
                     (binding.notDetermined == 1 ? " cell" : " cells") +
                     " empty or below detection (n.d., bdl, <0.01, -), "
                     "taken as 0",
                 notes);
    }
    if (binding.notAnalysed > 0) {
      noteColumn(layout, binding.column,
                 thermometry::groupedCount(binding.notAnalysed) +
                     (binding.notAnalysed == 1 ? " cell" : " cells") +
                     " not analysed (N/A, n.a.), taken as 0",
                 notes);
    }
  }
}

}  // namespace tables
