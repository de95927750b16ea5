// Tables through the whole run: a table row gives the text format's report
// block for the same numbers; the plagioclase as analysed (X(an) given, or
// its oxides on 8 oxygens) reaches the thermometers and the report; the
// plagioclase of a second table is paired by name, by a column, or every
// pair; a row's own pressure gives both thermometers there.
#include "readers/tables/sample_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "base/sample_record.h"
#include "outputs/results_table.h"
#include "readers/open_input.h"
#include "run/run_batch.h"
#include "science/formula.h"
#include "science/plagioclase.h"
#include "science/thermometers.h"
#include "tests/readers/tables/tables_test_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::readFileBytes;
using testing_support::TemporaryFolder;
using testing_support::writeFileBytes;

struct Evaluated {
  SampleRecord sample;
  CationSet cations;
  ThermometerResult result;
};

class Recorder final : public SampleObserver {
 public:
  void sampleEvaluated(const EvaluatedSample& evaluated) override {
    samples.push_back({evaluated.sample, evaluated.evaluation.formula.cations,
                       evaluated.evaluation.thermometers});
  }
  std::vector<Evaluated> samples;
};

struct Outcome {
  std::string report;
  std::vector<Evaluated> samples;
  std::vector<Note> notes;
  std::string error;
  std::optional<InputProblem> problem;
};

Outcome runTable(const std::string& path, InputOptions options = {}) {
  Outcome outcome;
  Recorder recorder;
  RunSettings settings;
  settings.observers.push_back(&recorder);
  ReportRequest request;
  request.inputPath = path;
  request.reading = std::move(options);
  NoteList notes;
  try {
    outcome.report = readFileBytes(runInputFile(request, settings, notes));
  } catch (const InOutError& error) {
    outcome.error = error.what();
    outcome.problem = error.inputProblem();
  }
  outcome.samples = recorder.samples;
  outcome.notes = notes.all();
  return outcome;
}

std::string noteTexts(const Outcome& outcome) {
  std::string texts;
  for (const Note& note : outcome.notes) texts += note.text + "\n";
  return texts;
}

// The worked example, as a row.
constexpr std::string_view kOxideHeadings =
    "SiO2,TiO2,Al2O3,Cr2O3,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O";
constexpr std::string_view kWorkedOxides =
    "45.0,1.5,9.0,0.0,0.0,14.0,0.3,13.0,11.5,1.5,0.8";

TEST(TableRuns, ARowGivesTheTextFormatsBlockForTheSameNumbers) {
  TemporaryFolder folder;
  const std::string golden =
      readFileBytes(testing_support::dataFile("catalina_o.txt"));
  // A CSV with X(ab) only, and the same table tab-separated in a .txt read
  // as a table.
  const std::string csv = folder.file("catalina.csv");
  writeFileBytes(
      csv, readFileBytes(tables_testing::tableFile("catalina-as-table.csv")));
  EXPECT_EQ(runTable(csv).report, golden);

  std::string tsv = readFileBytes(csv);
  for (char& c : tsv) {
    if (c == ',') c = '\t';
  }
  writeFileBytes(folder.file("catalina.txt"), tsv);
  InputOptions asTable;
  asTable.format = InputFormat::table;
  const Outcome outcome = runTable(folder.file("catalina.txt"), asTable);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.report, golden);
  EXPECT_NE(noteTexts(outcome).find("X(an) is taken as 1 - X(ab)"),
            std::string::npos);
}

