// One analysis as read, by every reader: the name, the oxide weight
// percentages, the plagioclase beside it, and what a table may add.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "base/oxides.h"

namespace thermometry {

// Longest sample name kept from a name line [bytes].
inline constexpr std::size_t kMaxNameLength = 70;

// Where a sample's plagioclase composition comes from.
enum class PlagioclaseSource {
  kAlbiteOnly,  // X(ab) alone; X(an) taken as 1 - X(ab)
  kGiven,       // X(an) given as a fraction
  kOxides,      // X(ab), X(an), X(or) recalculated from the analysis
};

struct SampleRecord {
  SampleRecord() {
    name.reserve(kMaxNameLength);
    notes.reserve(kNotesReserve);
  }
  static constexpr std::size_t kNotesReserve = 256;

  std::string name;        // at most 70 bytes, leading blanks removed
  SlotArray<double> wt{};  // oxide weight percentages [wt%]
  double xab = 0.0;        // albite fraction of the coexisting plagioclase

  // Measured plagioclase, from a table: X(an) and X(or) (NaN when not
  // known) and where they come from. The text format gives X(ab) alone.
  PlagioclaseSource plagioclase = PlagioclaseSource::kAlbiteOnly;
  double xan = std::numeric_limits<double>::quiet_NaN();
  double xOr = std::numeric_limits<double>::quiet_NaN();
  // The analysis's own pressure [kbar], from a table; NaN when none.
  double pressure = std::numeric_limits<double>::quiet_NaN();
  // Its own 1-sigma errors from a table's error columns, absolute, by oxide
  // slot, then X(ab) (12) and X(an) (13); NaN where none is given.
  std::array<double, kOxideCount + 3> errorColumn = [] {
    std::array<double, kOxideCount + 3> none;
    none.fill(std::numeric_limits<double>::quiet_NaN());
    return none;
  }();

  // Beside the calculation: what the reader saw.
  double oxideTotal = 0.0;  // sum of the eleven wt% as read [wt%]
  long line = 0;            // where its numbers start, once a note needs it
  std::string notes;        // this sample's notes, "; " between them
};

}  // namespace thermometry
