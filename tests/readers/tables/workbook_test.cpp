// A workbook opened once: read from the file the run already opened, its
// shared strings read once for any number of sheets, and the search for
// the sheet with a header bounded.
#include "readers/tables/workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/tables/date_styles.h"
#include "readers/tables/open_table.h"
#include "readers/tables/sheet_search.h"
#include "readers/tables/xlsx_reader.h"
#include "tests/readers/tables/tables_test_support.h"
#include "tests/support/test_support.h"

namespace {

using tables_testing::buildWorkbook;
using tables_testing::problemOf;
using tables_testing::Row;
using tables_testing::Sheet;
using tables_testing::sheetXml;
using Rows = std::vector<Row>;

// A sheet of notes: one row holding shared string `index`.
std::string notesSheet(int index) {
  return sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" +
                  std::to_string(index) + "</v></c></row>");
}

// A sheet with a header row and one analysis named `name`.
std::string analysesSheet(const std::string& name) {
  return sheetXml(
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>Sample</t></is></c>"
      "<c t=\"inlineStr\"><is><t>SiO2</t></is></c>"
      "<c t=\"inlineStr\"><is><t>Al2O3</t></is></c>"
      "<c t=\"inlineStr\"><is><t>CaO</t></is></c></row>"
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>" +
      name +
      "</t></is></c><c><v>45</v></c><c><v>9</v></c><c><v>11</v></c>"
      "</row>");
}

// `count` sheets "S1", "S2"..., all of notes but the one at `withHeader`
// (1-based; 0: none).
std::string workbookOfSheets(std::size_t count, std::size_t withHeader) {
  std::vector<Sheet> sheets;
  for (std::size_t i = 1; i <= count; ++i) {
    sheets.push_back({"S" + std::to_string(i),
                      i == withHeader
                          ? analysesSheet("amph in S" + std::to_string(i))
                          : notesSheet(static_cast<int>(i % 3))});
  }
  return buildWorkbook(sheets,
                       "<sst><si><t>note a</t></si><si><t>note b</t></si>"
                       "<si><t>note c</t></si></sst>");
}

struct Search {
  std::vector<std::string> names;  // of the analyses read
  std::vector<std::string> notes;
};

Search search(const std::string& bytes, const std::string& sheet = {}) {
  const auto workbook = tables::Workbook::openBytes(bytes);
  thermometry::NoteList notes;
  const auto reader = tables::openWorkbookAnalyses(*workbook, sheet, {}, notes);
  Search found;
  tables::TableAnalysis analysis;
  while (reader->next(analysis)) found.names.push_back(analysis.name);
  reader->close();
  for (const thermometry::Note& note : notes.all()) {
    found.notes.push_back(note.text);
  }
  return found;
}

TEST(Workbook, SheetsOpenedInTurnShareTheStringsReadOnce) {
  const std::string bytes = workbookOfSheets(4, 0);
  const auto workbook = tables::Workbook::openBytes(bytes);
  EXPECT_EQ(workbook->sheetNames(),
            (std::vector<std::string>{"S1", "S2", "S3", "S4"}));
  for (std::size_t position : {3u, 0u, 2u, 3u}) {
    auto reader = workbook->openSheet(position);
    EXPECT_EQ(reader->sheetName(), "S" + std::to_string(position + 1));
    const char* expected[] = {"note b", "note c", "note a", "note b"};
    EXPECT_EQ(tables_testing::readRows(*reader),
              (Rows{{1, {expected[position]}}}));
    // Read at the first sheet, never again.
    EXPECT_EQ(workbook->sharedStrings().size(), 3u);
  }
  EXPECT_EQ(workbook->sheetNamed("S3"), 2u);
  const auto problem = problemOf([&] { workbook->sheetNamed("s3"); });
  EXPECT_EQ(problem.problem,
            "is not in the workbook (its sheets: 'S1', 'S2', 'S3', 'S4')");
}

TEST(Workbook, ReadFromTheOpenFileNotOpenedAgainByName) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.file("run.xlsx");
  testing_support::writeFileBytes(path, workbookOfSheets(3, 2));
  thermometry::InputFile input = thermometry::openInputFile(path);
  ASSERT_EQ(tables::sniffTableFormat(tables::firstBytes(input)),
            tables::TableFormat::workbook);
  // Whatever happens to the name once the run has opened the file, the
  // file opened is the one read.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  testing_support::writeFileBytes(path, "Sample,SiO2\n");
  thermometry::NoteList notes;
  const auto reader = tables::openAnalyses(
      std::move(input), tables::TableFormat::workbook, {}, notes);
  tables::TableAnalysis analysis;
  ASSERT_TRUE(reader->next(analysis));
  EXPECT_EQ(analysis.name, "amph in S2");
  reader->close();

  // An input held in memory is read whole.
  const auto fromMemory = tables::Workbook::open(
      thermometry::inputFromBytes(workbookOfSheets(2, 0)));
  EXPECT_EQ(fromMemory->sheetNames().size(), 2u);
}

