// The oxides of both minerals, with one choice of how iron is given: FeO and
// Fe2O3 as given when both are, otherwise a total-iron column as all iron
// in FeO, which the engine's ferric-iron estimate then splits.
#include <charconv>
#include <string>

#include "base/notes.h"
#include "base/oxides.h"
#include "base/shortest_text.h"
#include "readers/tables/column_binding.h"
#include "readers/tables/column_notes.h"

namespace tables {

namespace {

// Where each mineral's oxides are read to, and which of them are iron.
struct MineralOxides {
  HeadingKind kind;
  Target value;
  Target error;
  int first;
  int last;
  int feo;
  int fe2o3;
};

constexpr MineralOxides kAmphibole = {
    HeadingKind::amphiboleOxide, Target::amphiboleWt, Target::amphiboleWtError,
    thermometry::kSiO2,          thermometry::kK2O,   thermometry::kFeO,
    thermometry::kFe2O3};
constexpr MineralOxides kPlagioclase = {HeadingKind::plagioclaseOxide,
                                        Target::plagioclaseWt,
                                        Target::plagioclaseWtError,
                                        kPlagSiO2,
                                        kPlagioclaseOxideCount - 1,
                                        kPlagFeO,
                                        kPlagFe2O3};

// The iron columns of a mineral, and the one choice made among them.
struct IronChoice {
  const TableColumn* feo = nullptr;
  const TableColumn* fe2o3 = nullptr;
  const TableColumn* feoTotal = nullptr;
  const TableColumn* fe2o3Total = nullptr;
  const TableColumn* source = nullptr;  // a total-iron column read, or null
  IronBasis basis = IronBasis::asGiven;
};

// FeO and Fe2O3 both given are used as given; otherwise a total-iron
// column, if any, gives all iron as FeO.
IronChoice chooseIron(const Binder& binder, const MineralOxides& mineral) {
  IronChoice iron;
  iron.feo = binder.find(mineral.kind, mineral.feo);
  iron.fe2o3 = binder.find(mineral.kind, mineral.fe2o3);
  iron.feoTotal = binder.find(mineral.kind, mineral.feo, IronBasis::totalAsFeO);
  iron.fe2o3Total =
      binder.find(mineral.kind, mineral.fe2o3, IronBasis::totalAsFe2O3);
  if (iron.feo && iron.fe2o3) return iron;
  if (iron.feoTotal) {
    iron.source = iron.feoTotal;
    iron.basis = IronBasis::totalAsFeO;
  } else if (iron.fe2o3Total) {
    iron.source = iron.fe2o3Total;
    iron.basis = IronBasis::totalAsFe2O3;
  }
  return iron;
}

void bindMineral(Binder& binder, const MineralOxides& mineral,
                 const IronChoice& iron) {
  for (int index = mineral.first; index <= mineral.last; ++index) {
    const bool isIron = index == mineral.feo || index == mineral.fe2o3;
    if (isIron && iron.source != nullptr) {
      if (index != mineral.feo) continue;  // Fe2O3 stays 0
      const bool convert = iron.basis == IronBasis::totalAsFe2O3;
      const int given = convert ? mineral.fe2o3 : mineral.feo;
      binder.bind(iron.source, mineral.value, mineral.feo, convert);
      binder.bind(binder.find(mineral.kind, given, iron.basis, true),
                  mineral.error, mineral.feo, convert);
      continue;
    }
    binder.bind(binder.find(mineral.kind, index), mineral.value, index);
    binder.bind(binder.find(mineral.kind, index, IronBasis::asGiven, true),
                mineral.error, index);
  }
}

// Iron columns left out by the choice, and error columns whose oxide is
// not read.
void noteLeftOut(const Binder& binder, const MineralOxides& mineral,
                 const IronChoice& iron, thermometry::NoteList& notes) {
  const TableLayout& layout = binder.layout();
  const TableColumn* ironColumns[] = {iron.feo, iron.fe2o3, iron.feoTotal,
                                      iron.fe2o3Total};
  for (const TableColumn* column : ironColumns) {
    if (column == nullptr || column->read) continue;
    noteColumn(layout, column->index,
               iron.source == nullptr
                   ? "not used, FeO and Fe2O3 are given"
                   : "not used, total iron is read from " +
                         iron.source->heading + " (column " +
                         columnLetters(iron.source->index) + ")",
               notes);
  }
  for (const TableColumn& column : layout.columns) {
    if (column.meaning.kind == mineral.kind && column.meaning.isError &&
        !column.read &&
        binder.find(column.meaning.kind, column.meaning.index,
                    column.meaning.iron, true) == &column) {
      noteColumn(layout, column.index, "not used, its oxide column is not read",
                 notes);
    }
  }
}

std::string fixed(double value, int decimals) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  return std::string(text, end);
}

// What the engine will assume about the amphibole's iron and its oxides
// that no column gives.
void noteAmphiboleAssumptions(const Binder& binder, const IronChoice& iron,
                              thermometry::NoteList& notes) {
  const TableLayout& layout = binder.layout();
  if (iron.basis == IronBasis::totalAsFeO) {
    noteColumn(layout, iron.source->index,
               "total iron as FeO; Fe2O3 is taken as 0 and ferric iron is "
               "estimated from the formula",
               notes);
  } else if (iron.basis == IronBasis::totalAsFe2O3) {
    thermometry::OxideTable table;
    thermometry::initOxideTable(table);
    noteColumn(layout, iron.source->index,
               "total iron as Fe2O3, read as FeO = Fe2O3t x " +
                   fixed(feoPerFe2O3(), 6) + " (2 x " +
                   thermometry::shortestText(
                       table.molecularWeight[thermometry::kFeO]) +
                   " / " +
                   thermometry::shortestText(
                       table.molecularWeight[thermometry::kFe2O3]) +
                   " g/mol); Fe2O3 is taken as 0 and ferric iron is "
                   "estimated from the formula",
               notes);
  }
  for (int slot = thermometry::kSiO2; slot <= thermometry::kK2O; ++slot) {
    if (layout.reads(HeadingKind::amphiboleOxide, slot)) continue;
    // Total iron fills FeO (and leaves Fe2O3 0) whichever oxide it is
    // given as.
    if ((slot == thermometry::kFe2O3 || slot == thermometry::kFeO) &&
        iron.source != nullptr) {
      continue;
    }
    HeadingMeaning absent;
    absent.kind = HeadingKind::amphiboleOxide;
    absent.index = slot;
    if (slot == thermometry::kFe2O3 && iron.feo != nullptr) {
      notes.addFileNote(
          "no column for Fe2O3: FeO is taken as total iron "
          "and ferric iron is estimated from the formula",
          layout.headerRow);
    } else {
      notes.addFileNote(
          "no column for " + quantityName(absent) + ": taken as 0 in every row",
          layout.headerRow);
    }
  }
}

}  // namespace

double feoPerFe2O3() {
  static const double factor = [] {
    thermometry::OxideTable table;
    thermometry::initOxideTable(table);
    return 2.0 * table.molecularWeight[thermometry::kFeO] /
           table.molecularWeight[thermometry::kFe2O3];
  }();
  return factor;
}

void bindOxides(Binder& binder, TableSubject subject,
                thermometry::NoteList& notes) {
  for (const MineralOxides* mineral : {&kAmphibole, &kPlagioclase}) {
    const IronChoice iron = chooseIron(binder, *mineral);
    bindMineral(binder, *mineral, iron);
    noteLeftOut(binder, *mineral, iron, notes);
    // A plagioclase table names no amphibole oxides, and need not.
    if (mineral == &kAmphibole && subject == TableSubject::amphibole) {
      noteAmphiboleAssumptions(binder, iron, notes);
    }
  }
}

}  // namespace tables
