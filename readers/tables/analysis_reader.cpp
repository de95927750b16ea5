// Rows to analyses. The header is classified once into bindings (which
// column fills which value); each data row then costs one pass over them.
#include "readers/tables/analysis_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/shortest_text.h"
#include "readers/tables/cell_value.h"

namespace tables {

namespace {

using thermometry::groupedCount;

const thermometry::NoteKind kRowWithoutAmphibole{
    "table-row-without-amphibole",
    "rows without amphibole oxide values, skipped"};
const thermometry::NoteKind kRowWithoutPlagioclase{
    "table-row-without-plagioclase",
    "rows without plagioclase values, skipped"};
const thermometry::NoteKind kRepeatedHeader{"table-repeated-header",
                                            "repeated header rows, skipped"};

// Probe software writes a few dozen lines of metadata at most; a file with
// no header this far down is no table of analyses.
constexpr long kMaxRowsAboveHeader = 1000;

enum class Target : unsigned char {
  amphiboleWt,
  amphiboleWtError,
  statedTotal,
  fraction,
  fractionError,
  plagioclaseWt,
  plagioclaseWtError,
  pressure,
  pressureError,
  name,
  plagioclaseName,
  pairKey,
};

bool isNameKind(HeadingKind kind) {
  return kind == HeadingKind::analysisName ||
         kind == HeadingKind::plagioclaseName ||
         kind == HeadingKind::amphiboleTotal;
}

// Two columns that give the same value compete for it.
bool sameQuantity(const HeadingMeaning& a, const HeadingMeaning& b) {
  if (a.kind != b.kind) return false;
  if (isNameKind(a.kind)) return true;
  return a.index == b.index && a.iron == b.iron && a.isError == b.isError;
}

// Lower wins: a heading that names its phase ("SiO2_Amp") over one that
// does not ("SiO2"), then the more telling name; on a tie the first column.
int rank(const HeadingMeaning& meaning) {
  return (meaning.phaseNamed ? 0 : 1000) + meaning.namePriority;
}

std::string fixed(double value, int decimals) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  return std::string(text, end);
}

// A heading as the user may type it on the command line: case and the
// blanks at its ends do not count.
std::string foldedHeading(std::string_view heading) {
  return thermometry::lowerAscii(trimBlanks(heading));
}

// The unit a chosen pressure column's heading names; kbar by default.
PressureUnit unitNamedIn(std::string_view heading) {
  const std::string folded = foldedHeading(heading);
  if (folded.find("mpa") != std::string::npos) return PressureUnit::megapascal;
  if (folded.find("gpa") != std::string::npos) return PressureUnit::gigapascal;
  if (folded.find("kbar") != std::string::npos) return PressureUnit::kbar;
  if (folded.find("bar") != std::string::npos) return PressureUnit::bar;
  return PressureUnit::kbar;
}

std::string plural(long count, std::string_view one, std::string_view many) {
  return groupedCount(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

struct AnalysisReader::Binding {
  std::size_t column = 0;
  Target target = Target::name;
  int index = 0;             // slot, PlagioclaseOxide or PlagioclaseFraction
  bool ironAsFe2O3 = false;  // total iron given as Fe2O3, read as FeO
  PressureUnit unit = PressureUnit::kbar;
  long notDetermined = 0;                   // cells taken as 0
  CellKind kind = CellKind::notDetermined;  // this row's cell
  double value = 0.0;
};

double feoPerFe2O3() {
  static const double factor = [] {
    thermometry::OxideTable table;
    thermometry::initOxideTable(table);
    return 2.0 * table.molecularWeight[thermometry::kFeO] /
           table.molecularWeight[thermometry::kFe2O3];
  }();
  return factor;
}

bool TableLayout::reads(HeadingKind kind, int index, bool isError) const {
  return std::any_of(columns.begin(), columns.end(), [&](const TableColumn& c) {
    return c.read && c.meaning.kind == kind && c.meaning.isError == isError &&
           (index < 0 || c.meaning.index == index);
  });
}

AnalysisReader::AnalysisReader(std::unique_ptr<RowReader> rows,
                               thermometry::NoteList& notes,
                               AnalysisOptions options)
    : rows_(std::move(rows)),
      notes_(notes),
      options_(options),
      feoPerFe2O3_(feoPerFe2O3()) {}

AnalysisReader::~AnalysisReader() = default;

void AnalysisReader::close() { rows_->close(); }

const TableLayout& AnalysisReader::readHeader() {
  if (!tryReadHeader()) raiseNoHeader();
  return layout_;
}

bool AnalysisReader::tryReadHeader() {
  if (!headerRead_ && !headerMissing_) {
    if (!findHeader()) {
      headerMissing_ = true;
      return false;
    }
    bindColumns();
    headerRead_ = true;
  }
  return headerRead_;
}

void AnalysisReader::raiseNoHeader() const {
  thermometry::InputProblem problem;
  problem.sample = "header";
  const bool amphibole = options_.subject == TableSubject::amphibole;
  if (!headerSearchReachedEnd_) {
    problem.problem = "none of the first " + groupedCount(kMaxRowsAboveHeader) +
                      " rows names at least three " +
                      (amphibole ? "amphibole oxides" : "plagioclase oxides");
  } else {
    problem.problem =
        amphibole ? "no row names at least three amphibole oxides (SiO2, TiO2, "
                    "Al2O3, FeO, MgO, CaO, Na2O, ...)"
                  : "no row names at least three plagioclase oxides (SiO2, "
                    "Al2O3, CaO, Na2O, K2O, ...) or its XAb or XAn";
  }
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

bool AnalysisReader::findHeader() {
  bool skippedText = false;
  for (;;) {
    if (!rows_->nextRow(row_)) {
      headerSearchReachedEnd_ = true;
      return false;
    }
    if (isHeaderRow(row_, options_.subject)) break;
    if (!row_.isBlank()) skippedText = true;
    if (row_.number >= kMaxRowsAboveHeader) return false;
  }
  layout_.headerRow = row_.number;
  if (skippedText) {
    notes_.addFileNote("skipped " + plural(row_.number - 1, "row", "rows") +
                           " above the header (metadata?)",
                       row_.number);
  }
  return true;
}

void AnalysisReader::noteColumn(std::size_t column, const std::string& text) {
  const TableColumn& described = layout_.columns[column];
  std::string where = "column " + columnLetters(column);
  if (!described.heading.empty()) {
    where = described.heading + " (" + where + ")";
  }
  notes_.addFileNote(where + ": " + text, layout_.headerRow);
}

void AnalysisReader::bindColumns() {
  layout_.delimiter = rows_->delimiter();
  layout_.decimalComma = options_.decimalMark == DecimalMark::comma ||
                         (options_.decimalMark == DecimalMark::automatic &&
                          layout_.delimiter == ';');
  if (options_.decimalMark == DecimalMark::automatic && layout_.decimalComma) {
    notes_.addFileNote(
        "semicolons separate the cells: numbers are read with a decimal "
        "comma (45,2 is 45.2)",
        layout_.headerRow);
  }
  for (std::size_t column = 0; column < row_.size(); ++column) {
    TableColumn described;
    described.index = column;
    described.heading = std::string(trimBlanks(row_.cell(column)));
    described.meaning = classifyHeading(described.heading, options_.subject);
    layout_.columns.push_back(std::move(described));
  }
  // Columns the user named: a pressure, the key that pairs the minerals.
  const auto named = [this](const std::string& wanted,
                            std::string_view option) -> std::size_t {
    const std::string key = foldedHeading(wanted);
    for (const TableColumn& column : layout_.columns) {
      if (foldedHeading(column.heading) == key) return column.index;
    }
    thermometry::InputProblem problem;
    problem.line = layout_.headerRow;
    problem.sample = "header";
    problem.problem =
        "no column headed '" + wanted + "' (" + std::string(option) + ")";
    throw thermometry::InOutError::invalidInput(std::move(problem));
  };
  std::size_t pairColumn = layout_.columns.size();
  if (!options_.pairColumn.empty()) {
    pairColumn = named(options_.pairColumn, "--pair-by");
  }
  if (!options_.pressureColumn.empty()) {
    const std::size_t chosen =
        named(options_.pressureColumn, "--pressure-column");
    for (TableColumn& column : layout_.columns) {
      if (column.meaning.kind == HeadingKind::pressure &&
          !column.meaning.isError && column.index != chosen) {
        column.meaning = HeadingMeaning{};
        column.meaning.reason = "not the pressure column chosen";
      }
    }
    HeadingMeaning& meaning = layout_.columns[chosen].meaning;
    const PressureUnit unit = meaning.kind == HeadingKind::pressure
                                  ? meaning.pressureUnit
                                  : unitNamedIn(options_.pressureColumn);
    meaning = HeadingMeaning{};
    meaning.kind = HeadingKind::pressure;
    meaning.pressureUnit = unit;
    meaning.phaseNamed = true;
  }
  bound_.assign(layout_.columns.size(), false);

  // One column per value: the best of those that give it.
  std::vector<std::size_t> winners;
  for (const TableColumn& column : layout_.columns) {
    if (column.meaning.kind == HeadingKind::ignored) continue;
    const auto same =
        std::find_if(winners.begin(), winners.end(), [&](std::size_t winner) {
          return sameQuantity(layout_.columns[winner].meaning, column.meaning);
        });
    if (same == winners.end()) {
      winners.push_back(column.index);
    } else if (rank(column.meaning) < rank(layout_.columns[*same].meaning)) {
      *same = column.index;
    }
  }
  auto winnerFor = [&](const HeadingMeaning& meaning) -> const TableColumn* {
    for (std::size_t winner : winners) {
      if (sameQuantity(layout_.columns[winner].meaning, meaning)) {
        return &layout_.columns[winner];
      }
    }
    return nullptr;
  };

  // Every column not read is named once, with the reason.
  std::string headless;
  long headlessCount = 0;
  for (const TableColumn& column : layout_.columns) {
    const HeadingMeaning& meaning = column.meaning;
    if (meaning.kind == HeadingKind::ignored) {
      if (column.heading.empty()) {
        headless +=
            (headlessCount++ == 0 ? "" : ", ") + columnLetters(column.index);
      } else {
        noteColumn(column.index, "ignored, " + std::string(meaning.reason));
      }
      continue;
    }
    const TableColumn* winner = winnerFor(meaning);
    if (winner->index == column.index) continue;
    const std::string used =
        winner->heading + " (column " + columnLetters(winner->index) + ")";
    if (meaning.kind == HeadingKind::analysisName) {
      noteColumn(column.index, "not used, the analyses are named from " + used);
    } else if (meaning.kind == HeadingKind::plagioclaseName) {
      noteColumn(column.index,
                 "not used, the plagioclase is named from " + used);
    } else {
      noteColumn(column.index, "a second column for " + quantityName(meaning) +
                                   ", not used; " + used + " is read");
    }
  }
  if (headlessCount == 1) {
    notes_.addFileNote("column " + headless + ": ignored, no heading",
                       layout_.headerRow);
  } else if (headlessCount > 1) {
    notes_.addFileNote(plural(headlessCount, "column", "columns") +
                           " without a heading ignored (" + headless + ")",
                       layout_.headerRow);
  }

  auto bind = [&](const TableColumn* column, Target target, int index,
                  bool ironAsFe2O3 = false) {
    if (column == nullptr) return;
    Binding binding;
    binding.column = column->index;
    binding.target = target;
    binding.index = index;
    binding.ironAsFe2O3 = ironAsFe2O3;
    binding.unit = column->meaning.pressureUnit;
    bindings_.push_back(binding);
    bound_[column->index] = true;
    layout_.columns[column->index].read = true;
  };
  auto find = [&](HeadingKind kind, int index,
                  IronBasis iron = IronBasis::asGiven,
                  bool isError = false) -> const TableColumn* {
    HeadingMeaning meaning;
    meaning.kind = kind;
    meaning.index = index;
    meaning.iron = iron;
    meaning.isError = isError;
    return winnerFor(meaning);
  };

  // Oxides of both minerals, with one choice of how iron is given.
  struct Oxides {
    HeadingKind kind;
    Target value;
    Target error;
    int first;
    int last;
    int feo;
    int fe2o3;
  };
  const Oxides minerals[] = {
      {HeadingKind::amphiboleOxide, Target::amphiboleWt,
       Target::amphiboleWtError, thermometry::kSiO2, thermometry::kK2O,
       thermometry::kFeO, thermometry::kFe2O3},
      {HeadingKind::plagioclaseOxide, Target::plagioclaseWt,
       Target::plagioclaseWtError, kPlagSiO2, kPlagioclaseOxideCount - 1,
       kPlagFeO, kPlagFe2O3},
  };
  for (const Oxides& mineral : minerals) {
    const bool amphibole = mineral.kind == HeadingKind::amphiboleOxide;
    const TableColumn* feo = find(mineral.kind, mineral.feo);
    const TableColumn* fe2o3 = find(mineral.kind, mineral.fe2o3);
    const TableColumn* feoTotal =
        find(mineral.kind, mineral.feo, IronBasis::totalAsFeO);
    const TableColumn* fe2o3Total =
        find(mineral.kind, mineral.fe2o3, IronBasis::totalAsFe2O3);
    // FeO and Fe2O3 both given are used as given; otherwise a total-iron
    // column, if any, gives all iron as FeO.
    const TableColumn* ironSource = nullptr;
    IronBasis basis = IronBasis::asGiven;
    if (!(feo && fe2o3)) {
      if (feoTotal) {
        ironSource = feoTotal;
        basis = IronBasis::totalAsFeO;
      } else if (fe2o3Total) {
        ironSource = fe2o3Total;
        basis = IronBasis::totalAsFe2O3;
      }
    }
    for (int index = mineral.first; index <= mineral.last; ++index) {
      const bool isIron = index == mineral.feo || index == mineral.fe2o3;
      if (isIron && ironSource != nullptr) {
        if (index != mineral.feo) continue;  // Fe2O3 stays 0
        const bool convert = basis == IronBasis::totalAsFe2O3;
        const int given = convert ? mineral.fe2o3 : mineral.feo;
        bind(ironSource, mineral.value, mineral.feo, convert);
        bind(find(mineral.kind, given, basis, true), mineral.error, mineral.feo,
             convert);
        continue;
      }
      bind(find(mineral.kind, index), mineral.value, index);
      bind(find(mineral.kind, index, IronBasis::asGiven, true), mineral.error,
           index);
    }
    // Iron columns left out by that choice.
    const TableColumn* ironColumns[] = {feo, fe2o3, feoTotal, fe2o3Total};
    for (const TableColumn* column : ironColumns) {
      if (column == nullptr || column->read) continue;
      noteColumn(column->index, ironSource == nullptr
                                    ? "not used, FeO and Fe2O3 are given"
                                    : "not used, total iron is read from " +
                                          ironSource->heading + " (column " +
                                          columnLetters(ironSource->index) +
                                          ")");
    }
    for (const TableColumn& column : layout_.columns) {
      if (column.meaning.kind == mineral.kind && column.meaning.isError &&
          !column.read && winnerFor(column.meaning) == &column) {
        noteColumn(column.index, "not used, its oxide column is not read");
      }
    }
    // A plagioclase table names no amphibole oxides, and need not.
    if (!amphibole || options_.subject != TableSubject::amphibole) continue;

    // What the engine will assume about iron and absent oxides.
    if (basis == IronBasis::totalAsFeO) {
      noteColumn(ironSource->index,
                 "total iron as FeO; Fe2O3 is taken as 0 and ferric iron is "
                 "estimated from the formula");
    } else if (basis == IronBasis::totalAsFe2O3) {
      thermometry::OxideTable table;
      thermometry::initOxideTable(table);
      noteColumn(ironSource->index,
                 "total iron as Fe2O3, read as FeO = Fe2O3t x " +
                     fixed(feoPerFe2O3_, 6) + " (2 x " +
                     thermometry::shortestText(
                         table.molecularWeight[thermometry::kFeO]) +
                     " / " +
                     thermometry::shortestText(
                         table.molecularWeight[thermometry::kFe2O3]) +
                     " g/mol); Fe2O3 is taken as 0 and ferric iron is "
                     "estimated from the formula");
    }
    for (int slot = thermometry::kSiO2; slot <= thermometry::kK2O; ++slot) {
      if (layout_.reads(HeadingKind::amphiboleOxide, slot)) continue;
      if (slot == thermometry::kFe2O3 && ironSource != nullptr) continue;
      HeadingMeaning absent;
      absent.kind = HeadingKind::amphiboleOxide;
      absent.index = slot;
      const std::string oxide = quantityName(absent);
      if (slot == thermometry::kFe2O3 && feo != nullptr) {
        notes_.addFileNote(
            "no column for Fe2O3: FeO is taken as total iron "
            "and ferric iron is estimated from the formula",
            layout_.headerRow);
      } else {
        notes_.addFileNote(
            "no column for " + oxide + ": taken as 0 in every row",
            layout_.headerRow);
      }
    }
  }

  for (int index = 0; index < kPlagioclaseFractionCount; ++index) {
    bind(find(HeadingKind::plagioclaseFraction, index), Target::fraction,
         index);
    bind(
        find(HeadingKind::plagioclaseFraction, index, IronBasis::asGiven, true),
        Target::fractionError, index);
  }
  bind(find(HeadingKind::pressure, 0), Target::pressure, 0);
  bind(find(HeadingKind::pressure, 0, IronBasis::asGiven, true),
       Target::pressureError, 0);
  if (const TableColumn* total = find(HeadingKind::amphiboleTotal, 0)) {
    bind(total, Target::statedTotal, 0);
    noteColumn(total->index,
               "not used in the calculation, which sums the oxides itself; "
               "kept as the analysis's stated total");
  }
  bind(find(HeadingKind::analysisName, 0), Target::name, 0);
  bind(find(HeadingKind::plagioclaseName, 0), Target::plagioclaseName, 0);
  if (pairColumn < layout_.columns.size()) {
    Binding binding;
    binding.column = pairColumn;
    binding.target = Target::pairKey;
    bindings_.push_back(binding);
    bound_[pairColumn] = true;
    layout_.columns[pairColumn].read = true;
  }
}

bool AnalysisReader::next(TableAnalysis& analysis) {
  readHeader();
  if (ended_) return false;
  while (rows_->nextRow(row_)) {
    if (readRow(analysis)) return true;
  }
  ended_ = true;
  noteTotals();
  return false;
}

bool AnalysisReader::readRow(TableAnalysis& analysis) {
  if (row_.isBlank()) return false;
  const bool comma = layout_.decimalComma;

  const Binding* firstText = nullptr;
  const Binding* nameBinding = nullptr;
  const Binding* plagioclaseNameBinding = nullptr;
  const Binding* pairKeyBinding = nullptr;
  bool anyAmphibole = false;
  bool anyPlagioclase = false;
  bool anyFraction = false;
  for (Binding& binding : bindings_) {
    if (binding.target == Target::name) {
      nameBinding = &binding;
      continue;
    }
    if (binding.target == Target::plagioclaseName) {
      plagioclaseNameBinding = &binding;
      continue;
    }
    if (binding.target == Target::pairKey) {
      pairKeyBinding = &binding;
      continue;
    }
    binding.kind = readCell(row_.cell(binding.column), comma, binding.value);
    if (binding.kind == CellKind::text && firstText == nullptr) {
      firstText = &binding;
    }
    if (binding.kind == CellKind::number) {
      anyAmphibole |= binding.target == Target::amphiboleWt;
      anyPlagioclase |= binding.target == Target::plagioclaseWt;
      anyFraction |= binding.target == Target::fraction;
    }
  }

  // The name column, or else the first cell that holds text.
  std::string_view name;
  if (nameBinding != nullptr) {
    name = trimBlanks(row_.cell(nameBinding->column));
  } else {
    for (std::size_t column = 0; column < row_.size(); ++column) {
      if (column < bound_.size() && bound_[column]) continue;
      double ignored = 0.0;
      if (readCell(row_.cell(column), comma, ignored) == CellKind::text) {
        name = trimBlanks(row_.cell(column));
        break;
      }
    }
  }
  if (name.empty()) {
    analysis.name = "row ";
    analysis.name += std::to_string(row_.number);
  } else {
    analysis.name.assign(name);
  }

  if (firstText != nullptr) {
    if (isHeaderRow(row_, options_.subject)) {
      notes_.addSampleNote(kRepeatedHeader, row_.number, analysis.name,
                           "a repeated header row, skipped");
      return false;
    }
    thermometry::InputProblem problem;
    problem.line = row_.number;
    problem.sample = analysis.name;
    problem.value = layout_.columns[firstText->column].heading;
    const std::string_view text = trimBlanks(row_.cell(firstText->column));
    problem.text = std::string(text);
    problem.problem = "is not a number";
    problem.cause = std::string(likelyCauseOfText(text, comma));
    throw thermometry::InOutError::invalidInput(std::move(problem));
  }
  if (options_.subject == TableSubject::amphibole && !anyAmphibole) {
    notes_.addSampleNote(kRowWithoutAmphibole, row_.number, analysis.name,
                         "no amphibole oxide values: row skipped");
    return false;
  }
  if (options_.subject == TableSubject::plagioclase && !anyPlagioclase &&
      !anyFraction) {
    notes_.addSampleNote(kRowWithoutPlagioclase, row_.number, analysis.name,
                         "no plagioclase values: row skipped");
    return false;
  }

  analysis.row = row_.number;
  analysis.wt.fill(0.0);
  analysis.wtError.fill(std::nullopt);
  analysis.statedTotal.reset();
  analysis.fraction.fill(std::nullopt);
  analysis.fractionError.fill(std::nullopt);
  analysis.plagioclaseWt.fill(std::nullopt);
  analysis.plagioclaseWtError.fill(std::nullopt);
  analysis.pressureKbar.reset();
  analysis.pressureErrorKbar.reset();
  analysis.plagioclaseName.assign(
      plagioclaseNameBinding == nullptr
          ? std::string_view()
          : trimBlanks(row_.cell(plagioclaseNameBinding->column)));
  analysis.pairKey.assign(pairKeyBinding == nullptr
                              ? std::string_view()
                              : trimBlanks(row_.cell(pairKeyBinding->column)));

  for (Binding& binding : bindings_) {
    const bool number = binding.kind == CellKind::number;
    // Total iron given as Fe2O3: the same iron as FeO.
    const double value =
        binding.ironAsFe2O3 ? binding.value * feoPerFe2O3_ : binding.value;
    switch (binding.target) {
      case Target::amphiboleWt:
        if (number) {
          analysis.wt[binding.index] = value;
        } else {
          ++binding.notDetermined;
        }
        break;
      case Target::amphiboleWtError:
        if (number) analysis.wtError[binding.index] = value;
        break;
      case Target::plagioclaseWt:
        if (!anyPlagioclase) break;  // no plagioclase analysis in this row
        if (number) {
          analysis.plagioclaseWt[binding.index] = value;
        } else {
          analysis.plagioclaseWt[binding.index] = 0.0;
          ++binding.notDetermined;
        }
        break;
      case Target::plagioclaseWtError:
        if (number) analysis.plagioclaseWtError[binding.index] = value;
        break;
      case Target::statedTotal:
        if (number) analysis.statedTotal = value;
        break;
      case Target::fraction:
        if (number) analysis.fraction[binding.index] = value;
        break;
      case Target::fractionError:
        if (number) analysis.fractionError[binding.index] = value;
        break;
      case Target::pressure:
        if (number) analysis.pressureKbar = pressureInKbar(value, binding.unit);
        break;
      case Target::pressureError:
        if (number) {
          analysis.pressureErrorKbar = pressureInKbar(value, binding.unit);
        }
        break;
      case Target::name:
      case Target::plagioclaseName:
      case Target::pairKey:
        break;
    }
  }
  return true;
}

void AnalysisReader::noteTotals() {
  for (const Binding& binding : bindings_) {
    if (binding.notDetermined == 0) continue;
    noteColumn(binding.column,
               plural(binding.notDetermined, "cell", "cells") +
                   " empty or below detection (n.d., bdl, <0.01, -), taken "
                   "as 0");
  }
}

}  // namespace tables
