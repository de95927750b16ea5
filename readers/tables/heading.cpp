// Heading recognition: a heading is cut into words at blanks, brackets and
// underscores, unit marks are dropped, an error suffix and a phase suffix
// are taken off the end, and the rest is looked up in the tables below and
// in the words both readers share (total iron, columns that are no oxide).
#include "readers/tables/heading.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/oxides.h"
#include "readers/common/vocabulary.h"

namespace tables {

namespace {

using thermometry::NotAnOxide;
using thermometry::TotalIron;

struct OxideWord {
  std::string_view word;
  int index;
};

// The engine's eleven oxides, for amphibole.
constexpr OxideWord kAmphiboleOxides[] = {
    {"sio2", thermometry::kSiO2},   {"tio2", thermometry::kTiO2},
    {"al2o3", thermometry::kAl2O3}, {"cr2o3", thermometry::kCr2O3},
    {"fe2o3", thermometry::kFe2O3}, {"feo", thermometry::kFeO},
    {"mno", thermometry::kMnO},     {"mgo", thermometry::kMgO},
    {"cao", thermometry::kCaO},     {"na2o", thermometry::kNa2O},
    {"k2o", thermometry::kK2O},
};

constexpr OxideWord kPlagioclaseOxides[] = {
    {"sio2", kPlagSiO2},   {"tio2", kPlagTiO2}, {"al2o3", kPlagAl2O3},
    {"fe2o3", kPlagFe2O3}, {"feo", kPlagFeO},   {"mno", kPlagMnO},
    {"mgo", kPlagMgO},     {"cao", kPlagCaO},   {"na2o", kPlagNa2O},
    {"k2o", kPlagK2O},     {"bao", kPlagBaO},   {"sro", kPlagSrO},
};

constexpr std::string_view kPlagioclaseOxideNames[] = {
    "SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO", "MnO",
    "MgO",  "CaO",  "Na2O",  "K2O",   "BaO", "SrO"};

// The column that names each row's mineral, in probe exports of every
// spot of a run.
constexpr std::string_view kMineralWords[] = {
    "mineral", "minerals", "min", "phase", "mineralname", "phasename"};

// Name columns, most telling first.
constexpr std::string_view kNameWords[] = {
    "samplename", "sample", "sampleid", "name", "label", "comment", "point"};

struct FractionWord {
  std::string_view word;
  PlagioclaseFraction fraction;
  bool needsPlagioclaseSuffix;  // "An_Plag" is a fraction, a bare "An" is not
};
constexpr FractionWord kFractionWords[] = {
    {"xab", kXab, false}, {"xan", kXan, false}, {"xor", kXor, false},
    {"ab", kXab, true},   {"an", kXan, true},   {"or", kXor, true},
};

struct PressureWord {
  std::string_view word;
  PressureUnit unit;
};
constexpr PressureWord kPressureWords[] = {
    {"pkbar", PressureUnit::kbar},
    {"pkb", PressureUnit::kbar},
    {"pressurekbar", PressureUnit::kbar},
    {"pressurekb", PressureUnit::kbar},
    {"pmpa", PressureUnit::megapascal},
    {"pressurempa", PressureUnit::megapascal},
    {"pgpa", PressureUnit::gigapascal},
    {"pressuregpa", PressureUnit::gigapascal},
    {"pbar", PressureUnit::bar},
    {"pressurebar", PressureUnit::bar},
};

enum class Phase { none, amphibole, plagioclase, other };

struct PhaseWord {
  std::string_view word;
  Phase phase;
  std::string_view reason;  // for other minerals
};
constexpr PhaseWord kPhaseWords[] = {
    {"amp", Phase::amphibole, {}},
    {"amph", Phase::amphibole, {}},
    {"hbl", Phase::amphibole, {}},
    {"hb", Phase::amphibole, {}},
    {"plag", Phase::plagioclase, {}},
    {"pl", Phase::plagioclase, {}},
    {"plg", Phase::plagioclase, {}},
    {"liq", Phase::other, "a column of the melt (liquid)"},
    {"melt", Phase::other, "a column of the melt (liquid)"},
    {"glass", Phase::other, "a column of glass"},
    {"cpx", Phase::other, "a column of clinopyroxene"},
    {"opx", Phase::other, "a column of orthopyroxene"},
    {"px", Phase::other, "a column of pyroxene"},
    {"ol", Phase::other, "a column of olivine"},
    {"sp", Phase::other, "a column of spinel"},
    {"spl", Phase::other, "a column of spinel"},
    {"bt", Phase::other, "a column of biotite"},
    {"bio", Phase::other, "a column of biotite"},
    {"kspar", Phase::other, "a column of alkali feldspar"},
    {"ksp", Phase::other, "a column of alkali feldspar"},
    {"kfs", Phase::other, "a column of alkali feldspar"},
    {"gt", Phase::other, "a column of garnet"},
    {"grt", Phase::other, "a column of garnet"},
    {"mt", Phase::other, "a column of magnetite"},
    {"mag", Phase::other, "a column of magnetite"},
    {"ilm", Phase::other, "a column of ilmenite"},
    {"ap", Phase::other, "a column of apatite"},
    {"ms", Phase::other, "a column of muscovite"},
    {"chl", Phase::other, "a column of chlorite"},
    {"ep", Phase::other, "a column of epidote"},
    {"ttn", Phase::other, "a column of titanite"},
    {"qz", Phase::other, "a column of quartz"},
    {"qtz", Phase::other, "a column of quartz"},
};

constexpr std::string_view kErrorWords[] = {"err",    "error", "sd",    "sigma",
                                            "1sigma", "1s",    "stdev", "std"};
constexpr std::string_view kTemperatureWords[] = {
    "t", "tc", "tk", "temp", "temperature", "t°c", "tdegc", "t°k"};
constexpr std::string_view kAmbiguousFractionWords[] = {"ab", "an", "or"};

constexpr std::string_view kReasonUnknown = "an unknown heading";
constexpr std::string_view kReasonEmpty = "no heading";
constexpr std::string_view kReasonUnusedOxide =
    "an oxide the calculation does not use";

template <typename Table>
bool contains(const Table& table, std::string_view word) {
  return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

struct Words {
  std::vector<std::string> words;
  bool ppm = false;
  bool molePercent = false;
};

// Lower-case words of the heading, unit marks ("wt%", "wt", "%") dropped.
Words splitHeading(std::string_view heading) {
  Words result;
  std::string word;
  auto endWord = [&] {
    while (!word.empty() && word.back() == '%') word.pop_back();
    if (word == "ppm") result.ppm = true;
    if (word == "mol") result.molePercent = true;
    if (!word.empty() && word != "wt" && word != "ppm" && word != "mol" &&
        word != "mass") {
      result.words.push_back(word);
    }
    word.clear();
  };
  for (std::size_t i = 0; i < heading.size(); ++i) {
    char c = heading[i];
    // A no-break space (UTF-8 C2 A0) separates words like a blank.
    if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < heading.size() &&
        static_cast<unsigned char>(heading[i + 1]) == 0xA0) {
      endWord();
      ++i;
      continue;
    }
    if (thermometry::isHeadingSeparator(c)) {
      endWord();
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "wt%" and "%" close a word: "SiO2%" is SiO2.
    if (c == '%') {
      word.push_back(c);
      endWord();
      continue;
    }
    word.push_back(c);
  }
  endWord();
  return result;
}

const PhaseWord* findPhase(std::string_view word) {
  for (const PhaseWord& entry : kPhaseWords) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

template <typename Table>
auto findWord(const Table& table, std::string_view word)
    -> decltype(&*std::begin(table)) {
  for (const auto& entry : table) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

HeadingMeaning ignored(std::string_view reason) {
  HeadingMeaning meaning;
  meaning.reason = reason;
  return meaning;
}

struct FoundOxide {
  int index;
  IronBasis iron;
};

// The oxide that `base` names among `oxides` (whose FeO and Fe2O3 are
// `feo` and `fe2o3`), total iron included.
template <typename Table>
std::optional<FoundOxide> findOxide(const Table& oxides, int feo, int fe2o3,
                                    std::string_view base) {
  if (const OxideWord* oxide = findWord(oxides, base)) {
    return FoundOxide{oxide->index, IronBasis::asGiven};
  }
  if (const auto iron = thermometry::totalIronNamed(base)) {
    switch (*iron) {
      case TotalIron::asFeO:
        return FoundOxide{feo, IronBasis::totalAsFeO};
      case TotalIron::asFe2O3:
        return FoundOxide{fe2o3, IronBasis::totalAsFe2O3};
      case TotalIron::unstated:
        break;  // not read: as FeO, as Fe2O3, or as the element?
    }
  }
  return std::nullopt;
}

std::optional<FoundOxide> findAmphiboleOxide(std::string_view base) {
  return findOxide(kAmphiboleOxides, thermometry::kFeO, thermometry::kFe2O3,
                   base);
}

std::optional<FoundOxide> findPlagioclaseOxide(std::string_view base) {
  return findOxide(kPlagioclaseOxides, kPlagFeO, kPlagFe2O3, base);
}

// What the end of a heading says: an error column, a phase.
struct Suffixes {
  bool isError = false;
  Phase phase = Phase::none;
  std::string_view otherPhaseReason;
};

// Takes the error and phase suffixes off the end of `words`, in either
// order: "SiO2_Amp_err" and "SiO2_err_Amp" alike.
Suffixes takeSuffixes(std::vector<std::string>& words) {
  Suffixes suffixes;
  for (int pass = 0; pass < 2 && words.size() > 1; ++pass) {
    if (!suffixes.isError && contains(kErrorWords, words.back())) {
      suffixes.isError = true;
      words.pop_back();
    } else if (const PhaseWord* found = findPhase(words.back());
               suffixes.phase == Phase::none && found != nullptr) {
      suffixes.phase = found->phase;
      suffixes.otherPhaseReason = found->reason;
      words.pop_back();
    }
  }
  return suffixes;
}

// A quantity that is read: an oxide of the phase, a plagioclase fraction, a
// pressure. `meaning` carries the suffixes' error and phase flags.
std::optional<HeadingMeaning> readQuantity(std::string_view base, Phase phase,
                                           HeadingMeaning meaning) {
  if (phase != Phase::plagioclase) {
    if (const auto oxide = findAmphiboleOxide(base)) {
      meaning.kind = HeadingKind::amphiboleOxide;
      meaning.index = oxide->index;
      meaning.iron = oxide->iron;
      return meaning;
    }
  } else if (const auto oxide = findPlagioclaseOxide(base)) {
    meaning.kind = HeadingKind::plagioclaseOxide;
    meaning.index = oxide->index;
    meaning.iron = oxide->iron;
    return meaning;
  }
  if (const FractionWord* fraction = findWord(kFractionWords, base);
      fraction != nullptr &&
      (!fraction->needsPlagioclaseSuffix || phase == Phase::plagioclase)) {
    meaning.kind = HeadingKind::plagioclaseFraction;
    meaning.index = fraction->fraction;
    return meaning;
  }
  if (const PressureWord* pressure = findWord(kPressureWords, base)) {
    meaning.kind = HeadingKind::pressure;
    meaning.pressureUnit = pressure->unit;
    return meaning;
  }
  return std::nullopt;
}

// A heading that names no quantity read: a name, the stated total, or a
// column ignored for a reason the user can act on.
HeadingMeaning otherMeaning(std::string_view base, Phase phase,
                            HeadingMeaning meaning) {
  if (contains(kMineralWords, base) && !meaning.isError) {
    meaning.kind = HeadingKind::mineral;
    meaning.phaseNamed = false;
    return meaning;
  }
  const auto name =
      std::find(std::begin(kNameWords), std::end(kNameWords), base);
  if (name != std::end(kNameWords)) {
    meaning.kind = phase == Phase::plagioclase ? HeadingKind::plagioclaseName
                                               : HeadingKind::analysisName;
    meaning.namePriority = static_cast<int>(name - std::begin(kNameWords));
    return meaning;
  }
  if (const auto kind = thermometry::notAnOxideNamed(base)) {
    switch (*kind) {
      case NotAnOxide::total:
        if (phase == Phase::plagioclase) {
          return ignored("a total of plagioclase");
        }
        meaning.kind = HeadingKind::amphiboleTotal;
        return meaning;
      case NotAnOxide::volatile_:
        return ignored(
            "a volatile or halogen: the formula is calculated on 23 "
            "anhydrous oxygens");
      case NotAnOxide::otherOxide:
        return ignored(kReasonUnusedOxide);
      case NotAnOxide::lossOnIgnition:
      case NotAnOxide::rowLabel:
        break;  // named in a table's note as an unknown heading
    }
  }
  if (findAmphiboleOxide(base)) return ignored(kReasonUnusedOxide);
  if (contains(kTemperatureWords, base)) {
    return ignored("a temperature: temperatures are calculated, not read");
  }
  if (base == "p" || base == "pressure") {
    return ignored(
        "a pressure without its unit: name it P_kbar, P_MPa or P_GPa");
  }
  if (contains(kAmbiguousFractionWords, base)) {
    return ignored(
        "a fraction or a percentage? Name a fraction XAb, XAn or XOr");
  }
  return ignored(kReasonUnknown);
}

}  // namespace

double pressureInKbar(double value, PressureUnit unit) {
  // 1 kbar = 100 MPa = 0.1 GPa = 1000 bar.
  switch (unit) {
    case PressureUnit::megapascal:
      return value / 100.0;
    case PressureUnit::gigapascal:
      return value * 10.0;
    case PressureUnit::bar:
      return value / 1000.0;
    case PressureUnit::kbar:
      break;
  }
  return value;
}

HeadingMeaning classifyHeading(std::string_view heading, TableSubject subject) {
  Words split = splitHeading(heading);
  std::vector<std::string>& words = split.words;
  if (words.empty()) return ignored(kReasonEmpty);

  Suffixes suffixes = takeSuffixes(words);
  std::string base;
  for (const std::string& word : words) base += word;

  if (subject == TableSubject::plagioclase) {
    if (suffixes.phase == Phase::amphibole) {
      return ignored("an amphibole column in a table of plagioclase");
    }
    if (suffixes.phase == Phase::none) suffixes.phase = Phase::plagioclase;
  }
  if (suffixes.phase == Phase::other) return ignored(suffixes.otherPhaseReason);
  if (split.ppm) return ignored("in ppm, not wt%");
  if (split.molePercent) {
    return ignored("mole percent: give plagioclase as fractions XAb, XAn, XOr");
  }

  HeadingMeaning meaning;
  meaning.isError = suffixes.isError;
  meaning.phaseNamed = suffixes.phase != Phase::none;
  if (auto quantity = readQuantity(base, suffixes.phase, meaning)) {
    return *quantity;
  }
  if (suffixes.isError) {
    return ignored("an error column of a quantity that is not read");
  }
  return otherMeaning(base, suffixes.phase, meaning);
}

std::string quantityName(const HeadingMeaning& meaning) {
  std::string name;
  switch (meaning.kind) {
    case HeadingKind::ignored:
      return "an ignored column";
    case HeadingKind::analysisName:
      return "the analysis name";
    case HeadingKind::plagioclaseName:
      return "the plagioclase name";
    case HeadingKind::amphiboleTotal:
      return "the total";
    case HeadingKind::amphiboleOxide:
      name = thermometry::kOxideNames[meaning.index];
      if (meaning.iron != IronBasis::asGiven) name += "t";
      break;
    case HeadingKind::plagioclaseOxide:
      name = kPlagioclaseOxideNames[meaning.index];
      if (meaning.iron != IronBasis::asGiven) name += "t";
      name += " of plagioclase";
      break;
    case HeadingKind::plagioclaseFraction:
      name = meaning.index == kXab   ? "X(ab)"
             : meaning.index == kXan ? "X(an)"
                                     : "X(or)";
      break;
    case HeadingKind::pressure:
      name = "the pressure";
      break;
    case HeadingKind::mineral:
      return "the mineral of each row";
  }
  return meaning.isError ? "the 1-sigma error of " + name : name;
}

bool isHeaderRow(const TableRow& row, TableSubject subject) {
  return headerHeadingCount(row, subject) > 0;
}

int headerHeadingCount(const TableRow& row, TableSubject subject) {
  if (subject == TableSubject::amphibole) {
    const int oxides = countAmphiboleOxideHeadings(row);
    return oxides >= kMinHeaderOxides ? oxides : 0;
  }
  int oxides = 0;
  int fractions = 0;
  for (std::size_t column = 0; column < row.size(); ++column) {
    const HeadingMeaning meaning = classifyHeading(row.cell(column), subject);
    if (meaning.isError) continue;
    oxides += meaning.kind == HeadingKind::plagioclaseOxide;
    fractions += meaning.kind == HeadingKind::plagioclaseFraction;
  }
  return oxides >= kMinHeaderOxides || fractions > 0 ? oxides + fractions : 0;
}

int countAmphiboleOxideHeadings(const TableRow& row) {
  int count = 0;
  for (std::size_t column = 0; column < row.size(); ++column) {
    const HeadingMeaning meaning = classifyHeading(row.cell(column));
    if (meaning.kind == HeadingKind::amphiboleOxide && !meaning.isError) {
      ++count;
    }
  }
  return count;
}

}  // namespace tables