TEST(TableRuns, MeasuredAnorthiteReachesTheThermometersAndTheReport) {
  TemporaryFolder folder;
  const std::string path = folder.file("given.csv");
  writeFileBytes(path, "Sample," + std::string(kOxideHeadings) +
                           ",XAb,XAn,XOr\n"
                           "worked," +
                           std::string(kWorkedOxides) + ",0.65,0.31,0.04\n");
  const Outcome outcome = runTable(path);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.samples.size(), 1u);
  const Evaluated& e = outcome.samples[0];
  EXPECT_EQ(e.sample.plagioclase, PlagioclaseSource::kGiven);
  ThermometerResult expected;
  evaluateThermometers(e.cations, 0.65, 0.31, expected);
  EXPECT_EQ(e.result.tEdRi, expected.tEdRi);
  EXPECT_EQ(e.result.tEdTr, expected.tEdTr);
  // With X(an) 0.35 = 1 - X(ab) the ed-ri line would differ.
  ThermometerResult albiteOnly;
  evaluateThermometers(e.cations, 0.65, albiteOnly);
  EXPECT_NE(e.result.tEdRi[1], albiteOnly.tEdRi[1]);
  EXPECT_EQ(e.result.tEdTr, albiteOnly.tEdTr) << "ed-tr takes X(ab) alone";
  EXPECT_NE(outcome.report.find("         x(ab) in plag: 0.65\n"
                                "         x(an) in plag: 0.31   x(or): "
                                "0.04\n"),
            std::string::npos)
      << outcome.report;
}

// X(ab) and X(an) without X(or): the orthoclase is what they leave, in the
// record and so in the report.
TEST(TableRuns, OrthoclaseIsWhatAlbiteAndAnorthiteLeave) {
  TemporaryFolder folder;
  const std::string path = folder.file("two.csv");
  writeFileBytes(path, "Sample," + std::string(kOxideHeadings) +
                           ",XAb,XAn\n"
                           "worked," +
                           std::string(kWorkedOxides) + ",0.65,0.31\n");
  const Outcome outcome = runTable(path);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.samples.size(), 1u);
  const SampleRecord& sample = outcome.samples[0].sample;
  ASSERT_TRUE(sample.xOr.has_value());
  EXPECT_EQ(*sample.xOr, 1 - 0.65 - 0.31);
  EXPECT_NE(outcome.report.find("         x(an) in plag: 0.31   x(or): "
                                "0.04\n"),
            std::string::npos)
      << outcome.report;
}

TEST(TableRuns, PlagioclaseOxidesAreRecalculatedOnEightOxygens) {
  TemporaryFolder folder;
  const std::string path = folder.file("oxides.csv");
  // The first pair of the Catalina benchmark sheet, as the peer library
  // names its columns.
  writeFileBytes(
      path,
      "Sample_Amp,SiO2_Amp,TiO2_Amp,Al2O3_Amp,FeOt_Amp,MgO_Amp,MnO_Amp,"
      "CaO_Amp,Na2O_Amp,K2O_Amp,SiO2_Plag,Al2O3_Plag,FeOt_Plag,MgO_Plag,"
      "CaO_Plag,Na2O_Plag,K2O_Plag\n"
      "sc86-15 b1 (rim),40.7,3.04,14,10.6,14.7,0.13,11.9,2.74,0.46,46.8,34.2,"
      "0.77,0.08,17.1,1.61,0.05\n");
  const Outcome outcome = runTable(path);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.samples.size(), 1u);
  const SampleRecord& sample = outcome.samples[0].sample;
  EXPECT_EQ(sample.plagioclase, PlagioclaseSource::kOxides);
  // By hand: moles CaO 17.1/56.08, Na2O 2 x 1.61/61.98, K2O 2 x 0.05/94.2;
  // Ca 0.304922, Na 0.051952, K 0.001062 (sum 0.357935): X(an) 0.851890,
  // X(ab) 0.145144, X(or) 0.002966.
  EXPECT_NEAR(*sample.xan, 0.851890, 5e-6);
  EXPECT_NEAR(sample.xab, 0.145144, 5e-6);
  EXPECT_NEAR(*sample.xOr, 0.002966, 5e-6);
  EXPECT_NE(outcome.report.find("         x(ab) in plag: 0.15\n"
                                "         x(an) in plag: 0.85   x(or): "
                                "0.00\n"),
            std::string::npos);
  // Total iron as FeO: the ferric-iron estimate splits it, as for FeO in
  // the text format.
  EXPECT_TRUE(outcome.samples[0].cations.ferricEstimated);
}

