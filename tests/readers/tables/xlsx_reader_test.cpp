// Workbooks: sheets chosen by position or name, every kind of cell, sparse
// rows and cells, and hostile or damaged archives, each ending in a clear
// "Invalid input" with bounded memory.
#include "readers/tables/xlsx_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "readers/tables/shared_strings.h"
#include "tests/readers/tables/tables_test_support.h"
#include "tests/support/test_support.h"

namespace {

using tables_testing::buildWorkbook;
using tables_testing::problemOf;
using tables_testing::Row;
using tables_testing::sheetXml;
using Rows = std::vector<Row>;

Rows rowsOf(const std::string& bytes, const tables::XlsxOptions& options = {}) {
  auto reader = tables::openXlsxBytes(bytes, options);
  Rows rows = tables_testing::readRows(*reader);
  reader->close();
  return rows;
}

Rows fixtureRows(const char* name, const std::string& sheet = {}) {
  tables::XlsxOptions options;
  options.sheet = sheet;
  auto reader = tables::openXlsxFile(tables_testing::tableFile(name), options);
  return tables_testing::readRows(*reader);
}

TEST(XlsxRowReader, FirstSheetOrASheetByName) {
  auto reader =
      tables::openXlsxFile(tables_testing::tableFile("probe-workbook.xlsx"));
  EXPECT_EQ(reader->sheetNames(),
            (std::vector<std::string>{"Info", "Amphibole", "Plagioclase"}));
  EXPECT_EQ(reader->sheetName(), "Info");
  EXPECT_EQ(tables_testing::readRows(*reader),
            (Rows{{1, {"Catalina granite, Santa Catalina Mountains, Arizona"}},
                  {2, {"Analyses: Anderson et al. 2008, RiMG 69"}}}));

  EXPECT_EQ(fixtureRows("probe-workbook.xlsx", "Plagioclase"),
            (Rows{{1, {"Sample_Plag", "SiO2_Plag", "CaO_Plag"}},
                  {2, {"87S35a3", "46.8", "17.1"}}}));

  const auto problem = problemOf([] {
    tables::XlsxOptions options;
    options.sheet = "amphibole";  // names match exactly, as on the tab
    tables::openXlsxFile(tables_testing::tableFile("probe-workbook.xlsx"),
                         options);
  });
  EXPECT_EQ(problem.text, "amphibole");
  EXPECT_EQ(problem.problem,
            "is not in the workbook (its sheets: 'Info', 'Amphibole', "
            "'Plagioclase')");
}

TEST(XlsxRowReader, CellsOfEveryKindAsTheSheetStoresThem) {
  const Rows rows = fixtureRows("probe-workbook.xlsx", "Amphibole");
  ASSERT_EQ(rows.size(), 8u);
  // Sparse: row 3 is not stored, cells B1 to D1 neither.
  EXPECT_EQ(
      rows[0],
      (Row{1, {"Project: Catalina granite", "", "", "", "15 kV, 10 nA"}}));
  EXPECT_EQ(rows[1], (Row{2, {"Operator: (metadata)"}}));
  EXPECT_EQ(rows[2].number, 4);
  EXPECT_EQ(rows[2].cells[1], "SiO2 (wt%)");
  // Rich text joins its runs; the missing Cr2O3 cell (E) is empty; the
  // total is the formula's cached value; booleans and formula strings.
  EXPECT_EQ(rows[3], (Row{5,
                          {"sc86-15 b1 (rim)", "40.7", "3.04", "14", "", "10.6",
                           "0.13", "14.7", "11.9", "2.74", "0.46", "98.27",
                           "0.8", "TRUE", "ok"}}));
  EXPECT_EQ(rows[4].cells[0], "sc86-15 c1 (rim)");  // no phonetic reading
  EXPECT_EQ(rows[4].cells[13], "FALSE");
  EXPECT_EQ(rows[5].cells[1], "41.299999999999997");
  EXPECT_EQ(rows[5].cells[6], "bdl");
  EXPECT_EQ(rows[6].number, 9);                     // row 8 is not stored
  EXPECT_EQ(rows[6].cells[0], "sc86-15 f1 (rim)");  // an inline string
  EXPECT_EQ(rows[7].cells[14], "#DIV/0!");          // an error value
}

TEST(XlsxRowReader, PrefixedNamesAbsoluteTargetsAndNoReferences) {
  const Rows rows = fixtureRows("thermobar-inline.xlsx");
  ASSERT_EQ(rows.size(), 9u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].number, static_cast<long>(i) + 1);
    EXPECT_EQ(rows[i].cells.size(), 19u);
  }
  EXPECT_EQ(rows[0].cells[0], "Sample_Amp");
  EXPECT_EQ(rows[1].cells[0], "sc86-15 b1 (rim)");
  EXPECT_EQ(rows[1].cells[1], "40.7");
  EXPECT_EQ(rows[7].cells[10], "");  // an empty Sample_Plag
}