TEST(Workbook, TheSearchReadsTheFirstSheetWithAHeader) {
  const Search found = search(workbookOfSheets(20, 5));
  EXPECT_EQ(found.names, (std::vector<std::string>{"amph in S5"}));
  ASSERT_FALSE(found.notes.empty());
  EXPECT_EQ(found.notes.front(),
            "sheet 'S1' has no header row; read sheet 'S5', the first that "
            "has one (--sheet picks another)");
  // Only the sheet read has notes; those tried before it leave none.
  for (const std::string& note : found.notes) {
    EXPECT_EQ(note.find("S2"), std::string::npos) << note;
  }
  // A sheet with a header first needs no note about the search.
  const Search first = search(workbookOfSheets(3, 1));
  EXPECT_EQ(first.names, (std::vector<std::string>{"amph in S1"}));
  for (const std::string& note : first.notes) {
    EXPECT_EQ(note.find("no header row"), std::string::npos) << note;
  }
}

TEST(Workbook, TheSearchStopsAfterItsBound) {
  const std::size_t bound = tables::XlsxLimits{}.maxSheetsSearched;
  ASSERT_EQ(bound, 16u);
  // The last sheet searched is found, the next is not.
  EXPECT_EQ(search(workbookOfSheets(bound + 4, bound)).names,
            (std::vector<std::string>{"amph in S16"}));
  auto problem = problemOf([&] { search(workbookOfSheets(300, bound + 1)); });
  EXPECT_EQ(problem.sample, "header");
  EXPECT_EQ(problem.problem,
            "none of the first 16 of its 300 sheets has a row naming at least "
            "three amphibole oxides");
  EXPECT_EQ(problem.cause,
            "the search stops after 16 sheets: --sheet NAME reads a later one");
  // Named, any sheet is read.
  EXPECT_EQ(search(workbookOfSheets(300, 250), "S250").names,
            (std::vector<std::string>{"amph in S250"}));
  // Within the bound, a workbook without any header gives the first
  // sheet's error, as one sheet does.
  problem = problemOf([&] { search(workbookOfSheets(bound, 0)); });
  EXPECT_NE(problem.problem.find("no row names at least three amphibole"),
            std::string::npos);
  problem = problemOf([&] { search(workbookOfSheets(3, 1), "S2"); });
  EXPECT_NE(problem.problem.find("no row names at least three amphibole"),
            std::string::npos);
}

// What the user sees is what is read: a hidden sheet (raw data kept behind
// the corrected one) is passed over unless --sheet names it, and the notes
// name the sheet read.
TEST(Workbook, HiddenSheetsAreSkippedAndTheSheetReadIsNamed) {
  const std::string bytes =
      buildWorkbook({{"Raw", analysesSheet("raw"), true},
                     {"Info", notesSheet(0)},
                     {"Corrected", analysesSheet("corrected")}},
                    "<sst><si><t>note a</t></si></sst>");
  const Search found = search(bytes);
  EXPECT_EQ(found.names, (std::vector<std::string>{"corrected"}));
  ASSERT_FALSE(found.notes.empty());
  EXPECT_EQ(found.notes.front(),
            "hidden sheet 'Raw' skipped; sheet 'Info' has no header row; read "
            "sheet 'Corrected', the first visible one with a header row "
            "(--sheet picks another)");
  const Search named = search(bytes, "Raw");
  EXPECT_EQ(named.names, (std::vector<std::string>{"raw"}));
  EXPECT_EQ(named.notes.front(),
            "sheet 'Raw' read, as --sheet asks, though the workbook hides it");
  EXPECT_EQ(search(workbookOfSheets(3, 1)).notes.front(), "sheet 'S1' read");
}

// A sheet whose SiO2 is given twice, the first column hidden, and whose
// rows 3 and 5 a filter hides.
std::string hiddenCellsSheet() {
  const auto text = [](const char* t) {
    return std::string("<c t=\"inlineStr\"><is><t>") + t + "</t></is></c>";
  };
  const auto number = [](const char* v) {
    return std::string("<c><v>") + v + "</v></c>";
  };
  std::string rows = "<row r=\"1\">" + text("Sample") + text("SiO2") +
                     text("SiO2") + text("Al2O3") + text("CaO") + text("K2O") +
                     "</row>";
  const char* hidden[] = {"", "", " hidden=\"1\"", "", " hidden=\"true\""};
  for (int r = 2; r <= 5; ++r) {
    const std::string name = "a" + std::to_string(r);
    rows += "<row r=\"" + std::to_string(r) + "\"" + hidden[r - 1] + ">" +
            text(name.c_str()) + number("99") + number("45") + number("9") +
            number("11") + number("0.5") + "</row>";
  }
  return "<worksheet><autoFilter ref=\"A1:F5\"/><cols><col min=\"2\" "
         "max=\"2\" width=\"0\" hidden=\"1\"/><col min=\"6\" max=\"6\" "
         "hidden=\"1\"/></cols><sheetData>" +
         rows + "</sheetData></worksheet>";
}

