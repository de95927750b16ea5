// Rows of a table as the engine's samples.
#include "readers/tables/sample_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/analysis_source.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "readers/common/sample_checks.h"
#include "readers/tables/row_mineral.h"
#include "science/plagioclase.h"

namespace tables {

namespace {

using thermometry::InOutError;
using thermometry::InputProblem;
using thermometry::NoteKind;
using thermometry::NoteList;
using thermometry::PlagioclaseSource;
using thermometry::SampleRecord;

// Given fractions and those of the oxides may differ by rounding; beyond
// this they describe different plagioclase.
constexpr double kFractionTolerance = 0.01;

const NoteKind kFractionsDisagree{
    "plagioclase-fractions-disagree",
    "samples whose X(ab) or X(an) disagrees with the plagioclase oxides"};
const NoteKind kSeveralPartners{
    "plagioclase-several-partners",
    "amphiboles with more than one plagioclase of their name"};

// The table's plagioclase oxides in the order of the 8-oxygen
// recalculation.
constexpr thermometry::PlagioclaseOxide kRecalculationOrder[] = {
    thermometry::PlagioclaseOxide::kSiO2,
    thermometry::PlagioclaseOxide::kTiO2,
    thermometry::PlagioclaseOxide::kAl2O3,
    thermometry::PlagioclaseOxide::kFe2O3,
    thermometry::PlagioclaseOxide::kFeO,
    thermometry::PlagioclaseOxide::kMnO,
    thermometry::PlagioclaseOxide::kMgO,
    thermometry::PlagioclaseOxide::kCaO,
    thermometry::PlagioclaseOxide::kNa2O,
    thermometry::PlagioclaseOxide::kK2O,
    thermometry::PlagioclaseOxide::kBaO,
    thermometry::PlagioclaseOxide::kSrO};
static_assert(std::size(kRecalculationOrder) == kPlagioclaseOxideCount);

// A plagioclase as a table gives it.
struct Plagioclase {
  long row = 0;
  std::string name;
  std::string key;  // what it pairs by
  std::array<Measured, kPlagioclaseFractionCount> fraction{};
  std::array<Measured, kPlagioclaseFractionCount> fractionError{};
  bool hasOxides = false;
  thermometry::PlagioclaseAnalysis oxides{};
};

Plagioclase plagioclaseOf(const TableAnalysis& analysis) {
  Plagioclase plagioclase;
  plagioclase.row = analysis.row;
  plagioclase.fraction = analysis.fraction;
  plagioclase.fractionError = analysis.fractionError;
  plagioclase.hasOxides = analysis.hasPlagioclaseOxides();
  for (int oxide = 0; oxide < kPlagioclaseOxideCount; ++oxide) {
    plagioclase.oxides[static_cast<std::size_t>(kRecalculationOrder[oxide])] =
        analysis.plagioclaseWt[oxide].value_or(0.0);
  }
  return plagioclase;
}

// What each amphibole pairs by: its name, or its --pair-by cell.
const std::string& amphiboleKey(const TableAnalysis& amphibole,
                                const TableOptions& table) {
  return table.analysis.pairColumn.empty() ? amphibole.name : amphibole.pairKey;
}

// The plagioclase table, whole, each analysis with the key it pairs by.
// Its failures name it: they are not the amphibole table's.
std::vector<Plagioclase> readPlagioclases(const std::string& file,
                                          const TableOptions& amphiboleTable,
                                          NoteList& notes) {
  TableOptions table = amphiboleTable;
  table.analysis.subject = TableSubject::plagioclase;
  std::vector<Plagioclase> plagioclases;
  try {
    const std::unique_ptr<AnalysisReader> reader =
        openAnalyses(file, table, notes);
    TableAnalysis row;
    while (reader->next(row)) {
      Plagioclase plagioclase = plagioclaseOf(row);
      plagioclase.name =
          row.plagioclaseName.empty() ? row.name : row.plagioclaseName;
      plagioclase.key =
          table.analysis.pairColumn.empty() ? plagioclase.name : row.pairKey;
      plagioclases.push_back(std::move(plagioclase));
    }
    reader->close();
  } catch (InOutError& error) {
    if (error.file().empty()) error.setFile(file);
    throw;
  }
  return plagioclases;
}

// A header some of whose columns a table of plagioclase reads.
bool mayHoldPlagioclase(const TableLayout& layout) {
  for (const TableColumn& column : layout.columns) {
    const HeadingMeaning meaning =
        classifyHeading(column.heading, TableSubject::plagioclase);
    if (meaning.kind == HeadingKind::plagioclaseOxide ||
        meaning.kind == HeadingKind::plagioclaseFraction) {
      return true;
    }
  }
  return false;
}

std::string fraction(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value,
                                 std::chars_format::fixed, 3)
                       .ptr;
  return std::string(text, end);
}

class TableSampleSource final : public thermometry::SampleSource {
 public:
  TableSampleSource(thermometry::InputFile input, TableFormat format,
                    TableOptions table, PairingOptions pairing, NoteList& notes)
      : input_(std::move(input)),
        format_(format),
        table_(std::move(table)),
        pairing_(std::move(pairing)),
        notes_(notes) {}

