// The results table: its columns, its numbers read back bit for bit, its
// agreement with the report, the extra pressures and the P-T solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "outputs/report_block.h"
#include "outputs/results_table.h"
#include "run/run_batch.h"
#include "science/formula.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;

// One evaluated sample as the engine handed it over.
struct Snapshot {
  SampleRecord sample;
  Formula formula;
  CationSet cations;
  ThermometerResult result;
};

// Keeps every sample and its table row.
class Recorder final : public SampleObserver {
 public:
  explicit Recorder(ResultsTableOptions options)
      : options_(std::move(options)) {}
  void sampleEvaluated(const EvaluatedSample& evaluated) override {
    const Evaluation& e = evaluated.evaluation;
    snapshots.push_back(
        {evaluated.sample, e.formula, e.formula.cations, e.thermometers});
    std::string row;
    appendResultsRow(row, options_, evaluated);
    rows.push_back(row);
  }
  std::vector<Snapshot> snapshots;
  std::vector<std::string> rows;

 private:
  ResultsTableOptions options_;
};

// RFC 4180 fields of one record ending in CR LF.
std::vector<std::string> parseRecord(const std::string& line) {
  EXPECT_TRUE(line.ends_with("\r\n")) << line;
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

double number(const std::string& text) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(error, std::errc()) << text;
  EXPECT_EQ(end, text.data() + text.size()) << text;
  return value;
}

void expectSameBits(double actual, double expected, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual),
            std::bit_cast<std::uint64_t>(expected))
      << what << ": " << actual << " vs " << expected;
}

struct Table {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<Snapshot> snapshots;
  std::string report;
  std::string error;
};

Table runTable(const std::string& input, const ResultsTableOptions& options) {
  Table table;
  std::string header;
  appendResultsHeader(header, options);
  table.header = parseRecord(header);
  Recorder recorder(options);
  RunSettings settings;
  settings.evaluation = options.evaluation;
  settings.observers.push_back(&recorder);
  const auto outcome = testing_support::runOnBytes(input, settings);
  table.report = outcome.report;
  table.error = outcome.error;
  for (const std::string& row : recorder.rows) {
    const std::vector<std::string> fields = parseRecord(row);
    EXPECT_EQ(fields.size(), table.header.size()) << row;
    std::map<std::string, std::string> named;
    for (std::size_t i = 0; i < fields.size() && i < table.header.size(); ++i) {
      named[table.header[i]] = fields[i];
    }
    table.rows.push_back(named);
  }
  table.snapshots = recorder.snapshots;
  return table;
}

std::string inputFile(const char* name) {
  return testing_support::readFileBytes(testing_support::dataFile(name));
}

constexpr const char* kOxides[] = {"SiO2",  "TiO2", "Al2O3", "Cr2O3",
                                   "Fe2O3", "FeO",  "MnO",   "MgO",
                                   "CaO",   "Na2O", "K2O"};
constexpr const char* kCations[] = {"Si", "Ti", "Al", "Cr", "Fe3", "Fe2",
                                    "Mn", "Mg", "Ca", "Na", "K"};