TEST(Workbook, AVisibleColumnWinsAndRowsAFilterHidesAreSkipped) {
  const auto workbook = tables::Workbook::openBytes(
      buildWorkbook(std::vector<Sheet>{{"Sheet1", hiddenCellsSheet()}}));
  thermometry::NoteList notes;
  const auto reader = tables::openWorkbookAnalyses(*workbook, {}, {}, notes);
  std::vector<std::string> names;
  tables::TableAnalysis analysis;
  while (reader->next(analysis)) {
    names.push_back(analysis.name);
    EXPECT_EQ(analysis.wt[thermometry::kSiO2], 45.0);
    EXPECT_EQ(analysis.wt[thermometry::kK2O], 0.5);
  }
  reader->close();
  EXPECT_EQ(names, (std::vector<std::string>{"a2", "a4"}));
  std::string all;
  for (const thermometry::Note& note : notes.all()) all += note.text + "\n";
  EXPECT_NE(all.find("SiO2 (column B): a hidden column for SiO2, not used; "
                     "the visible SiO2 (column C) is read"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("K2O (column F): hidden in the sheet, but read: no "
                     "visible column gives K2O"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("2 rows hidden in sheet 'Sheet1' (by a filter or by "
                     "hand) skipped, as the sheet shows it: rows 3, 5"),
            std::string::npos)
      << all;
}

// Files written by scripts store a formula with no value, or with an empty
// <v/>: the cell is named as such, not read as empty.
TEST(Workbook, AFormulaWithoutItsValueIsNamed) {
  const std::string sheet = sheetXml(
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>Sample</t></is></c>"
      "<c t=\"inlineStr\"><is><t>SiO2</t></is></c>"
      "<c t=\"inlineStr\"><is><t>Al2O3</t></is></c>"
      "<c t=\"inlineStr\"><is><t>CaO</t></is></c></row>"
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>a</t></is></c>"
      "<c><v>45</v></c><c><f>B2/5</f><v></v></c><c><v>11</v></c></row>");
  const auto problem = problemOf([&] { search(buildWorkbook(sheet)); });
  EXPECT_EQ(problem.text, "=B2/5");
  EXPECT_EQ(problem.cause,
            "a formula without a stored value: open and save it in a "
            "spreadsheet program");
}

// A date cell used as a name is the date the spreadsheet shows: the
// built-in format 14, and a custom "dd.mm.yyyy hh:mm".
TEST(Workbook, ADateCellUsedAsANameIsTheDateShown) {
  const std::string relationships =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string sheet = sheetXml(
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>Date</t></is></c>"
      "<c t=\"inlineStr\"><is><t>SiO2</t></is></c>"
      "<c t=\"inlineStr\"><is><t>Al2O3</t></is></c>"
      "<c t=\"inlineStr\"><is><t>CaO</t></is></c></row>"
      "<row r=\"2\"><c s=\"1\"><v>45292</v></c><c><v>45</v></c>"
      "<c><v>9</v></c><c><v>11</v></c></row>"
      "<row r=\"3\"><c s=\"2\"><v>45292.5625</v></c><c s=\"0\"><v>45</v></c>"
      "<c><v>9</v></c><c><v>11</v></c></row>"
      "<row r=\"4\"><c s=\"1\"><v>59</v></c><c><v>45</v></c>"
      "<c><v>9</v></c><c><v>11</v></c></row>");
  const std::string styles =
      "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
      "formatCode=\"dd.mm.yyyy hh:mm\"/></numFmts><cellStyleXfs><xf "
      "numFmtId=\"14\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/><xf "
      "numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
  const std::string bytes = tables_testing::buildZip(
      {{"_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
            relationships +
            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
       {"xl/workbook.xml", "<workbook xmlns:r=\"" + relationships +
                               "\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                               "r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + relationships +
            "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship "
            "Id=\"rId2\" Type=\"" +
            relationships +
            "/styles\" Target=\"styles.xml\"/></Relationships>"},
       {"xl/worksheets/sheet1.xml", sheet},
       {"xl/styles.xml", styles}});
  EXPECT_EQ(search(bytes).names,
            (std::vector<std::string>{"2024-01-01", "2024-01-01 13:30",
                                      "1900-02-28"}));
  EXPECT_EQ(tables::dateText(60), "1900-02-29");
  EXPECT_EQ(tables::dateText(61), "1900-03-01");
  EXPECT_EQ(tables::dateText(1), "1900-01-01");
  EXPECT_EQ(tables::dateText(-1), "");
}

}  // namespace
