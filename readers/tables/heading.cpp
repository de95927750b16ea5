// Heading recognition: a heading is cut into words at blanks, brackets and
// underscores, unit marks are dropped, an error suffix and a phase suffix
// are taken off the end, and the rest is looked up in the tables below.
#include "readers/tables/heading.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/oxides.h"

namespace tables {

namespace {

using thermometry::OxideSlot;

struct OxideWord {
  std::string_view word;
  int index;
  IronBasis iron;
};

// The engine's eleven oxides, and total iron, for amphibole.
constexpr OxideWord kAmphiboleOxides[] = {
    {"sio2", thermometry::kSiO2, IronBasis::asGiven},
    {"tio2", thermometry::kTiO2, IronBasis::asGiven},
    {"al2o3", thermometry::kAl2O3, IronBasis::asGiven},
    {"cr2o3", thermometry::kCr2O3, IronBasis::asGiven},
    {"fe2o3", thermometry::kFe2O3, IronBasis::asGiven},
    {"feo", thermometry::kFeO, IronBasis::asGiven},
    {"mno", thermometry::kMnO, IronBasis::asGiven},
    {"mgo", thermometry::kMgO, IronBasis::asGiven},
    {"cao", thermometry::kCaO, IronBasis::asGiven},
    {"na2o", thermometry::kNa2O, IronBasis::asGiven},
    {"k2o", thermometry::kK2O, IronBasis::asGiven},
    {"feot", thermometry::kFeO, IronBasis::totalAsFeO},
    {"feo*", thermometry::kFeO, IronBasis::totalAsFeO},
    {"feotot", thermometry::kFeO, IronBasis::totalAsFeO},
    {"feototal", thermometry::kFeO, IronBasis::totalAsFeO},
    {"fe2o3t", thermometry::kFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3*", thermometry::kFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3tot", thermometry::kFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3total", thermometry::kFe2O3, IronBasis::totalAsFe2O3},
};

constexpr OxideWord kPlagioclaseOxides[] = {
    {"sio2", kPlagSiO2, IronBasis::asGiven},
    {"tio2", kPlagTiO2, IronBasis::asGiven},
    {"al2o3", kPlagAl2O3, IronBasis::asGiven},
    {"fe2o3", kPlagFe2O3, IronBasis::asGiven},
    {"feo", kPlagFeO, IronBasis::asGiven},
    {"mno", kPlagMnO, IronBasis::asGiven},
    {"mgo", kPlagMgO, IronBasis::asGiven},
    {"cao", kPlagCaO, IronBasis::asGiven},
    {"na2o", kPlagNa2O, IronBasis::asGiven},
    {"k2o", kPlagK2O, IronBasis::asGiven},
    {"bao", kPlagBaO, IronBasis::asGiven},
    {"sro", kPlagSrO, IronBasis::asGiven},
    {"feot", kPlagFeO, IronBasis::totalAsFeO},
    {"feo*", kPlagFeO, IronBasis::totalAsFeO},
    {"feotot", kPlagFeO, IronBasis::totalAsFeO},
    {"feototal", kPlagFeO, IronBasis::totalAsFeO},
    {"fe2o3t", kPlagFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3*", kPlagFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3tot", kPlagFe2O3, IronBasis::totalAsFe2O3},
    {"fe2o3total", kPlagFe2O3, IronBasis::totalAsFe2O3},
};

constexpr std::string_view kPlagioclaseOxideNames[] = {
    "SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO", "MnO",
    "MgO",  "CaO",  "Na2O",  "K2O",   "BaO", "SrO"};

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
constexpr std::string_view kTotalWords[] = {"total", "totals", "sum",
                                            "oxidetotal", "totaloxides"};
constexpr std::string_view kVolatileWords[] = {
    "f",   "cl",   "h2o",   "h2o+",   "h2o*", "oh",   "co2",
    "o=f", "o=cl", "o=fcl", "o=f+cl", "f=o",  "cl=o", "s"};
constexpr std::string_view kOtherOxideWords[] = {
    "bao",  "sro",  "nio",  "zno",   "p2o5",  "v2o3",  "v2o5",  "so3",
    "li2o", "zro2", "coo",  "sc2o3", "nb2o5", "y2o3",  "la2o3", "ce2o3",
    "pbo",  "cuo",  "b2o3", "rb2o",  "cs2o",  "tho2",  "uo2",   "nd2o3",
    "sno2", "wo3",  "hfo2", "ta2o5", "ga2o3", "pr2o3", "sm2o3", "nio2"};
constexpr std::string_view kTemperatureWords[] = {
    "t", "tc", "tk", "temp", "temperature", "t°c", "tdegc", "t°k"};
constexpr std::string_view kAmbiguousFractionWords[] = {"ab", "an", "or"};

constexpr std::string_view kReasonUnknown = "an unknown heading";
constexpr std::string_view kReasonEmpty = "no heading";

template <typename Table>
bool contains(const Table& table, std::string_view word) {
  return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

bool isSeparator(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '_':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '-':
    case '/':
    case ':':
    case ',':
    case ';':
    case '.':
    case '"':
      return true;
    default:
      return false;
  }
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
    if (isSeparator(c)) {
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

  bool isError = false;
  Phase phase = Phase::none;
  std::string_view otherPhaseReason;
  // Suffixes from the end: "SiO2_Amp_err" and "SiO2_err_Amp" alike.
  for (int pass = 0; pass < 2 && words.size() > 1; ++pass) {
    if (!isError && contains(kErrorWords, words.back())) {
      isError = true;
      words.pop_back();
    } else if (const PhaseWord* found = findPhase(words.back());
               phase == Phase::none && found != nullptr) {
      phase = found->phase;
      otherPhaseReason = found->reason;
      words.pop_back();
    }
  }
  std::string base;
  for (const std::string& word : words) base += word;

  if (subject == TableSubject::plagioclase) {
    if (phase == Phase::amphibole) {
      return ignored("an amphibole column in a table of plagioclase");
    }
    if (phase == Phase::none) phase = Phase::plagioclase;
  }
  if (phase == Phase::other) return ignored(otherPhaseReason);
  if (split.ppm) return ignored("in ppm, not wt%");
  if (split.molePercent) {
    return ignored("mole percent: give plagioclase as fractions XAb, XAn, XOr");
  }

  HeadingMeaning meaning;
  meaning.isError = isError;
  meaning.phaseNamed = phase != Phase::none;

  if (phase != Phase::plagioclase) {
    if (const OxideWord* oxide = findWord(kAmphiboleOxides, base)) {
      meaning.kind = HeadingKind::amphiboleOxide;
      meaning.index = oxide->index;
      meaning.iron = oxide->iron;
      return meaning;
    }
  } else if (const OxideWord* oxide = findWord(kPlagioclaseOxides, base)) {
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
  if (isError) return ignored("an error column of a quantity that is not read");

  const auto name =
      std::find(std::begin(kNameWords), std::end(kNameWords), base);
  if (name != std::end(kNameWords)) {
    meaning.kind = phase == Phase::plagioclase ? HeadingKind::plagioclaseName
                                               : HeadingKind::analysisName;
    meaning.namePriority = static_cast<int>(name - std::begin(kNameWords));
    return meaning;
  }
  if (contains(kTotalWords, base)) {
    if (phase == Phase::plagioclase) return ignored("a total of plagioclase");
    meaning.kind = HeadingKind::amphiboleTotal;
    return meaning;
  }
  if (contains(kVolatileWords, base)) {
    return ignored(
        "a volatile or halogen: the formula is calculated on 23 anhydrous "
        "oxygens");
  }
  if (contains(kOtherOxideWords, base) || findWord(kAmphiboleOxides, base)) {
    return ignored("an oxide the calculation does not use");
  }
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
