// Cells: numbers as the engine reads them, the marks for values below
// detection, decimal commas, and text where a number belongs.
#include "readers/tables/cell_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/common/number_syntax.h"
#include "readers/text/text_reader.h"
#include "tests/readers/tables/tables_test_support.h"

namespace {

using tables::CellKind;
using tables::readCell;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ReadCell, NumbersAsTheEngineReadsThem) {
  const char* texts[] = {"45.0",
                         "0.65",
                         ".5",
                         "5.",
                         "-3e-1",
                         "1E3",
                         "  14.31 ",
                         "41.299999999999997",
                         "0.1000000000000000055511151231257827",
                         "1e-400",
                         "Inf",
                         "-0",
                         "007"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double engine = 0.0;
    ASSERT_TRUE(thermometry::parseNumber(tables::trimBlanks(text), engine));
    double value = 99.0;
    ASSERT_EQ(readCell(text, false, value), CellKind::number);
    EXPECT_TRUE(sameBits(value, engine));
  }
}

TEST(ReadCell, BelowDetectionAndEmptyAreNotDetermined) {
  const char* texts[] = {"",      "   ",    "-",     "--",  "n.d.",   "N.D.",
                         "nd",    "ND",     "bdl",   "BDL", "b.d.l.", "bd",
                         "<0.01", "< 0.02", "<.005", "<dl", "<LOD"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double value = 0.0;
    EXPECT_EQ(readCell(text, false, value), CellKind::notDetermined);
  }
  for (const char* text : {"n.a.", "n/a", "NA", "N/A"}) {
    SCOPED_TRACE(text);
    double value = 0.0;
    EXPECT_EQ(readCell(text, false, value), CellKind::notAnalysed);
  }
}

TEST(ReadCell, DecimalCommaOnlyWhenAsked) {
  double value = 0.0;
  EXPECT_EQ(readCell("45,2", false, value), CellKind::text);
  ASSERT_EQ(readCell("45,2", true, value), CellKind::number);
  EXPECT_EQ(value, 45.2);
  ASSERT_EQ(readCell("-1,5e-1", true, value), CellKind::number);
  EXPECT_EQ(value, -0.15);
  EXPECT_EQ(readCell("<0,01", true, value), CellKind::notDetermined);
  // A point still reads with decimal commas on; both marks at once do not.
  ASSERT_EQ(readCell("45.2", true, value), CellKind::number);
  EXPECT_EQ(value, 45.2);
  EXPECT_EQ(readCell("1.045,2", true, value), CellKind::text);
  // A point before exactly three digits, after a first group that is no
  // lone 0, may be a thousands point: such cells are no number.
  ASSERT_EQ(readCell("0.693", true, value), CellKind::number);
  EXPECT_EQ(value, 0.693);
  ASSERT_EQ(readCell("2.5000", true, value), CellKind::number);
  ASSERT_EQ(readCell("1234.567", true, value), CellKind::number);
  EXPECT_EQ(readCell("2.500", true, value), CellKind::text);
  ASSERT_EQ(readCell("2.500", false, value), CellKind::number);
  EXPECT_EQ(value, 2.5);
}

// No-break spaces around a number, in UTF-8 or as Windows-1252's A0, are
// blanks; a no-break space alone is an empty cell.
TEST(ReadCell, NoBreakSpacesAroundANumberAreBlanks) {
  for (const char* text : {"40.7\xC2\xA0",
                           "\xC2\xA0"
                           "40.7",
                           " 40.7\xA0 ",
                           "\xA0"
                           "40.7"}) {
    SCOPED_TRACE(text);
    double value = 0.0;
    ASSERT_EQ(readCell(text, false, value), CellKind::number);
    EXPECT_EQ(value, 40.7);
  }
  double value = 0.0;
  EXPECT_EQ(readCell("\xC2\xA0", false, value), CellKind::notDetermined);
  // The A0 that ends a UTF-8 character ("à" is C3 A0) is not taken off.
  EXPECT_EQ(readCell("40.7\xC3\xA0", false, value), CellKind::text);
  EXPECT_EQ(tables::likelyCauseOfText("40\xC2\xA0.7", false),
            "a non-breaking space in the number");
}

TEST(ReadCell, TextIsNoNumberWithItsLikelyCause) {
  struct Case {
    const char* text;
    bool decimalComma;
    const char* cause;
  };
  const Case cases[] = {
      {"14,0", false, "decimal comma?"},
      {"1.045,2", true, "a thousands separator?"},
      {"2,500", false, "a thousands separator? (or a decimal comma)"},
      {"-12,345,678", false, "a thousands separator? (or a decimal comma)"},
      {"1,234.5", false, "a thousands separator? (or a decimal comma)"},
      {"0,500", false, "decimal comma?"},
      {"2,50", false, "decimal comma?"},
      {"2.500", true, "a thousands separator or a decimal point?"},
      {"1.234.567", true, "a thousands separator or a decimal point?"},
      {"=SUM(B2:K2)", false,
       "a formula without a stored value: open and save it in a spreadsheet "
       "program"},
      {"#DIV/0!", false, "an error value of the spreadsheet"},
      {"rim", false, ""},
      {"12 %", false, ""},
      {"0x1p3", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0.0;
    EXPECT_EQ(readCell(c.text, c.decimalComma, value), CellKind::text);
    EXPECT_EQ(tables::likelyCauseOfText(c.text, c.decimalComma)
                  .substr(0, std::strlen(c.cause)),
              c.cause);
  }
}

// The same number texts give the same bits through a table as through the
// text format, for every slot.
TEST(ReadCell, TableAndTextFormatGiveTheSameBits) {
  std::mt19937_64 random(20240101);
  std::uniform_int_distribution<int> digits(0, 9);
  std::uniform_int_distribution<int> length(1, 20);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int trial = 0; trial < 200; ++trial) {
    std::string texts[12];
    for (std::string& text : texts) {
      const int whole = length(random);
      for (int i = 0; i < whole; ++i) text += char('0' + digits(random));
      text.insert(static_cast<std::size_t>(digits(random)) % text.size(), ".");
      if (trial % 3 == 0) text += "e" + std::to_string(exponent(random));
    }
    std::string textFormat =
        "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\nsample\n";
    std::string table =
        "Sample,SiO2,TiO2,Al2O3,Cr2O3,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O,XAb\n"
        "sample";
    for (const std::string& text : texts) {
      textFormat += text + " ";
      table += "," + text;
    }
    textFormat += "\n*\n";

    thermometry::InputFile input = thermometry::inputFromBytes(textFormat);
    thermometry::OxideTable oxides;
    thermometry::initOxideTable(oxides);
    const thermometry::ColumnMap columns =
        thermometry::readColumnMap(input, oxides);
    thermometry::SampleRecord sample;
    ASSERT_FALSE(thermometry::readSample(input, columns, sample));

    const tables_testing::Reading reading =
        tables_testing::readAnalyses(tables_testing::csvFromBytes(table));
    ASSERT_EQ(reading.analyses.size(), 1u);
    const tables::TableAnalysis& analysis = reading.analyses[0];
    for (int slot = thermometry::kSiO2; slot <= thermometry::kK2O; ++slot) {
      SCOPED_TRACE(texts[slot - 1]);
      EXPECT_TRUE(sameBits(analysis.wt[slot], sample.wt[slot]));
    }
    ASSERT_TRUE(analysis.fraction[tables::kXab].has_value());
    EXPECT_TRUE(sameBits(*analysis.fraction[tables::kXab], sample.xab));
  }
}

}  // namespace