  bool nextSample(SampleRecord& sample) override {
    if (!reader_) start();
    for (;;) {
      if (partner_ < partners_.size()) {
        fill(sample, *partners_[partner_++]);
        break;
      }
      if (!reader_->next(amphibole_)) return false;
      if (!paired_) {
        fill(sample, plagioclaseOf(amphibole_));
        break;
      }
      findPartners();
    }
    if (const unsigned problems = thermometry::checkSample(sample);
        problems != 0) {
      thermometry::noteSampleProblems(problems, sample, notes_);
    }
    return true;
  }

  std::vector<thermometry::ColumnUse> columnUses() const override {
    std::vector<thermometry::ColumnUse> uses;
    if (!reader_) return uses;
    for (const TableColumn& column : layout_.columns) {
      if (column.read && column.meaning.kind == HeadingKind::mineral &&
          reader_->minerals() != nullptr) {
        uses.push_back({column.heading, "the mineral of each row: " +
                                            reader_->minerals()->describe() +
                                            " rows"});
        continue;
      }
      if (column.read && column.meaning.kind == HeadingKind::ignored) {
        uses.push_back({column.heading, "the pairing key (--pair-by)"});
        continue;
      }
      uses.push_back(
          {column.heading, column.read
                               ? quantityName(column.meaning)
                               : "ignored (" +
                                     std::string(column.meaning.reason.empty()
                                                     ? "not used"
                                                     : column.meaning.reason) +
                                     ")"});
    }
    return uses;
  }

  void close() override {
    if (reader_) {
      reader_->close();
    } else {
      input_.close();
    }
  }

 private:
  void start() {
    if (!pairing_.plagioclaseFile.empty()) readPartners();
    reader_ = openAnalyses(std::move(input_), format_, table_, notes_);
    layout_ = reader_->readHeader();
    if (paired_ && (layout_.reads(HeadingKind::plagioclaseFraction) ||
                    layout_.reads(HeadingKind::plagioclaseOxide))) {
      notes_.addFileNote("the plagioclase comes from " +
                         pairing_.plagioclaseFile +
                         ": this table's own plagioclase columns are not used");
    }
    if (!paired_ && layout_.reads(HeadingKind::mineral)) readOwnPartners();
    if (!paired_ &&
        (!table_.analysis.pairColumn.empty() || pairing_.allPairs)) {
      notes_.addFileNote(
          "--pair-by and --all-pairs pair with the plagioclase of --plag FILE, "
          "or with the plagioclase rows of a table whose Mineral column names "
          "each row's mineral: not used for this table");
    }
  }