TEST(TableRow, ColumnsNameWhatTheyHold) {
  ResultsTableOptions options;
  options.evaluation.extraPressures = {2, 3.5};
  options.solvePressureTemperature = true;
  options.evaluation.barometers = {findBarometer("S92"), findBarometer("AS95")};
  std::string header;
  appendResultsHeader(header, options);
  const std::vector<std::string> columns = parseRecord(header);
  const std::vector<std::string> expected = {"sample",
                                             "SiO2_wt_pct",
                                             "TiO2_wt_pct",
                                             "Al2O3_wt_pct",
                                             "Cr2O3_wt_pct",
                                             "Fe2O3_wt_pct",
                                             "FeO_wt_pct",
                                             "MnO_wt_pct",
                                             "MgO_wt_pct",
                                             "CaO_wt_pct",
                                             "Na2O_wt_pct",
                                             "K2O_wt_pct",
                                             "Xab",
                                             "Xan",
                                             "Xor",
                                             "plagioclase_source",
                                             "Si_apfu",
                                             "Ti_apfu",
                                             "Al_apfu",
                                             "Cr_apfu",
                                             "Fe3_apfu",
                                             "Fe2_apfu",
                                             "Mn_apfu",
                                             "Mg_apfu",
                                             "Ca_apfu",
                                             "Na_apfu",
                                             "K_apfu",
                                             "cation_total",
                                             "ferric_factor",
                                             "cm",
                                             "XSiT1",
                                             "XAlT1",
                                             "XAlM2",
                                             "XKA",
                                             "XVacA",
                                             "XNaA",
                                             "XNaM4",
                                             "XCaM4",
                                             "K_edtr",
                                             "RlnK_edtr_kJ_per_mol_K",
                                             "K_edri",
                                             "RlnK_edri_kJ_per_mol_K",
                                             "T_edtr_0kbar_C",
                                             "T_edtr_5kbar_C",
                                             "T_edtr_10kbar_C",
                                             "T_edtr_15kbar_C",
                                             "T_edri_0kbar_C",
                                             "T_edri_5kbar_C",
                                             "T_edri_10kbar_C",
                                             "T_edri_15kbar_C",
                                             "edtr_suppressed",
                                             "edri_suppressed",
                                             "warnings",
                                             "oxide_total_as_read_wt_pct",
                                             "notes",
                                             "P_sample_kbar",
                                             "T_edtr_at_P_C",
                                             "T_edri_at_P_C",
                                             "T_edtr_2kbar_C",
                                             "T_edtr_3.5kbar_C",
                                             "T_edri_2kbar_C",
                                             "T_edri_3.5kbar_C",
                                             "P_edtr_S92_kbar",
                                             "T_edtr_S92_C",
                                             "PT_edtr_S92_flags",
                                             "P_edri_S92_kbar",
                                             "T_edri_S92_C",
                                             "PT_edri_S92_flags",
                                             "P_edtr_AS95_kbar",
                                             "T_edtr_AS95_C",
                                             "PT_edtr_AS95_flags",
                                             "P_edri_AS95_kbar",
                                             "T_edri_AS95_C",
                                             "PT_edri_AS95_flags"};
  EXPECT_EQ(columns, expected);
  EXPECT_TRUE(header.ends_with("\r\n"));
}

// Every number of every row reads back as the engine's own double.
TEST(TableRow, NumbersReadBackBitForBit) {
  for (const char* file :
       {"worked-example.txt", "catalina.txt", "edge-cases.txt"}) {
    SCOPED_TRACE(file);
    const Table table = runTable(inputFile(file), {});
    ASSERT_EQ(table.error, "");
    ASSERT_EQ(table.rows.size(), table.snapshots.size());
    ASSERT_FALSE(table.rows.empty());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      const auto& row = table.rows[i];
      const Snapshot& s = table.snapshots[i];
      EXPECT_EQ(row.at("sample"), s.sample.name);
      for (int slot = 1; slot <= 11; ++slot) {
        expectSameBits(
            number(row.at(std::string(kOxides[slot - 1]) + "_wt_pct")),
            s.formula.wt[slot], kOxides[slot - 1]);
        expectSameBits(
            number(row.at(std::string(kCations[slot - 1]) + "_apfu")),
            s.cations.cat[slot], kCations[slot - 1]);
      }
      expectSameBits(number(row.at("Xab")), s.sample.xab, "Xab");
      expectSameBits(number(row.at("cation_total")), s.cations.total, "sum");
      if (s.cations.ferricEstimated) {
        expectSameBits(number(row.at("ferric_factor")), s.cations.ferricFactor,
                       "f");
      } else {
        EXPECT_EQ(row.at("ferric_factor"), "");
      }
      const SiteFractions& f = s.result.sites;
      const std::pair<const char*, double> sites[] = {
          {"cm", f.cm},
          {"XSiT1", f.xSiT1},
          {"XAlT1", f.xAlT1},
          {"XAlM2", f.xAlM2},
          {"XKA", f.xKA},
          {"XVacA", f.xVacA},
          {"XNaA", f.xNaA},
          {"XNaM4", f.xNaM4},
          {"XCaM4", f.xCaM4},
          {"K_edtr", s.result.kEdTr},
          {"RlnK_edtr_kJ_per_mol_K", s.result.rlnkEdTr},
          {"K_edri", s.result.kEdRi},
          {"RlnK_edri_kJ_per_mol_K", s.result.rlnkEdRi}};
      for (const auto& [name, value] : sites) {
        expectSameBits(number(row.at(name)), value, name);
      }
      const int pressures[] = {0, 5, 10, 15};
      for (int column = 1; column <= 4; ++column) {
        const std::string p = std::to_string(pressures[column - 1]);
        expectSameBits(number(row.at("T_edtr_" + p + "kbar_C")),
                       s.result.tEdTr[column], "ed-tr");
        expectSameBits(number(row.at("T_edri_" + p + "kbar_C")),
                       s.result.tEdRi[column], "ed-ri");
      }
      EXPECT_EQ(row.at("edtr_suppressed"), s.result.suppressEdTr ? "1" : "0");
      EXPECT_EQ(row.at("edri_suppressed"), s.result.suppressEdRi ? "1" : "0");
    }
  }
}

