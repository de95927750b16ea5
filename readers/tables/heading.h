// What a column heading of a table of analyses means. Headings are compared
// ignoring case, blanks and unit marks ("SiO2 (wt%)", "sio2 wt.%"), with the
// phase suffixes of the peer library Thermobar (Wieser et al. 2022):
// "SiO2_Amp", "CaO_Plag", "XAn", "P_kbar", "SiO2_Amp_err".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "readers/tables/table_row.h"

namespace tables {

enum class HeadingKind {
  ignored,              // `reason` says why
  analysisName,         // names the amphibole analysis
  amphiboleOxide,       // `index` is the engine's oxide slot (kSiO2..kK2O)
  amphiboleTotal,       // the analysis's own stated total
  plagioclaseOxide,     // `index` is a PlagioclaseOxide
  plagioclaseFraction,  // `index` is a PlagioclaseFraction
  plagioclaseName,      // names the plagioclase analysis
  pressure,             // in `pressureUnit`
  mineral,              // names the mineral of each row (Mineral, Phase)
};

// How a column gives iron.
enum class IronBasis {
  asGiven,       // FeO as FeO, Fe2O3 as Fe2O3
  totalAsFeO,    // FeOt, FeO*: all iron expressed as FeO
  totalAsFe2O3,  // Fe2O3t, Fe2O3*: all iron expressed as Fe2O3
};

// Plagioclase oxides, for its formula on 8 oxygens.
enum PlagioclaseOxide : int {
  kPlagSiO2,
  kPlagTiO2,
  kPlagAl2O3,
  kPlagFe2O3,
  kPlagFeO,
  kPlagMnO,
  kPlagMgO,
  kPlagCaO,
  kPlagNa2O,
  kPlagK2O,
  kPlagBaO,
  kPlagSrO,
  kPlagioclaseOxideCount
};

// Units of pressure columns.
enum class PressureUnit { kbar, megapascal, gigapascal, bar };

// A pressure in kbar, by one correctly rounded operation.
double pressureInKbar(double value, PressureUnit unit);

// Mole fractions of albite, anorthite and orthoclase.
enum PlagioclaseFraction : int { kXab, kXan, kXor, kPlagioclaseFractionCount };

struct HeadingMeaning {
  HeadingKind kind = HeadingKind::ignored;
  int index = 0;  // oxide slot, PlagioclaseOxide or PlagioclaseFraction
  IronBasis iron = IronBasis::asGiven;
  bool isError = false;     // a 1-sigma error column of that quantity
  bool phaseNamed = false;  // the heading names its phase (_Amp, _Plag)
  int namePriority = 0;     // name columns: lower is preferred
  PressureUnit pressureUnit = PressureUnit::kbar;
  std::string_view reason;  // ignored columns: why, for the note
};

// What a table is of: amphibole analyses (with their plagioclase beside
// them), or plagioclase analyses alone, whose oxides need no suffix.
enum class TableSubject { amphibole, plagioclase };

// Pure: the same heading always means the same. In a table of plagioclase,
// an oxide, total or name without a phase suffix is the plagioclase's, and
// amphibole columns are ignored.
HeadingMeaning classifyHeading(std::string_view heading,
                               TableSubject subject = TableSubject::amphibole);

// How a note names the quantity: "SiO2", "FeOt", "X(ab)", "CaO of
// plagioclase", "pressure", "1-sigma error of SiO2".
std::string quantityName(const HeadingMeaning& meaning);

// A header names at least this many amphibole oxides; rows above it are
// metadata that probe software writes.
inline constexpr int kMinHeaderOxides = 3;

// Cells that name amphibole oxides (total iron included, errors not).
int countAmphiboleOxideHeadings(const TableRow& row);
// A header names at least three oxides of its subject; a table of
// plagioclase may instead name its fractions (XAb, XAn).
bool isHeaderRow(const TableRow& row,
                 TableSubject subject = TableSubject::amphibole);
// The cells of a header that name its subject's oxides (and fractions, for
// plagioclase); 0 for a row that is no header.
int headerHeadingCount(const TableRow& row, TableSubject subject);

}  // namespace tables