  // A table of several minerals: its plagioclase rows, read whole before
  // its amphibole rows, are their partners. Without any, each amphibole
  // row's own plagioclase columns are read as usual.
  void readOwnPartners() {
    if (pairing_.tableFile.empty() || !mayHoldPlagioclase(layout_)) return;
    NoteList unused;  // the amphibole rows' reading tells the same columns
    plagioclases_ = readPlagioclases(pairing_.tableFile, table_, unused);
    if (plagioclases_.empty()) return;
    paired_ = true;
    partnersFrom_ = "among the plagioclase rows of this table";
    sortPartners();
    const std::string& column = table_.analysis.pairColumn;
    notes_.addFileNote(
        "the amphibole rows are paired with the table's " +
        thermometry::groupedCount(static_cast<long>(plagioclases_.size())) +
        " plagioclase " + (plagioclases_.size() == 1 ? "row" : "rows") +
        (pairing_.allPairs && column.empty()
             ? ", every one with every one"
             : " of the same " + (column.empty() ? "name" : column)) +
        (layout_.reads(HeadingKind::plagioclaseFraction) ||
                 layout_.reads(HeadingKind::plagioclaseOxide)
             ? "; the amphibole rows' own plagioclase columns are not used"
             : ""));
  }

  // Each amphibole looks its partners up by key; the sort keeps the file's
  // order among equal keys, so "the first" stays the first.
  void sortPartners() {
    if (pairsWithEveryOne()) return;
    std::stable_sort(plagioclases_.begin(), plagioclases_.end(),
                     [](const Plagioclase& a, const Plagioclase& b) {
                       return a.key < b.key;
                     });
  }

  // The plagioclase table, whole: it is searched for every amphibole.
  void readPartners() {
    paired_ = true;
    NoteList plagioclaseNotes;
    plagioclases_ =
        readPlagioclases(pairing_.plagioclaseFile, table_, plagioclaseNotes);
    partnersFrom_ = "in " + pairing_.plagioclaseFile;
    sortPartners();
    for (const thermometry::Note& note : plagioclaseNotes.all()) {
      std::string where = pairing_.plagioclaseFile;
      if (note.line > 0) where += ", row " + std::to_string(note.line);
      if (note.aboutSample) where += ", '" + note.sample + "'";
      notes_.addFileNote(where + ": " + note.text);
    }
  }

  bool pairsWithEveryOne() const {
    return pairing_.allPairs && table_.analysis.pairColumn.empty();
  }

  void findPartners() {
    partners_.clear();
    partner_ = 0;
    const std::string& key = amphiboleKey(amphibole_, table_);
    if (pairsWithEveryOne()) {
      for (const Plagioclase& plagioclase : plagioclases_) {
        partners_.push_back(&plagioclase);
      }
    } else {
      const auto byKey = [](const Plagioclase& plagioclase,
                            const std::string& wanted) {
        return plagioclase.key < wanted;
      };
      for (auto it = std::lower_bound(plagioclases_.begin(),
                                      plagioclases_.end(), key, byKey);
           it != plagioclases_.end() && it->key == key; ++it) {
        partners_.push_back(&*it);
      }
    }
    if (partners_.empty()) {
      InputProblem problem;
      problem.line = amphibole_.row;
      problem.sample = amphibole_.name;
      problem.problem =
          "has no plagioclase " +
          std::string(table_.analysis.pairColumn.empty()
                          ? "of the same name"
                          : "of the same " + table_.analysis.pairColumn) +
          " " + partnersFrom_;
      problem.cause = pairing_.allPairs
                          ? ""
                          : "pair by another column with --pair-by, or every "
                            "pair with --all-pairs";
      throw InOutError::invalidInput(std::move(problem));
    }
    if (!pairing_.allPairs && partners_.size() > 1) {
      notes_.addSampleNote(
          kSeveralPartners, amphibole_.row, amphibole_.name,
          std::to_string(partners_.size()) +
              " plagioclase analyses pair with it: the first (row " +
              std::to_string(partners_.front()->row) +
              ") is used; --all-pairs pairs it with each");
      partners_.resize(1);
    }
  }

