// Rows of the results table.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "base/shortest_text.h"
#include "outputs/monte_carlo_table.h"
#include "outputs/results_table.h"
#include "science/formula.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"

namespace thermometry {

namespace {

constexpr std::string_view kOxideColumns[] = {
    "SiO2_wt_pct",  "TiO2_wt_pct", "Al2O3_wt_pct", "Cr2O3_wt_pct",
    "Fe2O3_wt_pct", "FeO_wt_pct",  "MnO_wt_pct",   "MgO_wt_pct",
    "CaO_wt_pct",   "Na2O_wt_pct", "K2O_wt_pct"};
constexpr std::string_view kCationColumns[] = {
    "Si_apfu", "Ti_apfu", "Al_apfu", "Cr_apfu", "Fe3_apfu", "Fe2_apfu",
    "Mn_apfu", "Mg_apfu", "Ca_apfu", "Na_apfu", "K_apfu"};

// Fields of one record, separated by commas, appended to a text. The
// bytes gather in a buffer of the record's own and reach the text in one
// piece at end() (or when the buffer fills): a row is some fifty short
// fields, and appending each to the string costs more than formatting it.
// Write through the record only, from its construction to end().
class Record {
 public:
  explicit Record(std::string& out) : out_(out) {}
  ~Record() { flush(); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  void field(std::string_view text) {
    separate();
    raw(text);
  }
  // The shortest text that reads back as the same double.
  void number(double value) {
    room(kNumberRoom);
    if (!first_) *at_++ = ',';
    first_ = false;
    at_ = std::to_chars(at_, at_ + (kNumberRoom - 1), value).ptr;
  }
  void flag(bool set) { field(set ? "1" : "0"); }
  // A text field, quoted when it holds a comma, a quote or a line end; the
  // bytes themselves pass unchanged, whatever their encoding.
  void text(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
      return field(text);
    }
    separate();
    raw("\"");
    for (std::size_t start = 0; start < text.size();) {
      // Each quote is doubled: written once with the run before it, once
      // more at the start of the next run.
      const std::size_t quote = text.find('"', start);
      const std::size_t end =
          quote == std::string_view::npos ? text.size() : quote + 1;
      raw(text.substr(start, end - start));
      start = end;
      if (quote != std::string_view::npos) raw("\"");
    }
    raw("\"");
  }
  // Bytes as they are, without a separator.
  void raw(std::string_view bytes) {
    if (bytes.size() > kCapacity) {
      flush();
      out_.append(bytes);
      return;
    }
    room(bytes.size());
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  void end() {
    raw("\r\n");
    flush();
  }
  // Passes the gathered fields to the text, so that others may append
  // theirs after them.
  void flush() {
    out_.append(buffer_, at_);
    at_ = buffer_;
  }

 private:
  static constexpr std::size_t kCapacity = 4096;
  static constexpr std::size_t kNumberRoom = 32;  // ',' and 24 at most

  void separate() {
    if (!first_) raw(",");
    first_ = false;
  }
  void room(std::size_t size) {
    if (static_cast<std::size_t>(buffer_ + kCapacity - at_) < size) flush();
  }
  std::string& out_;
  bool first_ = true;
  char buffer_[kCapacity];
  char* at_ = buffer_;
};

constexpr std::string_view plagioclaseSourceName(PlagioclaseSource source) {
  switch (source) {
    case PlagioclaseSource::kGiven:
      return "given";
    case PlagioclaseSource::kOxides:
      return "oxides";
    case PlagioclaseSource::kAlbiteOnly:
      break;
  }
  return "1 - X(ab)";
}

// The limits that print a warning in the report, as "XNaA<0.02;Si<6.0".
void appendWarningList(Record& record, const ValidityFlags& limits) {
  bool first = true;
  for (std::size_t bit = 0; bit < kValidityLimitCount; ++bit) {
    const auto limit = static_cast<ValidityLimit>(bit);
    if (!limits.test(bit) || !validityLimitWarns(limit)) continue;
    if (!first) record.raw(";");
    record.raw(validityLimitLabel(limit));
    first = false;
  }
}

void appendSolutionHeader(Record& record, const Barometer& barometer) {
  for (const std::string_view thermometer : kThermometerCodes) {
    const std::string name =
        std::string(thermometer) + "_" + std::string(barometer.code);
    record.field("P_" + name + "_kbar");
    record.field("T_" + name + "_C");
    record.field("PT_" + name + "_flags");
  }
}

// P and T where the barometer meets the thermometer, empty where the
// thermometer does not apply or they do not meet; the flags say why and
// whether the point lies outside the barometer's calibration.
void appendSolution(Record& record, const Barometer& barometer,
                    const PressureTemperature& solution) {
  if (solution.found && !solution.suppressed) {
    record.number(solution.pressure);
    record.number(solution.temperature);
  } else {
    record.field("");
    record.field("");
  }
  // Fixed texts: never quoted, separated by ";".
  std::string flags;
  const auto flag = [&flags](bool set, const std::string& text) {
    if (!set) return;
    if (!flags.empty()) flags.push_back(';');
    flags.append(text);
  };
  flag(solution.suppressed, "thermometer suppressed");
  flag(!solution.found, "no solution");
  flag(solution.found && solution.outsideTemperatureRange,
       "outside " + shortestText(barometer.temperatureMin) + "-" +
           shortestText(barometer.temperatureMax) + " degC");
  flag(solution.found && solution.outsidePressureRange,
       "outside " + shortestText(barometer.pressureMin) + "-" +
           shortestText(barometer.pressureMax) + " kbar");
  record.field(flags);
}

}  // namespace

void appendResultsHeader(std::string& out, const ResultsTableOptions& options) {
  Record record(out);
  record.field(kSampleColumn);
  for (const std::string_view column : kOxideColumns) record.field(column);
  record.field("Xab");
  record.field("Xan");
  record.field("Xor");
  record.field("plagioclase_source");
  for (const std::string_view column : kCationColumns) record.field(column);
  record.field("cation_total");
  record.field("ferric_factor");
  for (const std::string_view column : {"cm", "XSiT1", "XAlT1", "XAlM2", "XKA",
                                        "XVacA", "XNaA", "XNaM4", "XCaM4"}) {
    record.field(column);
  }
  for (const std::string_view column : {"K_edtr", "RlnK_edtr_kJ_per_mol_K",
                                        "K_edri", "RlnK_edri_kJ_per_mol_K"}) {
    record.field(column);
  }
  for (const std::string_view thermometer : kThermometerCodes) {
    for (const double pressure : kReportPressuresKbar) {
      record.field("T_" + std::string(thermometer) + "_" +
                   shortestText(pressure) + "kbar_C");
    }
  }
  record.field("edtr_suppressed");
  record.field("edri_suppressed");
  record.field("warnings");
  record.field("oxide_total_as_read_wt_pct");
  record.field(kNotesColumn);
  record.field("P_sample_kbar");
  record.field("T_edtr_at_P_C");
  record.field("T_edri_at_P_C");
  for (const std::string_view thermometer : kThermometerCodes) {
    for (const double pressure : options.evaluation.extraPressures) {
      record.field("T_" + std::string(thermometer) + "_" +
                   shortestText(pressure) + "kbar_C");
    }
  }
  if (options.solvePressureTemperature) {
    for (const Barometer* barometer : options.evaluation.barometers) {
      appendSolutionHeader(record, *barometer);
    }
  }
  if (options.monteCarlo != nullptr) {
    record.flush();
    appendMonteCarloHeader(out, *options.monteCarlo);
  }
  record.end();
}

void appendResultsRow(std::string& out, const ResultsTableOptions& options,
                      const EvaluatedSample& evaluated) {
  const SampleRecord& sample = evaluated.sample;
  const Evaluation& evaluation = evaluated.evaluation;
  const CationSet& cations = evaluation.formula.cations;
  const ThermometerResult& result = evaluation.thermometers;
  const SiteFractions& s = result.sites;
  Record record(out);
  record.text(sample.name);
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    record.number(evaluation.formula.wt[slot]);
  }
  record.number(sample.xab);
  record.number(anorthiteFraction(sample));
  if (sample.xOr && !std::isnan(*sample.xOr)) {
    record.number(*sample.xOr);
  } else {
    record.field("");
  }
  record.field(plagioclaseSourceName(sample.plagioclase));
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    record.number(cations.cat[slot]);
  }
  record.number(cations.total);
  if (cations.ferricEstimated) {
    record.number(cations.ferricFactor);
  } else {
    record.field("");
  }
  for (const double value : {s.cm, s.xSiT1, s.xAlT1, s.xAlM2, s.xKA, s.xVacA,
                             s.xNaA, s.xNaM4, s.xCaM4}) {
    record.number(value);
  }
  for (const double value :
       {result.kEdTr, result.rlnkEdTr, result.kEdRi, result.rlnkEdRi}) {
    record.number(value);
  }
  for (int column = 1; column <= 4; ++column) {
    record.number(result.tEdTr[column]);
  }
  for (int column = 1; column <= 4; ++column) {
    record.number(result.tEdRi[column]);
  }
  record.flag(result.suppressEdTr);
  record.flag(result.suppressEdRi);
  // Warning labels hold no comma, quote or line end: never quoted.
  record.field("");
  appendWarningList(record, result.limits);
  record.number(sample.oxideTotal);
  record.text(sample.notes);
  if (evaluation.atSamplePressure) {
    record.number(*sample.pressure);
    for (const double celsius : *evaluation.atSamplePressure) {
      record.number(celsius);
    }
  } else {
    record.field("");
    record.field("");
    record.field("");
  }
  for (const Thermometer thermometer : kThermometers) {
    for (const TemperaturePair& there : evaluation.atExtraPressure) {
      record.number(there[indexOf(thermometer)]);
    }
  }
  if (options.solvePressureTemperature) {
    for (std::size_t b = 0; b < options.evaluation.barometers.size(); ++b) {
      for (const Thermometer thermometer : kThermometers) {
        appendSolution(record, *options.evaluation.barometers[b],
                       evaluation.solution(b, thermometer));
      }
    }
  }
  if (options.monteCarlo != nullptr && evaluated.uncertainty != nullptr) {
    record.flush();
    appendMonteCarloFields(out, *options.monteCarlo, *evaluated.uncertainty);
  }
  record.end();
}

}  // namespace thermometry