TEST(TableRuns, GivenFractionsWinAndDisagreementsAreNoted) {
  TemporaryFolder folder;
  const std::string path = folder.file("both.csv");
  writeFileBytes(path, "Sample," + std::string(kOxideHeadings) +
                           ",XAb,XAn,CaO_Plag,Na2O_Plag,K2O_Plag,SiO2_Plag,"
                           "Al2O3_Plag\n"
                           "a," +
                           std::string(kWorkedOxides) +
                           ",0.15,0.85,17.1,1.61,0.05,46.8,34.2\n"
                           "b," +
                           std::string(kWorkedOxides) +
                           ",0.65,0.33,17.1,1.61,0.05,46.8,34.2\n");
  const Outcome outcome = runTable(path);
  ASSERT_EQ(outcome.samples.size(), 2u);
  EXPECT_EQ(outcome.samples[1].sample.xab, 0.65);
  EXPECT_EQ(*outcome.samples[1].sample.xan, 0.33);
  const std::string notes = noteTexts(outcome);
  EXPECT_NE(notes.find("given X(ab) 0.650, X(an) 0.330; the plagioclase "
                       "oxides give X(ab) 0.145, X(an) 0.852"),
            std::string::npos)
      << notes;
  EXPECT_EQ(notes.find("given X(ab) 0.150"), std::string::npos)
      << "within 0.01: no note";
}

TEST(TableRuns, ARowWithoutPlagioclaseIsAnError) {
  TemporaryFolder folder;
  const std::string path = folder.file("none.csv");
  writeFileBytes(path, "Sample," + std::string(kOxideHeadings) + "\nx," +
                           std::string(kWorkedOxides) + "\n");
  const Outcome outcome = runTable(path);
  EXPECT_EQ(outcome.error, "Invalid input");
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->line, 2);
  EXPECT_EQ(outcome.problem->sample, "x");
  EXPECT_NE(outcome.problem->problem.find("no plagioclase"), std::string::npos);
}