TEST(XlsxRowReader, FormulasWithoutValuesAndOtherCellTypes) {
  const std::string sheet = sheetXml(
      "<row r=\"2\"><c r=\"B2\"><f>SUM(A1:A2)</f></c>"
      "<c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>1x</v></c>"
      "<c r=\"D2\" t=\"d\"><v>2024-03-14</v></c>"
      "<c r=\"E2\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>&lt;b&gt;</t></r>"
      "<rPh><t>no</t></rPh></is></c>"
      "<c r=\"F2\" t=\"s\"><v> 1 </v></c><c r=\"G2\"/>"
      "<c r=\"XFD2\"><v>1E-3</v></c></row>"
      "<row><c t=\"s\"><v>0</v></c><c><v>7</v></c></row>");
  const std::string strings =
      "<sst><si><t>first</t></si><si><t xml:space=\"preserve\"> two </t></si>"
      "</sst>";
  const Rows rows = rowsOf(buildWorkbook(sheet, strings));
  ASSERT_EQ(rows.size(), 2u);
  const Row& row = rows[0];
  EXPECT_EQ(row.number, 2);
  ASSERT_EQ(row.cells.size(), tables::kMaxColumns);
  EXPECT_EQ(row.cells[0], "");
  EXPECT_EQ(row.cells[1], "=SUM(A1:A2)");
  EXPECT_EQ(row.cells[2], "1x");
  EXPECT_EQ(row.cells[3], "2024-03-14");
  EXPECT_EQ(row.cells[4], "a<b>");
  EXPECT_EQ(row.cells[5], " two ");
  EXPECT_EQ(row.cells[6], "");
  EXPECT_EQ(row.cells[16383], "1E-3");
  EXPECT_EQ(rows[1], (Row{3, {"first", "7"}}));
}

