// Text tables: quoting, line ends, byte-order marks, the delimiter found on
// the header row, and the guards against a file that is no table.
#include "readers/tables/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "readers/input_kind.h"
#include "readers/tables/open_table.h"
#include "tests/readers/tables/tables_test_support.h"
#include "tests/support/test_support.h"

namespace {

using tables_testing::csvRows;
using tables_testing::Row;
using Rows = std::vector<Row>;

constexpr std::string_view kHeader = "Sample,SiO2,Al2O3,FeO";

TEST(CsvRowReader, QuotedCellsFollowRfc4180) {
  const std::string input = std::string(kHeader) +
                            "\n"
                            "\"a, b\",\"say \"\"hi\"\"\",\"two\nlines\",\"\"\n"
                            "plain , \"quoted after blanks\",x\"y\"z,\n";
  EXPECT_EQ(csvRows(input),
            (Rows{{1, {"Sample", "SiO2", "Al2O3", "FeO"}},
                  {2, {"a, b", "say \"hi\"", "two\nlines", ""}},
                  {3, {"plain ", "quoted after blanks", "x\"y\"z", ""}}}));
}

TEST(CsvRowReader, LineEndsAndByteOrderMark) {
  const Rows expected = {{1, {"Sample", "SiO2", "Al2O3", "FeO"}},
                         {2, {"a", "1", "2", "3"}},
                         {3, {}},
                         {4, {"b", "4", "5", "6"}}};
  for (const char* end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    const std::string body =
        std::string(kHeader) + end + "a,1,2,3" + end + end + "b,4,5,6" + end;
    EXPECT_EQ(csvRows(body), expected);
    EXPECT_EQ(csvRows("\xEF\xBB\xBF" + body), expected);
  }
  // Mixed, and a last row without a line end.
  EXPECT_EQ(csvRows(std::string(kHeader) + "\r\na,1,2,3\r\rb,4,5,6"), expected);
  // A quoted CR LF stays in the cell.
  EXPECT_EQ(csvRows(std::string(kHeader) + "\r\n\"x\r\ny\",1\r\n")[1],
            (Row{2, {"x\r\ny", "1"}}));
}

TEST(CsvRowReader, BytesThatOnlyBeginLikeAByteOrderMarkStay) {
  EXPECT_EQ(csvRows("\xEF\xBBz,SiO2\n")[0], (Row{1, {"\xEF\xBBz", "SiO2"}}));
  EXPECT_EQ(csvRows("\xEF"), (Rows{{1, {"\xEF"}}}));
  EXPECT_EQ(csvRows("\xEF\xBB\xBF"), Rows{});
  EXPECT_EQ(csvRows(""), Rows{});
}

TEST(CsvRowReader, DelimiterFromTheHeaderRowBelowMetadata) {
  struct Case {
    const char* description;
    std::string input;
    char delimiter;
    Row header;
  };
  const Row header = {3, {"Sample", "SiO2", "Al2O3", "FeO"}};
  const Case cases[] = {
      {"commas", "Date,2024\nOperator,A;B\nSample,SiO2,Al2O3,FeO\n", ',',
       header},
      {"semicolons, metadata with commas",
       "Conditions: 15 kV, 10 nA, 5 um\nx,y,z,w,v\nSample;SiO2;Al2O3;FeO\n",
       ';', header},
      {"tabs", "Run\t7\nDate;2024,03\nSample\tSiO2\tAl2O3\tFeO\n", '\t',
       header},
      {"a metadata row naming two oxides is no header",
       "Oxides: SiO2, Al2O3\n\nSample;SiO2;Al2O3;FeO\n", ';', header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    auto reader = tables_testing::csvFromBytes(c.input);
    const Rows rows = tables_testing::readRows(*reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], c.header);
    EXPECT_EQ(reader->delimiter(), c.delimiter);
  }
}

TEST(CsvRowReader, RowsAboveTheHeaderAreCutByTheirWidestCandidate) {
  const Rows rows = csvRows("Date;2024;03\nA,B\nSiO2,Al2O3,FeO\n1;2\n");
  EXPECT_EQ(rows[0], (Row{1, {"Date", "2024", "03"}}));
  EXPECT_EQ(rows[1], (Row{2, {"A", "B"}}));
  // From the header on, only the delimiter found there cuts.
  EXPECT_EQ(rows[3], (Row{4, {"1;2"}}));
}

TEST(CsvRowReader, AGivenDelimiterIsUsedFromTheFirstRow) {
  tables::CsvOptions options;
  options.delimiter = ';';
  EXPECT_EQ(csvRows("a,b;c\n", options), (Rows{{1, {"a,b", "c"}}}));
}

TEST(CsvRowReader, AnUnclosedQuoteIsAnError) {
  const auto problem = tables_testing::problemOf(
      [] { csvRows(std::string(kHeader) + "\nx,\"never closed,1\n2,3\n"); });
  EXPECT_EQ(problem.line, 2);
  EXPECT_EQ(problem.problem, "a quoted cell that never closes");
}

TEST(CsvRowReader, ARowLongerThanTheLimitIsAnErrorNotMemory) {
  std::string input = std::string(kHeader) + "\n\"";
  input.append(tables::kMaxRowBytes + 10, 'x');
  input += "\"\n";
  const auto problem = tables_testing::problemOf([&] { csvRows(input); });
  EXPECT_EQ(problem.line, 2);
  EXPECT_EQ(problem.problem, "a row longer than 1 MiB");
  // A row just within the limit is read.
  std::string within = std::string(kHeader) + "\n";
  within.append(tables::kMaxRowBytes - 1, 'y');
  within += "\n";
  EXPECT_EQ(csvRows(within)[1].cells[0].size(), tables::kMaxRowBytes - 1);
}

TEST(CsvRowReader, RowsAreAsWideAsASpreadsheetsAtMost) {
  tables::CsvOptions four;
  four.maxColumns = 4;
  EXPECT_EQ(csvRows("SiO2,Al2O3,FeO,x\n1,2,3,4\n", four).size(), 2u);
  struct Case {
    const char* description;
    std::string input;
    char delimiter;
    long line;
  };
  const Case cases[] = {
      {"a header one cell too wide", "SiO2,Al2O3,FeO,x,\n", 0, 1},
      {"a data row too wide", "SiO2,Al2O3,FeO\n1,2,3,4,5\n", 0, 2},
      {"too wide for the delimiter given", "a;b;c;d;e\n", ';', 1},
      {"a row above the header too wide for its widest cut",
       "a,b,c,d,e\nSiO2,Al2O3,FeO\n", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    tables::CsvOptions options = four;
    options.delimiter = c.delimiter;
    const auto problem =
        tables_testing::problemOf([&] { csvRows(c.input, options); });
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(problem.problem, "a row of more than 4 columns");
    EXPECT_EQ(problem.cause,
              "the most a spreadsheet has, to column D: no table of analyses "
              "is that wide");
  }
  // A cut too wide does not count when another makes the header.
  EXPECT_EQ(csvRows("SiO2;Al2O3;FeO;x,y,z,w,v\n", four),
            (Rows{{1, {"SiO2", "Al2O3", "FeO", "x,y,z,w,v"}}}));
  // Quoted delimiters are no cells.
  EXPECT_EQ(csvRows("SiO2,Al2O3,FeO,\"x,y,z\"\n", four)[0].cells.size(), 4u);
}

TEST(CsvRowReader, FixturesOfRealShapes) {
  auto read = [](const char* name) {
    auto reader = tables::openTable(tables_testing::tableFile(name));
    return tables_testing::readRows(*reader);
  };
  const Rows semicolons = read("semicolon-decimal-comma.csv");
  ASSERT_EQ(semicolons.size(), 4u);
  EXPECT_EQ(semicolons[0], (Row{1, {"Messung", "Catalina"}}));
  EXPECT_EQ(semicolons[2].cells[1], "Amph; Rand 1");
  EXPECT_EQ(semicolons[3].cells[1], "sc86-16 \"l1a\"");
  EXPECT_EQ(semicolons[3].cells[2], "48,59");

  const Rows tabs = read("tabs-cr.tsv");
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[2].number, 3);
  EXPECT_EQ(tabs[2].cells.size(), 14u);
  EXPECT_EQ(tabs[2].cells[13], "");

  const Rows quoted = read("quoted-fields.csv");
  ASSERT_EQ(quoted.size(), 4u);
  EXPECT_EQ(quoted[1].cells[0], "sc86-15 g1, rim");
  EXPECT_EQ(quoted[3].cells[0], "two-line\nname");
  EXPECT_EQ(quoted[3].number, 4);
}

TEST(OpenTable, FileErrorsGiveTheEngineMessages) {
  testing_support::TemporaryFolder folder;
  auto messageOf = [](const std::string& path) {
    try {
      tables::openTable(path);
    } catch (const thermometry::InOutError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(messageOf(folder.file("missing.csv")), "File not found");
  EXPECT_EQ(messageOf(folder.path().string()), "Access denied");
  testing_support::writeFileBytes(folder.file("old.xls"),
                                  "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest");
  const auto problem = tables_testing::problemOf(
      [&] { tables::openTable(folder.file("old.xls")); });
  EXPECT_NE(problem.problem.find(".xls"), std::string::npos);
}

TEST(OpenTable, WorkbooksAreToldByTheirBytesNotTheirName) {
  testing_support::TemporaryFolder folder;
  const std::string workbook = testing_support::readFileBytes(
      tables_testing::tableFile("thermobar-inline.xlsx"));
  testing_support::writeFileBytes(folder.file("named.csv"), workbook);
  auto reader = tables::openTable(folder.file("named.csv"));
  EXPECT_EQ(tables_testing::readRows(*reader).size(), 9u);
  EXPECT_TRUE(thermometry::isTableFileName("A.CSV"));
  EXPECT_TRUE(thermometry::isTableFileName("dir/b.xlsx"));
  EXPECT_TRUE(thermometry::isTableFileName("c.tsv"));
  EXPECT_FALSE(thermometry::isTableFileName("d.txt"));
}

// Other spreadsheets are named by their first bytes, and no message quotes
// their binary bytes.
TEST(IdentifyInput, OtherSpreadsheetsAreNamedWithoutTheirBytes) {
  const std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest";
  const std::string openDocument =
      std::string("PK\x03\x04", 4) + std::string(26, '\0') + "mimetype" +
      "application/vnd.oasis.opendocument.spreadsheetPK";
  const struct {
    const char* path;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"run.xls", compound,
       "an Excel 97-2003 workbook: save it as .xlsx or CSV UTF-8"},
      {"run.csv", compound,
       "an Excel 97-2003 workbook: save it as .xlsx or CSV UTF-8"},
      {"locked.xlsx", compound,
       "a password-protected workbook: save it without a password, as .xlsx "
       "or CSV UTF-8"},
      {"run.ods", openDocument,
       "an OpenDocument spreadsheet (.ods): save it as .xlsx or CSV UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto problem = tables_testing::problemOf([&] {
      thermometry::identifyInput(c.path, c.bytes,
                                 thermometry::InputFormat::automatic);
    });
    EXPECT_EQ(problem.problem, c.problem);
    EXPECT_EQ(problem.text, "");
  }
}

// Excel's "Unicode Text": UTF-16 with a byte-order mark, tabs between the
// cells, in either byte order; read as the same characters in UTF-8.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(OpenTable, UnicodeTextIsReadAsItsCharacters) {
  EXPECT_EQ(thermometry::identifyInput("sheet.txt", utf16(u"S", false),
                                       thermometry::InputFormat::automatic),
            thermometry::InputKind::delimitedTable);
  EXPECT_EQ(thermometry::identifyInput("sheet.txt", utf16(u"S", true),
                                       thermometry::InputFormat::text),
            thermometry::InputKind::text);
  const std::u16string text =
      u"Sample\tSiO2\tAl2O3\tFeO\r\nGr\u00FCn \U0001D6FC\t40.7\t14\t10.6\r\n";
  const Rows expected = csvRows(
      "Sample\tSiO2\tAl2O3\tFeO\r\nGr\xC3\xBCn \xF0\x9D\x9B\xBC\t40.7\t14\t"
      "10.6\r\n");
  testing_support::TemporaryFolder folder;
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    const std::string path = folder.file("unicode.txt");
    testing_support::writeFileBytes(path, utf16(text, bigEndian));
    auto reader = tables::openTable(path);
    EXPECT_EQ(tables_testing::readRows(*reader), expected);
  }
  // A lone surrogate is U+FFFD, and a last odd byte is dropped.
  const std::string path = folder.file("broken.txt");
  testing_support::writeFileBytes(
      path, utf16(u"Sample,SiO2,Al2O3,FeO\nA", false) + std::string("\x00\xD8"
                                                                    "B\x00"
                                                                    "!",
                                                                    5));
  auto reader = tables::openTable(path);
  EXPECT_EQ(tables_testing::readRows(*reader).back().cells.front(),
            "A\xEF\xBF\xBD"
            "B");
}

}  // namespace
