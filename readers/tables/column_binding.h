// Which column fills which value of an analysis. The header is classified
// once into bindings, so that each data row then costs one pass over them;
// what is not read, and what the engine will assume instead, goes to the
// notes once.
#pragma once

#include <cstddef>
#include <vector>

#include "base/notes.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/cell_value.h"
#include "readers/tables/heading.h"
#include "readers/tables/row_mineral.h"
#include "readers/tables/table_row.h"

namespace tables {

// The value of an analysis a column fills.
enum class Target : unsigned char {
  amphiboleWt,
  amphiboleWtError,
  statedTotal,
  fraction,
  fractionError,
  plagioclaseWt,
  plagioclaseWtError,
  pressure,
  pressureError,
  name,
  plagioclaseName,
  pairKey,
  mineral,
};

struct ColumnBinding {
  std::size_t column = 0;
  Target target = Target::name;
  int index = 0;             // slot, PlagioclaseOxide or PlagioclaseFraction
  bool ironAsFe2O3 = false;  // total iron given as Fe2O3, read as FeO
  PressureUnit unit = PressureUnit::kbar;
  long notDetermined = 0;                   // cells taken as 0
  long notAnalysed = 0;                     // of them, marked not analysed
  CellKind kind = CellKind::notDetermined;  // this row's cell
  double value = 0.0;                       // this row's number
};

struct ColumnBindings {
  std::vector<ColumnBinding> bindings;
  std::vector<bool> bound;  // per column: a binding reads it
  MineralSplit minerals;    // rows by the mineral column, when there is one
};

// Gives every cell of the header row its meaning in `layout.columns`,
// chooses the one column that gives each value, binds it, and notes every
// column that is not read and every oxide that no column gives. Raises
// InOutError ("Invalid input") when a column the options name is missing.
// `hidden` says per column whether the sheet hides it: a visible column
// wins over a hidden one that gives the same value.
ColumnBindings bindColumns(const TableRow& header,
                           const std::vector<bool>& hidden,
                           const AnalysisOptions& options, TableLayout& layout,
                           thermometry::NoteList& notes);

// ------------------------------------------------- shared by the binding

// The column that gives each value: of those that give the same value, the
// one whose heading names its phase, then the more telling name, then the
// first.
class ColumnChoice {
 public:
  explicit ColumnChoice(const TableLayout& layout);
  // The column chosen for the value `meaning` gives; null when none does.
  const TableColumn* columnFor(const HeadingMeaning& meaning) const;

 private:
  const TableLayout& layout_;
  std::vector<std::size_t> chosen_;
};

// Binds chosen columns to the values they fill.
class Binder {
 public:
  Binder(TableLayout& layout, const ColumnChoice& choice,
         ColumnBindings& bindings)
      : layout_(layout), choice_(choice), bindings_(bindings) {}

  // The column chosen for a value of that kind, or null.
  const TableColumn* find(HeadingKind kind, int index,
                          IronBasis iron = IronBasis::asGiven,
                          bool isError = false) const;
  // Binds `column` (nothing when null) to fill `target`.
  void bind(const TableColumn* column, Target target, int index,
            bool ironAsFe2O3 = false);
  const TableLayout& layout() const { return layout_; }

 private:
  TableLayout& layout_;
  const ColumnChoice& choice_;
  ColumnBindings& bindings_;
};

// Binds the oxides of amphibole and of plagioclase, each with one choice
// of how iron is given, and notes what that choice leaves out and, for
// amphibole, what the engine will assume.
void bindOxides(Binder& binder, TableSubject subject,
                thermometry::NoteList& notes);

}  // namespace tables