TEST(XlsxRowReader, DamagedSheetsAreInvalidInput) {
  struct Case {
    const char* description;
    std::string rows;
    long line;
    const char* problemPart;
  };
  const Case cases[] = {
      {"rows out of order", "<row r=\"5\"/><row r=\"3\"/>", 3,
       "comes after row 5"},
      {"a repeated row", "<row r=\"2\"/><row r=\"2\"/>", 2,
       "comes after row 2"},
      {"cells out of order",
       "<row r=\"1\"><c r=\"C1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>", 1,
       "comes after column C"},
      {"a cell of another row", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>",
       1, "is a cell outside row 1"},
      {"no cell reference", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", 1,
       "is no cell reference"},
      {"beyond the last column",
       "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", 1,
       "is no cell reference"},
      {"a cell without reference after the last column",
       "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", 1,
       "a row of more than 16,384 columns"},
      {"beyond the last row", "<row r=\"1048577\"/>", 1,
       "is no row number of a sheet"},
      {"a shared string that does not exist",
       "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", 1,
       "refers to no shared string (the workbook has 0)"},
      {"a shared string index that is no number",
       "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>x</v></c></row>", 1,
       "refers to no shared string"},
      {"unclosed XML", "<row r=\"1\"><c r=\"A1\"><v>1</v></c>", 0,
       "is damaged XML"},
      {"rows without numbers past the last",
       "<row r=\"1048575\"/><row/><row/><row/>", 1048576,
       "holds a row beyond the sheet's last (1,048,576)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string workbook = buildWorkbook(sheetXml(c.rows));
    const auto problem = problemOf([&] { rowsOf(workbook); });
    EXPECT_EQ(problem.line, c.line);
    EXPECT_NE(problem.problem.find(c.problemPart), std::string::npos)
        << problem.problem;
  }
}

TEST(XlsxRowReader, ArchivesThatAreNoWorkbook) {
  struct Case {
    const char* description;
    std::string bytes;
    const char* value;
    const char* problemPart;
  };
  using tables_testing::buildZip;
  const Case cases[] = {
      {"empty", "", "", "not an XLSX workbook (an empty zip archive)"},
      {"text", "SiO2,TiO2\n1,2\n", "", "not an XLSX workbook (no zip archive)"},
      {"a zip without a workbook", buildZip({{"readme.txt", "hello"}}),
       "xl/workbook.xml", "missing from the workbook"},
      {"a workbook without sheets",
       buildZip({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}),
       "xl/workbook.xml", "lists no sheet"},
      {"a sheet whose part is missing",
       buildZip({{"xl/workbook.xml",
                  "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" "
                  "xmlns:r=\"r\"/></sheets></workbook>"},
                 {"xl/_rels/workbook.xml.rels",
                  "<Relationships><Relationship Id=\"rId1\" Type=\"x/"
                  "worksheet\" Target=\"worksheets/gone.xml\"/>"
                  "</Relationships>"}}),
       "xl/worksheets/gone.xml", "missing from the workbook"},
      {"a workbook that is no XML",
       buildZip({{"xl/workbook.xml", "\x01\x02 binary"}}), "xl/workbook.xml",
       "is damaged XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const auto problem = problemOf([&] { rowsOf(c.bytes); });
    EXPECT_EQ(problem.value, c.value);
    EXPECT_NE(problem.problem.find(c.problemPart), std::string::npos)
        << problem.problem;
  }
}

TEST(XlsxRowReader, ATruncatedOrAlteredArchiveFailsCleanly) {
  const std::string workbook = testing_support::readFileBytes(
      tables_testing::tableFile("probe-workbook.xlsx"));
  // Every cut of the archive fails with Invalid input or reads on; none
  // crashes (the sanitizer build checks the memory).
  for (std::size_t cut = 0; cut < workbook.size(); cut += 97) {
    try {
      rowsOf(workbook.substr(0, cut));
    } catch (const thermometry::InOutError& error) {
      EXPECT_STREQ(error.what(), "Invalid input");
    }
  }
  // A changed byte inside a stored member fails its checksum.
  std::string altered = workbook;
  // The first stored sheet's dimension, "A1".
  const std::size_t at = altered.find("<dimension ref=\"A1\"/>");
  ASSERT_NE(at, std::string::npos);
  altered[at + 16] = 'B';
  const auto problem = problemOf([&] { rowsOf(altered); });
  EXPECT_EQ(problem.value, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(problem.problem, "damaged (checksum error)");
}

TEST(XlsxRowReader, ZipBombsStopAtTheirCaps) {
  // 16 MiB of blanks inside the sheet deflate about a thousand times.
  std::string bomb = "<worksheet><sheetData>";
  bomb.append(std::size_t{16} << 20, ' ');
  bomb += "</sheetData></worksheet>";
  const std::string workbook = buildWorkbook(bomb);
  EXPECT_LT(workbook.size(), std::size_t{64} << 10);
  auto problem = problemOf([&] { rowsOf(workbook); });
  EXPECT_EQ(problem.value, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(problem.problem, "inflates to more than 500 times its stored size");
  EXPECT_EQ(problem.cause, "a zip bomb?");

  // A cap on the bytes read holds whatever the ratio.
  tables::XlsxOptions options;
  options.limits.maxMemberBytes = std::uint64_t{2} << 20;
  options.limits.maxInflationRatio = 1e9;
  problem = problemOf([&] { rowsOf(workbook, options); });
  EXPECT_EQ(problem.problem, "inflates to more than 2 MiB");
}

TEST(XlsxRowReader, HostileXmlIsRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
      "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&lol2;</t></is>"
      "</c></row></sheetData></worksheet>";
  auto problem = problemOf([&] { rowsOf(buildWorkbook(laughs)); });
  EXPECT_NE(problem.problem.find("document type declaration"),
            std::string::npos);

  std::string deep = "<worksheet><sheetData>";
  for (int i = 0; i < 100; ++i) deep += "<x>";
  for (int i = 0; i < 100; ++i) deep += "</x>";
  deep += "</sheetData></worksheet>";
  problem = problemOf([&] { rowsOf(buildWorkbook(deep)); });
  EXPECT_EQ(problem.problem, "nests XML elements more than 64 deep");

  // One tag that never ends keeps nothing beyond its cap in memory.
  tables::XlsxOptions options;
  options.limits.maxXmlTokenBytes = std::size_t{1} << 20;
  std::string endless = "<worksheet><sheetData><row a=\"";
  endless.append(std::size_t{3} << 20, 'x');
  endless += "\"/></sheetData></worksheet>";
  problem = problemOf([&] { rowsOf(buildWorkbook(endless), options); });
  EXPECT_EQ(problem.problem, "holds an XML tag or name longer than 1 MiB");

  // One cell text beyond a row's worth.
  std::string huge = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>";
  huge.append(tables::kMaxRowBytes + 1, 'y');
  huge += "</t></is></c></row></sheetData></worksheet>";
  problem = problemOf([&] { rowsOf(buildWorkbook(huge)); });
  EXPECT_EQ(problem.problem, "holds a text longer than 1 MiB");
}

TEST(SharedStrings, SpillToAFileBeyondTheMemoryBudget) {
  tables::XlsxLimits limits;
  limits.sharedStringsInMemory = 256;
  tables::SharedStrings strings(limits);
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    expected.push_back("amph " + std::to_string(i) + std::string(i % 7, '*'));
    strings.add(expected.back());
  }
  strings.add("");
  expected.push_back("");
  strings.finish();
  EXPECT_TRUE(strings.spilled());
  ASSERT_EQ(strings.size(), expected.size());
  std::string scratch;
  for (std::size_t i = 0; i < expected.size(); i += 1) {
    ASSERT_EQ(strings.get(i, scratch), expected[i]) << i;
  }
}

TEST(SharedStrings, BoundsOnCountAndText) {
  tables::XlsxLimits limits;
  limits.maxSharedStrings = 3;
  tables::SharedStrings few(limits);
  for (int i = 0; i < 3; ++i) few.add("a");
  auto problem = problemOf([&] { few.add("a"); });
  EXPECT_EQ(problem.problem, "more than 3 strings");

  limits = {};
  limits.sharedStringsInMemory = 16;
  limits.maxSharedStringBytes = std::uint64_t{1} << 20;
  tables::SharedStrings large(limits);
  const std::string text(1000, 'z');
  problem = problemOf([&] {
    for (int i = 0; i < 2000; ++i) large.add(text);
  });
  EXPECT_EQ(problem.problem, "more than 1 MiB of text");
}

TEST(XlsxRowReader, SpilledSharedStringsReadTheSame) {
  std::string strings = "<sst>";
  std::string rows;
  for (int i = 0; i < 300; ++i) {
    strings += "<si><t>sample " + std::to_string(i) + "</t></si>";
    rows += "<row><c t=\"s\"><v>" + std::to_string(299 - i) + "</v></c><c><v>" +
            std::to_string(i) + "</v></c></row>";
  }
  strings += "</sst>";
  const std::string workbook = buildWorkbook(sheetXml(rows), strings);
  tables::XlsxOptions spilling;
  spilling.limits.sharedStringsInMemory = 100;
  const Rows inMemory = rowsOf(workbook);
  ASSERT_EQ(inMemory.size(), 300u);
  EXPECT_EQ(inMemory[0], (Row{1, {"sample 299", "0"}}));
  EXPECT_EQ(rowsOf(workbook, spilling), inMemory);
}

}  // namespace
