// One analysis as every reader hands it over: the name, the oxide weight
// percentages and the X(ab) of the plagioclase beside it, as the text
// format gives them; and the parts a table may add (the plagioclase as
// analysed, the analysis's own pressure, its 1-sigma errors). Nothing after
// the reader knows which format it came from, and nothing rewrites it:
// recalculation and evaluation return their own records.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "base/oxides.h"

namespace thermometry {

// Longest sample name kept from a name line [bytes].
inline constexpr std::size_t kMaxNameLength = 70;

// Where a sample's X(an) comes from.
enum class PlagioclaseSource {
  kAlbiteOnly,  // X(ab) alone; X(an) taken as 1 - X(ab)
  kGiven,       // X(an) given as a fraction
  kOxides,      // X(ab), X(an), X(or) recalculated from the analysis
};

// What a 1-sigma error applies to: an oxide by its slot (kSiO2 .. kK2O), or
// the albite or anorthite fraction of the plagioclase.
using ErrorTarget = int;
inline constexpr ErrorTarget kErrorXab = kOxideCount + 1;
inline constexpr ErrorTarget kErrorXan = kOxideCount + 2;
inline constexpr ErrorTarget kLastErrorTarget = kErrorXan;

// Indexed by ErrorTarget; entry 0 is unused.
template <typename T>
using ErrorArray = std::array<T, kLastErrorTarget + 1>;

struct SampleRecord {
  SampleRecord() {
    name.reserve(kMaxNameLength);
    notes.reserve(kNotesReserve);
  }
  static constexpr std::size_t kNotesReserve = 256;

  std::string name;        // at most 70 bytes, leading blanks removed
  SlotArray<double> wt{};  // oxide weight percentages as read [wt%]
  double xab = 0.0;        // albite fraction of the coexisting plagioclase

  // The plagioclase as analysed: X(an) when measured (given, or from the
  // plagioclase's oxides), X(or) when known. Without a measured X(an) the
  // thermometers take 1 - X(ab) (anorthiteFraction).
  PlagioclaseSource plagioclase = PlagioclaseSource::kAlbiteOnly;
  std::optional<double> xan;
  std::optional<double> xOr;
  // The analysis's own pressure [kbar].
  std::optional<double> pressure;
  // Its own 1-sigma errors, absolute, in the unit of what they apply to.
  ErrorArray<std::optional<double>> sigma{};

  // Beside the calculation: what the reader saw.
  double oxideTotal = 0.0;  // sum of the eleven wt% as read [wt%]
  long line = 0;            // where its numbers start, once a note needs it
  std::string notes;        // this sample's notes, "; " between them
};

// The anorthite fraction the thermometers take: the measured X(an), or
// 1 - X(ab) (formed in double, as K(ed-ri) has always had it).
inline double anorthiteFraction(const SampleRecord& sample) {
  return sample.xan ? *sample.xan : 1 - sample.xab;
}

// Forgets what only a table gives, for a record reused by the text format.
inline void forgetTableParts(SampleRecord& sample) {
  sample.plagioclase = PlagioclaseSource::kAlbiteOnly;
  sample.xan.reset();
  sample.xOr.reset();
  sample.pressure.reset();
  sample.sigma.fill(std::nullopt);
}

}  // namespace thermometry
