// Mineral names as probe software and people write them.
#include "readers/tables/row_mineral.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/notes.h"

namespace tables {

namespace {

// Lower case, blanks and hyphens dropped: "Mg-Hbl" is "mghbl".
std::string folded(std::string_view cell) {
  std::string text;
  for (char c : cell) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    text.push_back(c);
  }
  return text;
}

// Calcic amphibole by its abbreviations (Whitney & Evans 2010 write Amp
// and Hbl) and species (Hawthorne et al. 2012).
constexpr std::string_view kAmphiboleWords[] = {"amp",
                                                "amph",
                                                "amphibole",
                                                "amphiboles",
                                                "hbl",
                                                "hb",
                                                "hbd",
                                                "hornblende",
                                                "mghbl",
                                                "mhb",
                                                "pargasite",
                                                "edenite",
                                                "kaersutite",
                                                "hastingsite",
                                                "tschermakite",
                                                "actinolite",
                                                "tremolite",
                                                "magnesiohornblende",
                                                "ferrohornblende",
                                                "magnesiohastingsite"};
// Plagioclase by its abbreviations and the names of the series (Deer,
// Howie & Zussman 1992). Feldspar in a hornblende-plagioclase table is
// the plagioclase.
constexpr std::string_view kPlagioclaseWords[] = {
    "plag",     "pl",          "plg",       "plagioclase",
    "fsp",      "feldspar",    "albite",    "oligoclase",
    "andesine", "labradorite", "bytownite", "anorthite"};

template <typename Table>
bool contains(const Table& table, std::string_view word) {
  return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

}  // namespace

RowMineral mineralNamed(std::string_view cell) {
  const std::string word = folded(cell);
  if (contains(kAmphiboleWords, word)) return RowMineral::amphibole;
  if (contains(kPlagioclaseWords, word)) return RowMineral::plagioclase;
  return RowMineral::other;
}

bool isSubject(RowMineral mineral, TableSubject subject) {
  return subject == TableSubject::amphibole
             ? mineral == RowMineral::amphibole
             : mineral == RowMineral::plagioclase;
}

void MineralSplit::count(RowMineral mineral, std::string_view cell) {
  ++rows_[static_cast<int>(mineral)];
  if (mineral != RowMineral::other) return;
  const std::string name = cell.empty() ? "(empty)" : std::string(cell);
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return;
  // Names beyond the first few are not kept: memory stays flat.
  if (names_.size() < kNamesKept) {
    names_.push_back(name);
  } else {
    namesCut_ = true;
  }
}

std::string MineralSplit::otherNames() const {
  std::string text;
  for (const std::string& name : names_) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  if (namesCut_) text += ", ...";
  return text;
}

std::string MineralSplit::describe() const {
  using thermometry::groupedCount;
  std::string text =
      groupedCount(rows(RowMineral::amphibole)) + " amphibole, " +
      groupedCount(rows(RowMineral::plagioclase)) + " plagioclase, " +
      groupedCount(rows(RowMineral::other)) + " other";
  if (rows(RowMineral::other) > 0) text += " (" + otherNames() + ")";
  return text;
}

}  // namespace tables