TEST(TableRuns, ARowsPressureGivesBothThermometersThere) {
  TemporaryFolder folder;
  struct Case {
    const char* heading;
    const char* value;
    const char* column;  // --pressure-column, or empty
    double kbar;
  };
  const Case cases[] = {{"P_kbar", "4.2", "", 4.2},
                        {"P (kbar)", "4.2", "", 4.2},
                        {"P_MPa", "420", "", 4.2},
                        {"P_GPa", "0.42", "", 4.2},
                        {"Depth pressure", "4.2", "depth pressure", 4.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const std::string path = folder.file("p.csv");
    writeFileBytes(path, "Sample," + std::string(kOxideHeadings) + ",XAb," +
                             c.heading + "\nw," + std::string(kWorkedOxides) +
                             ",0.65," + c.value + "\n");
    InputOptions options;
    options.table.analysis.pressureColumn = c.column;
    const Outcome outcome = runTable(path, options);
    ASSERT_EQ(outcome.error, "");
    ASSERT_EQ(outcome.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(*outcome.samples[0].sample.pressure, c.kbar);
    // 792.67 - 8.53 x 4.2 = 756.8 and 734.53 + 3.32 x 4.2 = 748.5 (the
    // worked example's lines between 0 and 5 kbar).
    EXPECT_NE(
        outcome.report.find("   T (ed-ri)   735   751   768   784   degC\n"
                            "   T at  4.20 kbar:  ed-tr   757  ed-ri   "
                            "748   degC\n"),
        std::string::npos)
        << outcome.report;
  }
}

class Pairing : public ::testing::Test {
 protected:
  void SetUp() override {
    amphiboles = folder.file("amph.csv");
    writeFileBytes(amphiboles,
                   "Sample,Grain," + std::string(kOxideHeadings) + "\n" +
                       "A1,g1," + std::string(kWorkedOxides) + "\n" + "A2,g2," +
                       std::string(kWorkedOxides) + "\n");
    plagioclases = folder.file("plag.csv");
    writeFileBytes(plagioclases,
                   "Name,Grain,SiO2,Al2O3,CaO,Na2O,K2O\n"
                   "A2,g1,60.2,24.9,6.8,7.6,0.5\n"
                   "A1,g2,46.8,34.2,17.1,1.61,0.05\n"
                   "P3,g2,55.0,28.0,10.5,5.6,0.3\n");
  }
  std::vector<std::string> names(const Outcome& outcome) {
    std::vector<std::string> list;
    for (const Evaluated& e : outcome.samples) list.push_back(e.sample.name);
    return list;
  }
  TemporaryFolder folder;
  std::string amphiboles, plagioclases;
};

TEST_F(Pairing, ByNameByColumnAndEveryPair) {
  InputOptions options;
  options.plagioclaseFile = plagioclases;
  Outcome byName = runTable(amphiboles, options);
  ASSERT_EQ(byName.error, "");
  EXPECT_EQ(names(byName), (std::vector<std::string>{"A1", "A2"}));
  // A1 pairs with the An 85 plagioclase named A1.
  EXPECT_NEAR(*byName.samples[0].sample.xan, 0.851890, 5e-6);
  EXPECT_EQ(byName.samples[0].sample.plagioclase, PlagioclaseSource::kOxides);

  options.table.analysis.pairColumn = "grain";
  options.allPairs = true;
  EXPECT_EQ(names(runTable(amphiboles, options)),
            (std::vector<std::string>{"A1 / A2", "A2 / A1", "A2 / P3"}));

  options.table.analysis.pairColumn.clear();
  EXPECT_EQ(names(runTable(amphiboles, options)),
            (std::vector<std::string>{"A1 / A2", "A1", "A1 / P3", "A2",
                                      "A2 / A1", "A2 / P3"}));
}

// A plagioclase export cut by semicolons, with decimal commas and the
// peer library's suffixes: its own header finds the delimiter, and the
// amphibole oxides it rightly lacks give no notes.
TEST_F(Pairing, ASemicolonPlagioclaseExportIsReadByItsOwnHeader) {
  writeFileBytes(plagioclases,
                 "Sample;SiO2_Plag;Al2O3_Plag;CaO_Plag;Na2O_Plag;K2O_Plag\n"
                 "A1;46,8;34,2;17,1;1,61;0,05\n"
                 "A2;60,2;24,9;6,8;7,6;0,5\n");
  InputOptions options;
  options.plagioclaseFile = plagioclases;
  const Outcome outcome = runTable(amphiboles, options);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.samples.size(), 2u);
  // The same analysis as the comma table's A1 above.
  EXPECT_NEAR(*outcome.samples[0].sample.xan, 0.851890, 5e-6);
  for (const Note& note : outcome.notes) {
    EXPECT_EQ(note.text.find("no column for"), std::string::npos) << note.text;
  }
}

TEST_F(Pairing, AnAmphiboleWithoutPartnerIsAnError) {
  writeFileBytes(plagioclases,
                 "Name,SiO2,Al2O3,CaO,Na2O,K2O\nA1,46.8,34.2,17.1,1.61,0.05\n");
  InputOptions options;
  options.plagioclaseFile = plagioclases;
  const Outcome outcome = runTable(amphiboles, options);
  EXPECT_EQ(outcome.error, "Invalid input");
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->sample, "A2");
  EXPECT_EQ(outcome.problem->line, 3);
  EXPECT_NE(outcome.problem->problem.find("has no plagioclase of the same "
                                          "name in " +
                                          plagioclases),
            std::string::npos);
  EXPECT_EQ(outcome.samples.size(), 1u) << "A1 was written before";
}

// The table that lacks the --pair-by column is the one named.
TEST_F(Pairing, AMissingPairingColumnNamesItsTable) {
  writeFileBytes(plagioclases,
                 "Name,SiO2,Al2O3,CaO,Na2O,K2O\nA1,46.8,34.2,17.1,1.61,0.05\n");
  InputOptions options;
  options.plagioclaseFile = plagioclases;
  options.table.analysis.pairColumn = "Grain";
  const Outcome outcome = runTable(amphiboles, options);
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->problem,
            "no column headed 'Grain' (--pair-by) in the plagioclase table");
}

