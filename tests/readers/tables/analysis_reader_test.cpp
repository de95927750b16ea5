// From rows to analyses: the header below metadata, the meaning of every
// column, total iron, plagioclase, pressure, errors, and the notes that
// tell the user what was assumed.
#include "readers/tables/analysis_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/tables/open_table.h"
#include "readers/text/text_reader.h"
#include "tests/readers/tables/tables_test_support.h"

namespace {

using namespace thermometry;
using tables::TableAnalysis;
using tables_testing::csvFromBytes;
using tables_testing::hasNote;
using tables_testing::problemOf;
using tables_testing::readAnalyses;
using tables_testing::Reading;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Reading readFixture(const char* name, const std::string& sheet = {}) {
  tables::TableOptions options;
  options.xlsx.sheet = sheet;
  return readAnalyses(
      tables::openTable(tables_testing::tableFile(name), options),
      options.analysis);
}

Reading readCsv(const std::string& text, tables::AnalysisOptions options = {}) {
  return readAnalyses(csvFromBytes(text), options);
}

// The samples of a file of the text format, as the engine reads them.
std::vector<SampleRecord> readTextFormat(const std::string& path) {
  InputFile input = openInputFile(path);
  OxideTable table;
  initOxideTable(table);
  const ColumnMap columns = readColumnMap(input, table);
  std::vector<SampleRecord> samples;
  SampleRecord sample;
  while (!readSample(input, columns, sample)) samples.push_back(sample);
  return samples;
}

void expectSameAmphibole(const TableAnalysis& analysis,
                         const SampleRecord& sample) {
  SCOPED_TRACE(sample.name);
  EXPECT_EQ(analysis.name, sample.name);
  for (int slot = kSiO2; slot <= kK2O; ++slot) {
    EXPECT_TRUE(sameBits(analysis.wt[slot], sample.wt[slot]))
        << "slot " << slot << ": " << analysis.wt[slot] << " vs "
        << sample.wt[slot];
  }
}

TEST(AnalysisReader, ProbeExportBelowMetadata) {
  const Reading reading = readFixture("probe-export.csv");
  EXPECT_EQ(reading.layout.headerRow, 6);
  EXPECT_EQ(reading.layout.delimiter, ',');
  EXPECT_FALSE(reading.layout.decimalComma);
  ASSERT_EQ(reading.analyses.size(), 4u);

  const TableAnalysis& first = reading.analyses[0];
  EXPECT_EQ(first.row, 7);
  EXPECT_EQ(first.name, "sc86-15 b1 (rim)");
  const double expected[] = {0,    40.7, 3.04, 14,   0,    0,
                             10.6, 0.13, 14.7, 11.9, 2.74, 0.46};
  for (int slot = kSiO2; slot <= kK2O; ++slot) {
    EXPECT_EQ(first.wt[slot], expected[slot]) << slot;
  }
  EXPECT_EQ(first.statedTotal, 98.27);
  EXPECT_EQ(first.fraction[tables::kXab], 0.8);
  EXPECT_FALSE(first.fraction[tables::kXan]);
  EXPECT_FALSE(first.hasPlagioclaseOxides());

  EXPECT_EQ(reading.analyses[1].wt[kMnO], 0.0);  // "bdl"
  // A blank row is skipped; an empty name becomes the row's number.
  EXPECT_EQ(reading.analyses[3].row, 11);
  EXPECT_EQ(reading.analyses[3].name, "row 11");
  EXPECT_EQ(reading.analyses[3].wt[kMnO], 0.0);  // "-"

  const std::vector<std::string> notes = {
      "skipped 5 rows above the header (metadata?)",
      "Point (column A): not used, the analyses are named from Comment "
      "(column B)",
      "2 columns, F (column L) and Cl (column M): ignored, a volatile or "
      "halogen: the formula is calculated on 23 anhydrous oxygens",
      "no column for Cr2O3: taken as 0 in every row",
      "no column for Fe2O3: FeO is taken as total iron and ferric iron is "
      "estimated from the formula",
      "Total (column N): not used in the calculation, which sums the oxides "
      "itself; kept as the analysis's stated total",
      "MnO (wt%) (column G): 2 cells empty or below detection (n.d., bdl, "
      "<0.01, -), taken as 0",
  };
  EXPECT_EQ(reading.notes, notes);
}

TEST(AnalysisReader, SemicolonsWithDecimalCommasAndTotalIron) {
  const Reading reading = readFixture("semicolon-decimal-comma.csv");
  EXPECT_EQ(reading.layout.delimiter, ';');
  EXPECT_TRUE(reading.layout.decimalComma);
  ASSERT_EQ(reading.analyses.size(), 2u);
  const TableAnalysis& first = reading.analyses[0];
  EXPECT_EQ(first.name, "Amph; Rand 1");
  EXPECT_EQ(first.wt[kSiO2], 48.66);
  EXPECT_EQ(first.wt[kFeO], 14.31);  // FeOt
  EXPECT_EQ(first.wt[kFe2O3], 0.0);
  EXPECT_EQ(first.fraction[tables::kXab], 0.9);
  EXPECT_EQ(reading.analyses[1].name, "sc86-16 \"l1a\"");
  EXPECT_TRUE(hasNote(reading, "numbers are read with a decimal comma"));
  EXPECT_TRUE(hasNote(reading,
                      "FeOt (column G): total iron as FeO; Fe2O3 is taken "
                      "as 0 and ferric iron is estimated from the formula"));
  EXPECT_TRUE(hasNote(reading, "Cr2O3 (column F): 1 cell empty or below"));
  EXPECT_TRUE(hasNote(reading,
                      "2 columns, Probe (column A) and Summe (column M): "
                      "ignored, an unknown heading"));
  EXPECT_TRUE(hasNote(reading, "skipped 1 row above the header"));
}

TEST(AnalysisReader, TabsTotalIronAsFe2O3PressureAndErrors) {
  const Reading reading = readFixture("tabs-cr.tsv");
  ASSERT_EQ(reading.analyses.size(), 2u);
  const TableAnalysis& first = reading.analyses[0];
  EXPECT_EQ(first.name, "sc86-17 o1.1 (rim)");
  // Fe2O3t as FeO: two Fe per Fe2O3, with the engine's molar masses
  // 71.85 (FeO) and 159.7 g/mol (Fe2O3).
  EXPECT_EQ(tables::feoPerFe2O3(), 2.0 * 71.85 / 159.7);
  EXPECT_EQ(first.wt[kFeO], 16.1 * (2.0 * 71.85 / 159.7));
  EXPECT_EQ(first.wt[kFe2O3], 0.0);
  EXPECT_EQ(first.wtError[kSiO2], 0.35);
  EXPECT_FALSE(first.wtError[kTiO2]);
  EXPECT_EQ(first.fraction[tables::kXan], 0.232);
  EXPECT_EQ(first.fractionError[tables::kXan], 0.01);
  EXPECT_FALSE(first.fraction[tables::kXab]);
  EXPECT_EQ(first.pressureKbar, 2.5);  // 250 MPa
  const TableAnalysis& second = reading.analyses[1];
  EXPECT_FALSE(second.fractionError[tables::kXan]);
  EXPECT_FALSE(second.pressureKbar);
  EXPECT_TRUE(reading.layout.reads(tables::HeadingKind::plagioclaseFraction,
                                   tables::kXan));
  EXPECT_FALSE(reading.layout.reads(tables::HeadingKind::plagioclaseFraction,
                                    tables::kXab));
  EXPECT_TRUE(hasNote(reading,
                      "Fe2O3t_Hbl (column F): total iron as Fe2O3, read as "
                      "FeO = Fe2O3t x 0.899812 (2 x 71.85 / 159.7 g/mol)"));
  EXPECT_TRUE(hasNote(reading, "no column for Cr2O3"));
  EXPECT_FALSE(hasNote(reading, "no column for Fe2O3"));
  // The same iron is not also said to be missing as FeO.
  EXPECT_FALSE(hasNote(reading, "no column for FeO"));
}

TEST(AnalysisReader, PeerLibraryColumnsMatchTheTextFormat) {
  // The same Catalina amphiboles as a table with plagioclase beside them
  // and in the text format: the same bits in every slot.
  const std::vector<SampleRecord> text =
      readTextFormat(std::string(TEST_DATA_DIR) + "/catalina.txt");
  for (const char* fixture :
       {"thermobar-amp-plag.csv", "thermobar-inline.xlsx"}) {
    SCOPED_TRACE(fixture);
    const Reading reading = readFixture(fixture);
    ASSERT_EQ(reading.analyses.size(), 8u);
    for (std::size_t i = 0; i < reading.analyses.size(); ++i) {
      expectSameAmphibole(reading.analyses[i], text[i]);
    }
    const TableAnalysis& first = reading.analyses[0];
    EXPECT_EQ(first.plagioclaseName, "87S35a3");
    EXPECT_EQ(first.plagioclaseWt[tables::kPlagSiO2], 46.8);
    EXPECT_EQ(first.plagioclaseWt[tables::kPlagFeO], 0.77);  // FeOt_Plag
    EXPECT_EQ(first.plagioclaseWt[tables::kPlagCaO], 17.1);
    EXPECT_EQ(first.plagioclaseWt[tables::kPlagK2O], 0.05);
    EXPECT_FALSE(first.plagioclaseWt[tables::kPlagBaO]);
    EXPECT_FALSE(first.fraction[tables::kXab]);
    EXPECT_EQ(reading.analyses[6].plagioclaseName, "");
    EXPECT_TRUE(hasNote(reading, "Total_Plag (column S): ignored, a total"));
    EXPECT_TRUE(hasNote(reading, "no column for Cr2O3"));
  }
}

TEST(AnalysisReader, WorkbookBelowMetadataWithSparseCells) {
  const Reading reading = readFixture("probe-workbook.xlsx", "Amphibole");
  EXPECT_EQ(reading.layout.headerRow, 4);
  ASSERT_EQ(reading.analyses.size(), 5u);
  const std::vector<SampleRecord> text =
      readTextFormat(std::string(TEST_DATA_DIR) + "/catalina.txt");
  // Rows 5, 6, 7, 9, 10 hold the first four Catalina rows and the seventh.
  const std::size_t textRow[] = {0, 1, 2, 3, 6};
  for (std::size_t i = 0; i < 5; ++i) {
    SampleRecord sample = text[textRow[i]];
    if (i == 2) sample.wt[kMnO] = 0.0;  // "bdl" in the workbook
    expectSameAmphibole(reading.analyses[i], sample);
    EXPECT_TRUE(sameBits(*reading.analyses[i].fraction[tables::kXab],
                         text[textRow[i]].xab));
  }
  EXPECT_EQ(reading.analyses[3].row, 9);
  EXPECT_EQ(reading.analyses[0].statedTotal, 98.27);
  EXPECT_TRUE(hasNote(reading, "skipped 3 rows above the header (metadata?)"));
  EXPECT_TRUE(hasNote(reading, "Cr2O3 (wt%) (column E): 5 cells empty"));
  EXPECT_TRUE(hasNote(reading, "MnO (wt%) (column G): 1 cell empty"));
  EXPECT_TRUE(hasNote(reading,
                      "2 columns, Checked (column N) and Mg# (column O): "
                      "ignored, an unknown heading"));
}

// Workbooks often open on a sheet of notes: without a sheet's name the
// first sheet with a header is read, and a note says which; a named sheet
// is read or refused as it is.
TEST(AnalysisReader, WorkbookWithoutASheetNameReadsTheFirstSheetWithAHeader) {
  const std::string path = tables_testing::tableFile("probe-workbook.xlsx");
  NoteList notes;
  const auto reader = tables::openAnalyses(path, tables::TableOptions{}, notes);
  EXPECT_EQ(reader->readHeader().headerRow, 4);
  std::vector<std::string> names;
  TableAnalysis analysis;
  while (reader->next(analysis)) names.push_back(analysis.name);
  reader->close();
  EXPECT_EQ(names,
            (std::vector<std::string>{"sc86-15 b1 (rim)", "sc86-15 c1 (rim)",
                                      "sc86-15 e1 (rim)", "sc86-15 f1 (rim)",
                                      "sc86-16 f1 (rim)"}));
  ASSERT_FALSE(notes.all().empty());
  EXPECT_EQ(notes.all().front().text,
            "sheet 'Info' has no header row; read sheet 'Amphibole', the "
            "first that has one (--sheet picks another)");

  tables::TableOptions named;
  named.xlsx.sheet = "Info";
  const auto problem = problemOf([&] {
    NoteList ignored;
    tables::openAnalyses(path, named, ignored);
  });
  EXPECT_EQ(problem.sample, "header");
  EXPECT_NE(problem.problem.find("no row names at least three amphibole"),
            std::string::npos);
}

TEST(AnalysisReader, TextWhereANumberBelongsIsInvalidInput) {
  const std::string header = "Sample,SiO2,TiO2,Al2O3,FeO,MgO\n";
  // A short row is no error: the cells it lacks are empty.
  const Reading shortRow = readCsv(header + "a,45.1,1.2,9,14,13\nb,45,1,14\n");
  ASSERT_EQ(shortRow.analyses.size(), 2u);
  EXPECT_EQ(shortRow.analyses[1].wt[kFeO], 0.0);
  EXPECT_TRUE(hasNote(shortRow, "FeO (column E): 1 cell empty"));

  auto problem = problemOf(
      [&] { readCsv(header + "a,45.1,1.2,9,14,13\nb,45,\"1,2\"\n"); });
  EXPECT_EQ(problem.line, 3);
  EXPECT_EQ(problem.sample, "b");
  EXPECT_EQ(problem.value, "TiO2");
  EXPECT_EQ(problem.text, "1,2");
  EXPECT_EQ(problem.problem, "is not a number");
  EXPECT_EQ(problem.cause, "decimal comma?");
  EXPECT_EQ(describeInputProblem(problem),
            "sample 'b', TiO2: '1,2' is not a number (decimal comma?)");

  problem = problemOf([&] { readCsv(header + "c,45,rim,9,14,13\n"); });
  EXPECT_EQ(problem.value, "TiO2");
  EXPECT_EQ(problem.text, "rim");
  EXPECT_EQ(problem.cause, "");
}

// N/A is no detection limit: the note says the cells were not analysed.
TEST(AnalysisReader, NotAnalysedCellsHaveANoteOfTheirOwn) {
  const Reading reading = readCsv(
      "Sample,SiO2,Al2O3,FeO,Cr2O3\na,45,9,14,N/A\nb,45,9,14,n.a.\n"
      "c,45,9,14,bdl\n");
  ASSERT_EQ(reading.analyses.size(), 3u);
  EXPECT_EQ(reading.analyses[0].wt[kCr2O3], 0.0);
  EXPECT_TRUE(hasNote(reading,
                      "Cr2O3 (column E): 2 cells not analysed (N/A, n.a.), "
                      "taken as 0"))
      << testing::PrintToString(reading.notes);
  EXPECT_TRUE(hasNote(reading,
                      "Cr2O3 (column E): 1 cell empty or below "
                      "detection"));
}

TEST(AnalysisReader, DecimalCommaWhenAsked) {
  tables::AnalysisOptions options;
  options.decimalMark = tables::DecimalMark::comma;
  const Reading reading =
      readCsv("Sample,SiO2,Al2O3,FeO\na,\"45,1\",\"9,5\",14\n", options);
  ASSERT_EQ(reading.analyses.size(), 1u);
  EXPECT_EQ(reading.analyses[0].wt[kSiO2], 45.1);
  EXPECT_EQ(reading.analyses[0].wt[kAl2O3], 9.5);
  EXPECT_FALSE(hasNote(reading, "decimal comma"));
  // A semicolon file read with points when asked.
  options.decimalMark = tables::DecimalMark::point;
  const Reading points = readCsv("SiO2;Al2O3;FeO\n45.1;9.5;14\n", options);
  EXPECT_FALSE(points.layout.decimalComma);
  EXPECT_EQ(points.analyses[0].wt[kSiO2], 45.1);
}

TEST(AnalysisReader, SkippedRowsAreCountedBeyondAFew) {
  std::string input = "Sample,SiO2,Al2O3,FeO,XAb\n";
  input += "SiO2 block 2,SiO2,Al2O3,FeO\n";  // a repeated header
  for (int i = 0; i < 6; ++i)
    input += "empty " + std::to_string(i) + ",,,,0.5\n";
  input += "a,45,9,14,0.5\n\n,,,\n";
  const Reading reading = readCsv(input);
  ASSERT_EQ(reading.analyses.size(), 1u);
  EXPECT_EQ(reading.analyses[0].row, 9);
  const std::vector<std::string> notes = {
      "no column for TiO2: taken as 0 in every row",
      "no column for Cr2O3: taken as 0 in every row",
      "no column for Fe2O3: FeO is taken as total iron and ferric iron is "
      "estimated from the formula",
      "no column for MnO: taken as 0 in every row",
      "no column for MgO: taken as 0 in every row",
      "no column for CaO: taken as 0 in every row",
      "no column for Na2O: taken as 0 in every row",
      "no column for K2O: taken as 0 in every row",
      "a repeated header row, skipped",
      "no amphibole oxide values: row skipped",
      "no amphibole oxide values: row skipped",
      "no amphibole oxide values: row skipped",
      "... and 3 more rows without amphibole oxide values, skipped",
  };
  EXPECT_EQ(reading.notes, notes);
}

TEST(AnalysisReader, OneColumnPerValue) {
  struct Case {
    const char* description;
    std::string input;
    double feo;
    double fe2o3;
    const char* note;
  };
  const Case cases[] = {
      {"a suffixed column wins over a plain one",
       "SiO2,SiO2_Amp,Al2O3,FeO,Fe2O3\n1,45,9,14,2\n", 14, 2,
       "SiO2 (column A): a second column for SiO2, not used; SiO2_Amp "
       "(column B) is read"},
      {"on a tie the first column", "SiO2,Al2O3,FeO,Fe2O3,SiO2\n45,9,14,2,1\n",
       14, 2,
       "SiO2 (column E): a second column for SiO2, not used; SiO2 (column A) "
       "is read"},
      {"FeO and Fe2O3 given: total iron not used",
       "SiO2,Al2O3,FeO,Fe2O3,FeOt\n45,9,14,2,16\n", 14, 2,
       "FeOt (column E): not used, FeO and Fe2O3 are given"},
      {"FeOt before FeO alone", "SiO2,Al2O3,FeO,FeOt\n45,9,14,16\n", 16, 0,
       "FeO (column C): not used, total iron is read from FeOt (column D)"},
      {"FeOt before Fe2O3t", "SiO2,Al2O3,Fe2O3t,FeO*\n45,9,20,16\n", 16, 0,
       "Fe2O3t (column C): not used, total iron is read from FeO* (column D)"},
      {"Fe2O3 alone as given", "SiO2,Al2O3,Fe2O3,MgO\n45,9,3,12\n", 0, 3,
       "no column for FeO: taken as 0 in every row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const Reading reading = readCsv(c.input);
    ASSERT_EQ(reading.analyses.size(), 1u);
    EXPECT_EQ(reading.analyses[0].wt[kSiO2], 45.0);
    EXPECT_EQ(reading.analyses[0].wt[kFeO], c.feo);
    EXPECT_EQ(reading.analyses[0].wt[kFe2O3], c.fe2o3);
    EXPECT_TRUE(hasNote(reading, c.note))
        << testing::PrintToString(reading.notes);
  }
}

TEST(AnalysisReader, NamesFromTheBestColumnOrTheFirstText) {
  const Reading named =
      readCsv("Point,Label,Sample_Amp,SiO2,Al2O3,FeO\n1,lab,amph 1,45,9,14\n");
  EXPECT_EQ(named.analyses[0].name, "amph 1");
  EXPECT_TRUE(hasNote(named,
                      "2 columns, Point (column A) and Label (column B): not "
                      "used, the analyses are named from Sample_Amp (column "
                      "C)"));

  const Reading unnamed = readCsv(
      ",No.,SiO2,Al2O3,FeO,Where\n  core 1 ,1,45,9,14,rim\n,2,45,9,14,\n");
  EXPECT_EQ(unnamed.analyses[0].name, "core 1");
  EXPECT_EQ(unnamed.analyses[1].name, "row 3");
  EXPECT_TRUE(hasNote(unnamed, "column A: ignored, no heading"));
}

TEST(AnalysisReader, PlagioclaseOxidesOnlyInRowsThatHaveThem) {
  const Reading reading = readCsv(
      "SiO2,Al2O3,FeO,SiO2_Plag,CaO_Plag,Na2O_Plag,XAn,P_kbar\n"
      "45,9,14,55,,5.1,0.4,3\n"
      "45,9,14,,,,,\n");
  ASSERT_EQ(reading.analyses.size(), 2u);
  const TableAnalysis& with = reading.analyses[0];
  EXPECT_EQ(with.plagioclaseWt[tables::kPlagSiO2], 55.0);
  EXPECT_EQ(with.plagioclaseWt[tables::kPlagCaO], 0.0);  // empty: 0
  EXPECT_EQ(with.plagioclaseWt[tables::kPlagNa2O], 5.1);
  EXPECT_FALSE(with.plagioclaseWt[tables::kPlagK2O]);  // no column
  EXPECT_EQ(with.fraction[tables::kXan], 0.4);
  EXPECT_EQ(with.pressureKbar, 3.0);
  const TableAnalysis& without = reading.analyses[1];
  EXPECT_FALSE(without.hasPlagioclaseOxides());
  EXPECT_FALSE(without.fraction[tables::kXan]);
  EXPECT_FALSE(without.pressureKbar);
  EXPECT_TRUE(hasNote(reading, "CaO_Plag (column E): 1 cell empty"));
}

TEST(AnalysisReader, NoHeaderIsInvalidInput) {
  auto problem = problemOf([] { readCsv("a,b,c\n1,2,3\n"); });
  EXPECT_EQ(problem.sample, "header");
  EXPECT_NE(problem.problem.find("no row names at least three amphibole"),
            std::string::npos);
  problem = problemOf([] { readCsv(""); });
  EXPECT_EQ(problem.sample, "header");
  std::string metadata;
  for (int i = 0; i < 1200; ++i) metadata += "line " + std::to_string(i) + "\n";
  problem = problemOf([&] { readCsv(metadata + "SiO2,Al2O3,FeO\n"); });
  EXPECT_EQ(problem.problem,
            "none of the first 1,000 rows names at least three amphibole "
            "oxides");
}

TEST(AnalysisReader, EveryIgnoredColumnIsNamedOnce) {
  const Reading reading = readCsv(
      "Sample,SiO2,Al2O3,FeO,SiO2_Cpx,BaO,,,H2O\n"
      "a,45,9,14,50,0.1,,,2\nb,45,9,14,50,0.1,,,2\n");
  EXPECT_EQ(reading.analyses.size(), 2u);
  const std::vector<std::string> ignored = {
      "SiO2_Cpx (column E): ignored, a column of clinopyroxene",
      "BaO (column F): ignored, an oxide the calculation does not use",
      "H2O (column I): ignored, a volatile or halogen: the formula is "
      "calculated on 23 anhydrous oxygens",
      "2 columns without a heading ignored (G, H)",
  };
  for (const std::string& note : ignored) {
    EXPECT_EQ(std::count(reading.notes.begin(), reading.notes.end(), note), 1)
        << note;
  }
}

// Columns of one kind are named in one note that counts them and lists a
// few, however many there are.
TEST(AnalysisReader, ColumnsOfOneKindShareOneCountedNote) {
  std::string header = "Sample,SiO2,Al2O3,FeO";
  std::string row = "a,45,9,14";
  for (int i = 1; i <= 60; ++i) {
    header += ",Trace" + std::to_string(i) + " ppm";
    row += ",12";
  }
  header += ",SiO2,Cl,,,,,,,";
  row += ",46,0.1,,,,,,,";
  const Reading reading = readCsv(header + "\n" + row + "\n");
  ASSERT_EQ(reading.analyses.size(), 1u);
  EXPECT_EQ(reading.analyses[0].wt[kSiO2], 45.0);
  const std::vector<std::string> expected = {
      "60 columns, Trace1 ppm (column E), Trace2 ppm (column F), Trace3 ppm "
      "(column G), ..., Trace60 ppm (column BL): ignored, in ppm, not wt%",
      "SiO2 (column BM): a second column for SiO2, not used; SiO2 (column B) "
      "is read",
      "Cl (column BN): ignored, a volatile or halogen: the formula is "
      "calculated on 23 anhydrous oxygens",
      "7 columns without a heading ignored (BO, BP, BQ, ..., BU)",
  };
  for (const std::string& note : expected) {
    EXPECT_EQ(std::count(reading.notes.begin(), reading.notes.end(), note), 1)
        << note << "\n"
        << testing::PrintToString(reading.notes);
  }

  // 16,000 halogen columns and 300 more SiO2 columns: a note each.
  header = "Sample,SiO2,Al2O3,FeO";
  row = "a,45,9,14";
  for (int i = 0; i < 16000; ++i) {
    header += ",Cl";
    row += ",0.1";
  }
  for (int i = 0; i < 300; ++i) {
    header += ",SiO2";
    row += ",46";
  }
  const Reading wide = readCsv(header + "\n" + row + "\n");
  ASSERT_EQ(wide.analyses.size(), 1u);
  // Those two, and one on each of the eight oxides without a column.
  EXPECT_EQ(wide.notes.size(), 10u);
  EXPECT_TRUE(hasNote(wide,
                      "16,000 columns, Cl (column E), Cl (column F), Cl "
                      "(column G), ..., Cl (column WQN): ignored, a volatile "
                      "or halogen: the formula is calculated on 23 anhydrous "
                      "oxygens"))
      << testing::PrintToString(wide.notes);
  EXPECT_TRUE(hasNote(wide,
                      "300 columns, SiO2 (column WQO), SiO2 (column WQP), "
                      "SiO2 (column WQQ), ..., SiO2 (column XCB): a second "
                      "column for SiO2, not used; SiO2 (column B) is read"))
      << testing::PrintToString(wide.notes);
}

// A row is as wide as a spreadsheet's at most; a header of a million
// empty columns is refused at once, not held.
TEST(AnalysisReader, ARowWiderThanASpreadsheetIsRefused) {
  const std::string oxides = "SiO2,Al2O3,FeO";
  const Reading widest = readCsv(
      oxides + std::string(tables::kMaxColumns - 3, ',') + "\n" + "45,9,14\n");
  ASSERT_EQ(widest.layout.columns.size(), tables::kMaxColumns);
  EXPECT_TRUE(hasNote(widest,
                      "16,381 columns without a heading ignored (D, E, F, "
                      "..., XFD)"));
  for (const std::size_t columns :
       {tables::kMaxColumns + 1, std::size_t{1000000}}) {
    SCOPED_TRACE(columns);
    const auto problem = problemOf([&] {
      readCsv(oxides + std::string(columns - 3, ',') + "\n45,9,14\n");
    });
    EXPECT_EQ(problem.line, 1);
    EXPECT_EQ(problem.problem, "a row of more than 16,384 columns");
    EXPECT_EQ(problem.cause,
              "the most a spreadsheet has, to column XFD: no table of "
              "analyses is that wide");
  }
  // A data row too wide, below a header that fits.
  const auto problem = problemOf([&] {
    readCsv(oxides + "\n45,9,14" + std::string(tables::kMaxColumns, ',') +
            "\n");
  });
  EXPECT_EQ(problem.line, 2);
  EXPECT_EQ(problem.problem, "a row of more than 16,384 columns");
}

}  // namespace
