// The header's columns: what each means, the one column chosen for each
// value, and a note on every column that is not read.
#include "readers/tables/column_binding.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "readers/tables/column_notes.h"

namespace tables {

namespace {

bool isNameKind(HeadingKind kind) {
  return kind == HeadingKind::analysisName ||
         kind == HeadingKind::plagioclaseName ||
         kind == HeadingKind::amphiboleTotal;
}

// Two columns that give the same value compete for it.
bool sameQuantity(const HeadingMeaning& a, const HeadingMeaning& b) {
  if (a.kind != b.kind) return false;
  if (isNameKind(a.kind)) return true;
  return a.index == b.index && a.iron == b.iron && a.isError == b.isError;
}

// Lower wins: a column the user sees over one the sheet hides, then a
// heading that names its phase ("SiO2_Amp") over one that does not
// ("SiO2"), then the more telling name; on a tie the first column.
int rank(const TableColumn& column) {
  return (column.hidden ? 10000 : 0) + (column.meaning.phaseNamed ? 0 : 1000) +
         column.meaning.namePriority;
}

// A heading as the user may type it on the command line: case and the
// blanks at its ends do not count.
std::string foldedHeading(std::string_view heading) {
  return thermometry::lowerAscii(trimBlanks(heading));
}

// The unit a chosen pressure column's heading names; kbar by default.
PressureUnit unitNamedIn(std::string_view heading) {
  const std::string folded = foldedHeading(heading);
  if (folded.find("mpa") != std::string::npos) return PressureUnit::megapascal;
  if (folded.find("gpa") != std::string::npos) return PressureUnit::gigapascal;
  if (folded.find("kbar") != std::string::npos) return PressureUnit::kbar;
  if (folded.find("bar") != std::string::npos) return PressureUnit::bar;
  return PressureUnit::kbar;
}

void describeColumns(const TableRow& header, TableSubject subject,
                     TableLayout& layout) {
  for (std::size_t column = 0; column < header.size(); ++column) {
    TableColumn described;
    described.index = column;
    described.heading = std::string(trimBlanks(header.cell(column)));
    described.meaning = classifyHeading(described.heading, subject);
    layout.columns.push_back(std::move(described));
  }
}

// The column headed `wanted`, which an option (`option`) names.
std::size_t columnNamed(const TableLayout& layout, const std::string& wanted,
                        std::string_view option, TableSubject subject) {
  const std::string key = foldedHeading(wanted);
  for (const TableColumn& column : layout.columns) {
    if (foldedHeading(column.heading) == key) return column.index;
  }
  thermometry::InputProblem problem;
  problem.line = layout.headerRow;
  problem.sample = "header";
  problem.problem =
      "no column headed '" + wanted + "' (" + std::string(option) + ") in " +
      (subject == TableSubject::plagioclase ? "the plagioclase table"
                                            : "the amphibole table");
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

// The pressure column the user chose is the pressure, whatever its
// heading; any other pressure column is then left out.
void choosePressureColumn(const std::string& wanted, TableLayout& layout) {
  const std::size_t chosen =
      columnNamed(layout, wanted, "--pressure-column", TableSubject::amphibole);
  for (TableColumn& column : layout.columns) {
    if (column.meaning.kind == HeadingKind::pressure &&
        !column.meaning.isError && column.index != chosen) {
      column.meaning = HeadingMeaning{};
      column.meaning.reason = "not the pressure column chosen";
    }
  }
  HeadingMeaning& meaning = layout.columns[chosen].meaning;
  const PressureUnit unit = meaning.kind == HeadingKind::pressure
                                ? meaning.pressureUnit
                                : unitNamedIn(wanted);
  meaning = HeadingMeaning{};
  meaning.kind = HeadingKind::pressure;
  meaning.pressureUnit = unit;
  meaning.phaseNamed = true;
}

// Every column not read is named once, with the reason; columns of one
// reason share a note.
void noteUnreadColumns(const TableLayout& layout, const ColumnChoice& choice,
                       std::size_t pairColumn, thermometry::NoteList& notes) {
  ColumnNotes unread(layout);
  for (const TableColumn& column : layout.columns) {
    if (column.index == pairColumn) continue;  // read as the pairing key
    const HeadingMeaning& meaning = column.meaning;
    if (meaning.kind == HeadingKind::ignored) {
      if (column.heading.empty()) {
        unread.addHeadless(column.index);
      } else {
        unread.add(column.index, "ignored, " + std::string(meaning.reason));
      }
      continue;
    }
    const TableColumn* winner = choice.columnFor(meaning);
    if (winner->index == column.index) {
      if (column.hidden) {
        unread.add(column.index,
                   "hidden in the sheet, but read: no visible column gives " +
                       quantityName(meaning));
      }
      continue;
    }
    const std::string used =
        winner->heading + " (column " + columnLetters(winner->index) + ")";
    if (column.hidden && !winner->hidden) {
      unread.add(column.index, "a hidden column for " + quantityName(meaning) +
                                   ", not used; the visible " + used +
                                   " is read");
    } else if (meaning.kind == HeadingKind::analysisName) {
      unread.add(column.index, "not used, the analyses are named from " + used);
    } else if (meaning.kind == HeadingKind::mineral) {
      unread.add(column.index, "not used, the minerals are named from " + used);
    } else if (meaning.kind == HeadingKind::plagioclaseName) {
      unread.add(column.index,
                 "not used, the plagioclase is named from " + used);
    } else {
      unread.add(column.index, "a second column for " + quantityName(meaning) +
                                   ", not used; " + used + " is read");
    }
  }
  unread.addTo(notes);
}

// Plagioclase fractions, pressure, the stated total, the names and the
// pairing key.
void bindTheRest(Binder& binder, std::size_t pairColumn,
                 ColumnBindings& bindings, TableLayout& layout,
                 thermometry::NoteList& notes) {
  for (int index = 0; index < kPlagioclaseFractionCount; ++index) {
    binder.bind(binder.find(HeadingKind::plagioclaseFraction, index),
                Target::fraction, index);
    binder.bind(binder.find(HeadingKind::plagioclaseFraction, index,
                            IronBasis::asGiven, true),
                Target::fractionError, index);
  }
  binder.bind(binder.find(HeadingKind::pressure, 0), Target::pressure, 0);
  binder.bind(binder.find(HeadingKind::pressure, 0, IronBasis::asGiven, true),
              Target::pressureError, 0);
  if (const TableColumn* total = binder.find(HeadingKind::amphiboleTotal, 0)) {
    binder.bind(total, Target::statedTotal, 0);
    noteColumn(layout, total->index,
               "not used in the calculation, which sums the oxides itself; "
               "kept as the analysis's stated total",
               notes);
  }
  binder.bind(binder.find(HeadingKind::analysisName, 0), Target::name, 0);
  binder.bind(binder.find(HeadingKind::plagioclaseName, 0),
              Target::plagioclaseName, 0);
  binder.bind(binder.find(HeadingKind::mineral, 0), Target::mineral, 0);
  if (pairColumn < layout.columns.size()) {
    ColumnBinding binding;
    binding.column = pairColumn;
    binding.target = Target::pairKey;
    bindings.bindings.push_back(binding);
    bindings.bound[pairColumn] = true;
    layout.columns[pairColumn].read = true;
  }
}

}  // namespace

ColumnChoice::ColumnChoice(const TableLayout& layout) : layout_(layout) {
  for (const TableColumn& column : layout.columns) {
    if (column.meaning.kind == HeadingKind::ignored) continue;
    const auto same =
        std::find_if(chosen_.begin(), chosen_.end(), [&](std::size_t chosen) {
          return sameQuantity(layout.columns[chosen].meaning, column.meaning);
        });
    if (same == chosen_.end()) {
      chosen_.push_back(column.index);
    } else if (rank(column) < rank(layout.columns[*same])) {
      *same = column.index;
    }
  }
}

const TableColumn* ColumnChoice::columnFor(
    const HeadingMeaning& meaning) const {
  for (const std::size_t chosen : chosen_) {
    if (sameQuantity(layout_.columns[chosen].meaning, meaning)) {
      return &layout_.columns[chosen];
    }
  }
  return nullptr;
}

const TableColumn* Binder::find(HeadingKind kind, int index, IronBasis iron,
                                bool isError) const {
  HeadingMeaning meaning;
  meaning.kind = kind;
  meaning.index = index;
  meaning.iron = iron;
  meaning.isError = isError;
  return choice_.columnFor(meaning);
}

void Binder::bind(const TableColumn* column, Target target, int index,
                  bool ironAsFe2O3) {
  if (column == nullptr) return;
  ColumnBinding binding;
  binding.column = column->index;
  binding.target = target;
  binding.index = index;
  binding.ironAsFe2O3 = ironAsFe2O3;
  binding.unit = column->meaning.pressureUnit;
  bindings_.bindings.push_back(binding);
  bindings_.bound[column->index] = true;
  layout_.columns[column->index].read = true;
}

ColumnBindings bindColumns(const TableRow& header,
                           const std::vector<bool>& hidden,
                           const AnalysisOptions& options, TableLayout& layout,
                           thermometry::NoteList& notes) {
  describeColumns(header, options.subject, layout);
  for (TableColumn& column : layout.columns) {
    column.hidden = column.index < hidden.size() && hidden[column.index];
  }
  // Columns the user named: the key that pairs the minerals, a pressure.
  std::size_t pairColumn = layout.columns.size();
  if (!options.pairColumn.empty()) {
    pairColumn =
        columnNamed(layout, options.pairColumn, "--pair-by", options.subject);
  }
  if (!options.pressureColumn.empty()) {
    choosePressureColumn(options.pressureColumn, layout);
  }
  ColumnBindings bindings;
  bindings.bound.assign(layout.columns.size(), false);
  const ColumnChoice choice(layout);
  noteUnreadColumns(layout, choice, pairColumn, notes);
  Binder binder(layout, choice, bindings);
  bindOxides(binder, options.subject, notes);
  bindTheRest(binder, pairColumn, bindings, layout, notes);
  return bindings;
}

}  // namespace tables