// A row whose X(ab) cell is empty, in a table that has the column.
TEST(TableRuns, AnEmptyXabCellIsNamedAsSuch) {
  TemporaryFolder folder;
  const std::string path = folder.file("empty-xab.csv");
  writeFileBytes(path, "Sample," + std::string(kOxideHeadings) + ",XAb\n" +
                           "a," + std::string(kWorkedOxides) + ",0.65\n" +
                           "b," + std::string(kWorkedOxides) + ",\n");
  const Outcome outcome = runTable(path);
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->sample, "b");
  EXPECT_EQ(outcome.problem->problem,
            "its plagioclase cells are empty (X(ab), X(an) or the plagioclase "
            "oxides)");
}

// Probe software exports every spot of a run in one table: the Mineral
// column tells the amphibole rows, which are the analyses, from the
// plagioclase rows, which are their partners; other minerals are skipped.
// The fixture, copied where its report may be written.
std::string mixedTable(TemporaryFolder& folder) {
  const std::string path = folder.file("mixed-minerals.csv");
  writeFileBytes(
      path, readFileBytes(tables_testing::tableFile("mixed-minerals.csv")));
  return path;
}

TEST(MixedTable, PlagioclaseRowsPairWithTheAmphiboleRows) {
  TemporaryFolder folder;
  const std::string table = mixedTable(folder);
  InputOptions options;
  options.table.analysis.pairColumn = "Grain";
  const Outcome outcome = runTable(table, options);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.samples.size(), 2u);
  EXPECT_EQ(outcome.samples[0].sample.name, "1 / 2");
  EXPECT_EQ(outcome.samples[1].sample.name, "4 / 5");
  EXPECT_EQ(outcome.samples[0].sample.wt[kSiO2], 40.7);
  // Row 2 is the An 85 plagioclase of the pairing tests above.
  EXPECT_EQ(outcome.samples[0].sample.plagioclase, PlagioclaseSource::kOxides);
  EXPECT_NEAR(*outcome.samples[0].sample.xan, 0.851890, 5e-6);
  const std::string notes = noteTexts(outcome);
  EXPECT_NE(notes.find("2 rows of other minerals than amphibole and "
                       "plagioclase (Bt, Ilm) skipped"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find("paired with the table's 2 plagioclase rows of the "
                       "same Grain"),
            std::string::npos)
      << notes;

  // --check tells how the rows split.
  NoteList checkNotes;
  const std::unique_ptr<SampleSource> source =
      openSampleSource(table, options, checkNotes);
  SampleRecord sample;
  while (source->nextSample(sample)) {
  }
  source->close();
  bool told = false;
  for (const ColumnUse& use : source->columnUses()) {
    if (use.heading != "Mineral") continue;
    told = true;
    EXPECT_EQ(use.use,
              "the mineral of each row: 2 amphibole, 2 plagioclase, 2 other "
              "(Bt, Ilm) rows");
  }
  EXPECT_TRUE(told);
  // The --pair-by column is read, as the key.
  EXPECT_EQ(notes.find("Grain (column C): ignored"), std::string::npos);
  EXPECT_EQ(source->columnUses()[2].use, "the pairing key (--pair-by)");
}

TEST(MixedTable, AnAmphiboleWithoutPartnerNamesTheTablesPlagioclaseRows) {
  TemporaryFolder folder;
  const Outcome outcome = runTable(mixedTable(folder));
  EXPECT_EQ(outcome.error, "Invalid input");
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->sample, "1");
  EXPECT_EQ(outcome.problem->problem,
            "has no plagioclase of the same name among the plagioclase rows "
            "of this table");
}

}  // namespace

namespace {

// The examples as shipped: the probe export and the workbook give the same
// reviewed report.
TEST(TableRuns, TheTableExamplesGiveTheirReports) {
  TemporaryFolder folder;
  const std::string examples = EXAMPLES_DIR;
  const std::string expected =
      readFileBytes(examples + "/catalina-probe-export_o.txt");
  for (const char* name :
       {"catalina-probe-export.csv", "catalina-amphibole-plagioclase.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.file(name);
    writeFileBytes(path, readFileBytes(examples + "/" + name));
    const Outcome outcome = runTable(path);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.report, expected);
    EXPECT_EQ(outcome.samples.size(), 8u);
  }
  EXPECT_EQ(expected,
            readFileBytes(examples + "/catalina-amphibole-plagioclasex_o.txt"));
}

}  // namespace
