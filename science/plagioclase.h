// The plagioclase beside the hornblende: its formula on 8 oxygens and its
// anorthite, albite and orthoclase fractions, from an electron-microprobe
// analysis.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace thermometry {

// Oxides a plagioclase analysis may give; any may be 0 (not analysed).
// Total iron goes in FeO (as FeO) or Fe2O3 (as Fe2O3), as the analysis
// reports it.
enum class PlagioclaseOxide : std::size_t {
  kSiO2,
  kTiO2,
  kAl2O3,
  kFe2O3,
  kFeO,
  kMnO,
  kMgO,
  kCaO,
  kSrO,
  kBaO,
  kNa2O,
  kK2O,
};

inline constexpr std::size_t kPlagioclaseOxideCount = 12;

// Weight percentages, indexed by PlagioclaseOxide.
using PlagioclaseAnalysis = std::array<double, kPlagioclaseOxideCount>;

struct PlagioclaseComposition {
  // Cations per 8 oxygens, indexed by the PlagioclaseOxide of each cation.
  std::array<double, kPlagioclaseOxideCount> cations{};
  // Their sum: 5 for a stoichiometric feldspar; far from it, the analysis
  // is doubtful (a sum of 0 oxygens leaves everything NaN).
  double cationSum = 0.0;
  // Ca, Na and K over Ca + Na + K.
  double xAn = 0.0;
  double xAb = 0.0;
  double xOr = 0.0;
};

// Formula on 8 oxygens and end-member fractions of a plagioclase analysis
// [wt%].
PlagioclaseComposition plagioclaseFromOxides(
    const PlagioclaseAnalysis& analysis);

// The oxide's name as analyses spell it, e.g. "Na2O".
std::string_view plagioclaseOxideName(PlagioclaseOxide oxide);

}  // namespace thermometry
