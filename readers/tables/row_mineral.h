// The mineral a row is an analysis of, in a table whose column "Mineral"
// or "Phase" names it: probe software exports every spot of a run in one
// table, amphibole and plagioclase interleaved with the other minerals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/tables/heading.h"

namespace tables {

enum class RowMineral { amphibole, plagioclase, other };

// What a Mineral cell names, case and blanks ignored: Amp, Amph, Hbl, Hb,
// amphibole, hornblende (and the calcic amphiboles' species names) are
// amphibole; Plag, Pl, Fsp, plagioclase, feldspar (and the plagioclase
// series' names) plagioclase; anything else, an empty cell too, another
// mineral.
RowMineral mineralNamed(std::string_view cell);

// True when a row of that mineral is an analysis of the table's subject.
bool isSubject(RowMineral mineral, TableSubject subject);

// How the rows of a table split by mineral, with the first few names of
// the other minerals as written, for a note and for --check.
class MineralSplit {
 public:
  void count(RowMineral mineral, std::string_view cell);
  long rows(RowMineral mineral) const {
    return rows_[static_cast<int>(mineral)];
  }
  // "Bt, Ilm, (empty), ...": the other minerals' names.
  std::string otherNames() const;
  // "20 amphibole, 20 plagioclase, 3 other (Bt, Ilm)".
  std::string describe() const;

 private:
  static constexpr std::size_t kNamesKept = 5;
  long rows_[3] = {0, 0, 0};
  std::vector<std::string> names_;  // distinct, at most kNamesKept
  bool namesCut_ = false;           // more names than those kept
};

}  // namespace tables