  void fill(SampleRecord& sample, const Plagioclase& plagioclase) {
    sample.name = amphibole_.name;
    if (paired_ && plagioclase.name != amphibole_.name) {
      sample.name.append(" / ").append(plagioclase.name);
    }
    sample.line = amphibole_.row;
    sample.wt = amphibole_.wt;
    sample.pressure = amphibole_.pressureKbar;
    for (thermometry::OxideSlot slot = thermometry::kSiO2;
         slot <= thermometry::kK2O; ++slot) {
      sample.sigma[slot] = amphibole_.wtError[slot];
    }
    // The plagioclase's errors come with it.
    sample.sigma[thermometry::kErrorXab] = plagioclase.fractionError[kXab];
    sample.sigma[thermometry::kErrorXan] = plagioclase.fractionError[kXan];
    fillPlagioclase(sample, plagioclase);
  }

  // X(ab), X(an) and X(or) from what the table gives: its fractions, else
  // its plagioclase's oxides on 8 oxygens.
  void fillPlagioclase(SampleRecord& sample, const Plagioclase& plagioclase) {
    const Measured& xab = plagioclase.fraction[kXab];
    const Measured& xan = plagioclase.fraction[kXan];
    const Measured& xOr = plagioclase.fraction[kXor];
    thermometry::PlagioclaseComposition fromOxides;
    if (plagioclase.hasOxides) {
      fromOxides = thermometry::plagioclaseFromOxides(plagioclase.oxides);
    }
    if (xab || xan) {
      if (xab) {
        sample.xab = *xab;
      } else {
        // Given X(an) (and X(or)) alone: X(ab) is what remains.
        sample.xab = 1 - *xan - xOr.value_or(0.0);
        noteOnce(derivedAlbiteNoted_,
                 "no X(ab) given: it is taken as 1 - X(an) - X(or)");
      }
      sample.plagioclase =
          xan ? PlagioclaseSource::kGiven : PlagioclaseSource::kAlbiteOnly;
      sample.xan = xan;
      sample.xOr = xOr;
      // X(ab) and X(an) given: the orthoclase is what they leave.
      if (xab && xan && !xOr) sample.xOr = 1 - *xab - *xan;
      if (plagioclase.hasOxides) compare(sample, fromOxides);
    } else if (plagioclase.hasOxides) {
      sample.plagioclase = PlagioclaseSource::kOxides;
      sample.xab = fromOxides.xAb;
      sample.xan = fromOxides.xAn;
      sample.xOr = fromOxides.xOr;
    } else {
      InputProblem problem;
      problem.line = amphibole_.row;
      problem.sample = amphibole_.name;
      problem.value = "X(ab)";
      if (!paired_ && (layout_.reads(HeadingKind::plagioclaseFraction) ||
                       layout_.reads(HeadingKind::plagioclaseOxide))) {
        // The columns are there; this row's cells are not.
        problem.problem =
            "its plagioclase cells are empty (X(ab), X(an) or the "
            "plagioclase oxides)";
        problem.cause = "give its plagioclase, or leave the row out";
      } else {
        problem.problem =
            "no plagioclase: no X(ab) or X(an) and no plagioclase oxides";
        problem.cause =
            "give XAb and XAn, or the plagioclase's oxides (CaO_Plag, "
            "Na2O_Plag, K2O_Plag...), or pair with --plag FILE";
      }
      throw InOutError::invalidInput(std::move(problem));
    }
    if (sample.plagioclase == PlagioclaseSource::kAlbiteOnly) {
      noteOnce(oneMinusAlbiteNoted_,
               "no X(an) given: X(an) is taken as 1 - X(ab), which neglects "
               "the plagioclase's orthoclase (give XAn, or the plagioclase's "
               "oxides)");
    }
  }