// The report's figures are the table's values rounded: rebuilt from the
// table alone, every block is the report's block, byte for byte.
TEST(TableRow, ReportIsTheTableRounded) {
  for (const char* file :
       {"worked-example.txt", "catalina.txt", "edge-cases.txt"}) {
    SCOPED_TRACE(file);
    const Table table = runTable(inputFile(file), {});
    std::string rebuilt(kReportTitle);
    OxideTable oxides;
    initOxideTable(oxides);
    for (const auto& row : table.rows) {
      SampleRecord sample;
      Evaluation evaluation;
      ThermometerResult& result = evaluation.thermometers;
      sample.name = row.at("sample");
      for (int slot = 1; slot <= 11; ++slot) {
        evaluation.formula.wt[slot] =
            number(row.at(std::string(kOxides[slot - 1]) + "_wt_pct"));
        evaluation.formula.cations.cat[slot] =
            number(row.at(std::string(kCations[slot - 1]) + "_apfu"));
      }
      sample.xab = number(row.at("Xab"));
      const int pressures[] = {0, 5, 10, 15};
      for (int column = 1; column <= 4; ++column) {
        const std::string p = std::to_string(pressures[column - 1]);
        result.tEdTr[column] = number(row.at("T_edtr_" + p + "kbar_C"));
        result.tEdRi[column] = number(row.at("T_edri_" + p + "kbar_C"));
      }
      result.suppressEdTr = row.at("edtr_suppressed") == "1";
      result.suppressEdRi = row.at("edri_suppressed") == "1";
      // "XNaA<0.02;Si<6.0" back to the report's padded texts.
      const std::string& list = row.at("warnings");
      std::size_t start = 0;
      while (start < list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        result.warnings += "   " + list.substr(start, end - start);
        start = end + 1;
      }
      rebuilt += "\n";
      writeSampleReport(rebuilt, oxides, sample, evaluation, 11);
    }
    EXPECT_EQ(rebuilt, table.report);
  }
}

TEST(TableRow, PressureColumnsAreTheThermometersAtThosePressures) {
  ResultsTableOptions options;
  options.evaluation.extraPressures = {2, 3.5, 8};
  const Table table = runTable(inputFile("catalina.txt"), options);
  ASSERT_FALSE(table.rows.empty());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    const ThermometerResult& r = table.snapshots[i].result;
    for (const double p : {2.0, 3.5, 8.0}) {
      std::string label = p == 3.5 ? "3.5" : std::to_string(int(p));
      expectSameBits(number(row.at("T_edtr_" + label + "kbar_C")),
                     temperatureEdTr(r, p), "ed-tr");
      expectSameBits(number(row.at("T_edri_" + label + "kbar_C")),
                     temperatureEdRi(r, p), "ed-ri");
    }
  }
}

