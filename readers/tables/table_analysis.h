// One analysis as a table gives it: the amphibole in the engine's oxide
// slots, with what the table says about its plagioclase, pressure and
// errors. A plain value, reused from row to row.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/oxides.h"
#include "readers/tables/heading.h"

namespace tables {

using Measured = std::optional<double>;

struct TableAnalysis {
  long row = 0;      // as the spreadsheet numbers it
  std::string name;  // the name column's text, or "row 12"

  // Amphibole [wt%] in slots kSiO2..kK2O (1..11); the other slots stay 0.
  // An oxide without a column, and a cell empty or below detection, is 0.
  // Total iron is FeO with Fe2O3 0, so the engine estimates ferric iron.
  thermometry::SlotArray<double> wt{};
  thermometry::SlotArray<Measured> wtError{};  // 1 sigma [wt%]
  Measured statedTotal;                        // the table's own total

  // Plagioclase beside it: mole fractions (kXab, kXan, kXor) where given,
  // and its oxides [wt%] (PlagioclaseOxide) where the row has any.
  std::array<Measured, kPlagioclaseFractionCount> fraction{};
  std::array<Measured, kPlagioclaseFractionCount> fractionError{};
  std::array<Measured, kPlagioclaseOxideCount> plagioclaseWt{};
  std::array<Measured, kPlagioclaseOxideCount> plagioclaseWtError{};
  std::string plagioclaseName;

  Measured pressureKbar;
  Measured pressureErrorKbar;

  std::string pairKey;  // the text of the pairing column, when asked for

  bool hasPlagioclaseOxides() const {
    for (const Measured& value : plagioclaseWt) {
      if (value) return true;
    }
    return false;
  }
};

}  // namespace tables