  void compare(const SampleRecord& sample,
               const thermometry::PlagioclaseComposition& fromOxides) {
    const bool albite =
        std::fabs(sample.xab - fromOxides.xAb) > kFractionTolerance;
    const bool anorthite =
        sample.plagioclase == PlagioclaseSource::kGiven &&
        std::fabs(*sample.xan - fromOxides.xAn) > kFractionTolerance;
    if (!albite && !anorthite) return;
    std::string text = "given X(ab) " + fraction(sample.xab);
    if (sample.plagioclase == PlagioclaseSource::kGiven) {
      text += ", X(an) " + fraction(*sample.xan);
    }
    text += "; the plagioclase oxides give X(ab) " + fraction(fromOxides.xAb) +
            ", X(an) " + fraction(fromOxides.xAn) +
            " (the given fractions are used)";
    notes_.addSampleNote(kFractionsDisagree, sample.line, sample.name,
                         std::move(text));
  }

  void noteOnce(bool& noted, std::string text) {
    if (noted) return;
    noted = true;
    notes_.addFileNote(std::move(text));
  }

  thermometry::InputFile input_;  // until the reader takes it
  TableFormat format_;
  TableOptions table_;
  PairingOptions pairing_;
  NoteList& notes_;
  std::unique_ptr<AnalysisReader> reader_;
  TableLayout layout_;
  TableAnalysis amphibole_;

  bool paired_ = false;
  std::string partnersFrom_;  // "in plag.csv", for the error of no partner
  std::vector<Plagioclase> plagioclases_;
  std::vector<const Plagioclase*> partners_;
  std::size_t partner_ = 0;

  bool oneMinusAlbiteNoted_ = false;
  bool derivedAlbiteNoted_ = false;
};

}  // namespace

PairCount countPairs(thermometry::InputFile input, const std::string& path,
                     TableFormat format, const TableOptions& table,
                     const PairingOptions& pairing) {
  NoteList unused;  // the run tells these notes itself
  const bool ownRows = pairing.plagioclaseFile.empty();
  std::vector<Plagioclase> plagioclases;
  if (!ownRows) {
    plagioclases = readPlagioclases(pairing.plagioclaseFile, table, unused);
  }
  PairCount count;
  const bool everyOne = pairing.allPairs && table.analysis.pairColumn.empty();
  std::vector<std::string> keys;
  try {
    const std::unique_ptr<AnalysisReader> reader =
        openAnalyses(std::move(input), format, table, unused);
    // Without --plag, the plagioclase rows of a table that names each
    // row's mineral, as the run reads them.
    if (ownRows) {
      const TableLayout& layout = reader->readHeader();
      if (!layout.reads(HeadingKind::mineral) || !mayHoldPlagioclase(layout)) {
        return count;
      }
      plagioclases = readPlagioclases(path, table, unused);
      if (plagioclases.empty()) return count;
    }
    count.paired = true;
    count.plagioclases = plagioclases.size();
    if (!everyOne) {
      for (const Plagioclase& plagioclase : plagioclases) {
        keys.push_back(plagioclase.key);
      }
      std::sort(keys.begin(), keys.end());
    }
    TableAnalysis amphibole;
    while (reader->next(amphibole)) {
      ++count.amphiboles;
      if (everyOne) {
        count.pairs += plagioclases.size();
      } else {
        const auto [first, last] = std::equal_range(
            keys.begin(), keys.end(), amphiboleKey(amphibole, table));
        // Without --all-pairs an amphibole takes the first of its partners.
        const auto partners = static_cast<std::uint64_t>(last - first);
        count.pairs +=
            pairing.allPairs ? partners : std::min<std::uint64_t>(partners, 1);
      }
    }
    reader->close();
  } catch (const InOutError&) {
    // Counted up to the failure, which the run will tell.
  }
  return count;
}

std::unique_ptr<thermometry::SampleSource> openTableSource(
    thermometry::InputFile input, TableFormat format, TableOptions table,
    PairingOptions pairing, NoteList& notes) {
  return std::make_unique<TableSampleSource>(
      std::move(input), format, std::move(table), std::move(pairing), notes);
}

}  // namespace tables