TEST(TableRow, SolvedPressureAndTemperatureSatisfyBothEquations) {
  ResultsTableOptions options;
  options.solvePressureTemperature = true;
  options.evaluation.barometers = barometersOrDefault({});
  const Table table = runTable(inputFile("catalina.txt"), options);
  int solved = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    const Snapshot& s = table.snapshots[i];
    for (const bool edTr : {true, false}) {
      const std::string name = edTr ? "edtr" : "edri";
      const std::string p = row.at("P_" + name + "_AS95_kbar");
      const std::string t = row.at("T_" + name + "_AS95_C");
      const std::string flags = row.at("PT_" + name + "_AS95_flags");
      const bool suppressed =
          edTr ? s.result.suppressEdTr : s.result.suppressEdRi;
      EXPECT_EQ(flags.find("thermometer suppressed") != std::string::npos,
                suppressed);
      // A thermometer that does not apply gives no numbers beside its
      // flag, nor any flag drawn from its temperature.
      if (suppressed) {
        EXPECT_EQ(p, "");
        EXPECT_EQ(t, "");
        EXPECT_EQ(flags.find("outside"), std::string::npos) << flags;
        continue;
      }
      if (p.empty()) {
        EXPECT_NE(flags.find("no solution"), std::string::npos);
        continue;
      }
      ++solved;
      const double pressure = number(p), temperature = number(t);
      const double onLine = edTr ? temperatureEdTr(s.result, pressure)
                                 : temperatureEdRi(s.result, pressure);
      EXPECT_NEAR(temperature, onLine, 1e-9) << name;
      EXPECT_NEAR(pressure,
                  andersonSmithPressure(s.cations.cat[kAl], temperature), 1e-9)
          << name;
      EXPECT_EQ(flags.find("outside 675-760 degC") != std::string::npos,
                temperature < 675 || temperature > 760);
      EXPECT_EQ(flags.find("outside 2-13 kbar") != std::string::npos,
                pressure < 2 || pressure > 13);
    }
  }
  EXPECT_GE(solved, 13) << "all but the suppressed ed-ri of sc86-16 f1";
}

TEST(TableRow, TextFieldsAreQuotedOnlyWhenNeeded) {
  const std::string input =
      std::string(testing_support::kHeader) + "plain name\n" +
      std::string(testing_support::kWorkedNumbers) + "a, b \"c\"\n" +
      std::string(testing_support::kWorkedNumbers) + "Gr\xfcn \xff;x\n" +
      std::string(testing_support::kWorkedNumbers) + "*\n";
  const Table table = runTable(input, {});
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].at("sample"), "plain name");
  EXPECT_EQ(table.rows[1].at("sample"), "a, b \"c\"");
  EXPECT_EQ(table.rows[2].at("sample"), "Gr\xfcn \xff;x");
  Recorder recorder({});
  testing_support::runOnBytes(input, recorder);
  EXPECT_TRUE(recorder.rows[0].starts_with("plain name,"));
  EXPECT_TRUE(recorder.rows[1].starts_with("\"a, b \"\"c\"\"\","));
  EXPECT_TRUE(recorder.rows[2].starts_with("Gr\xfcn \xff;x,"));
}

TEST(TableRow, WarningsWithoutTheirPadding) {
  const Table table = runTable(inputFile("edge-cases.txt"), {});
  std::vector<std::string> warnings;
  for (const auto& row : table.rows) warnings.push_back(row.at("warnings"));
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "XNaA<0.02;XNaM4<0.03;Si>7.7"),
            warnings.end());
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "xAn<0.1"),
            warnings.end());
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), ""), warnings.end());
}

TEST(TableRow, AFailingRunKeepsTheRowsBeforeTheFailure) {
  const Table table = runTable(inputFile("invalid-fourth-sample.txt"), {});
  EXPECT_EQ(table.error, "Invalid input");
  EXPECT_EQ(table.rows.size(), 3u);
}

}  // namespace

namespace {

// Each row carries its own sample's notes, all of them (the list of notes
// shown on screen counts beyond a few), and the oxide total as read, before
// the ferric-iron estimate rewrites FeO and Fe2O3.
TEST(TableRow, NotesAndTheTotalAsRead) {
  std::string input(testing_support::kHeader);
  for (int i = 0; i < 5; ++i) {
    input += "s" + std::to_string(i) +
             "\n45.0 1.5 9.0 0.0 0.0 14.0 0.3 -13.0 11.5 1.5 0.8 " +
             (i == 4 ? "0.65" : "65") + "\n";
  }
  input += "*\n";
  const Table table = runTable(input, {});
  ASSERT_EQ(table.rows.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const auto& row = table.rows[i];
    expectSameBits(
        number(row.at("oxide_total_as_read_wt_pct")),
        45.0 + 1.5 + 9.0 + 0.0 + 0.0 + 14.0 + 0.3 - 13.0 + 11.5 + 1.5 + 0.8,
        "total");
    const std::string& notes = row.at("notes");
    EXPECT_EQ(notes.find("X(ab) is 65, above 1") != std::string::npos, i < 4)
        << notes;
    EXPECT_NE(notes.find("oxide total is 70.6 wt%, below 90"),
              std::string::npos);
    EXPECT_NE(notes.find("negative wt%: MgO -13"), std::string::npos);
  }
}

}  // namespace
