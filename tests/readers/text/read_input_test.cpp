// The reader of the analyses file: header names, sample lines, numbers, end
// marker, and the quirks that old input files rely on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/common/number_syntax.h"
#include "readers/text/text_reader.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::kHeader;

OxideTable filledTable() {
  OxideTable table;
  initOxideTable(table);
  return table;
}

std::array<OxideSlot, 11> slotsOf(const ColumnMap& map) {
  std::array<OxideSlot, 11> slots{};
  for (int i = 1; i <= 11; ++i) slots[i - 1] = map[i];
  return slots;
}

constexpr std::array<OxideSlot, 11> kInOrder = {1, 2, 3, 4,  5, 6,
                                                7, 8, 9, 10, 11};

struct HeaderCase {
  const char* description;
  std::string input;  // header, then whatever follows it
  std::array<OxideSlot, 11> slots;
  const char* firstName;  // name of the first sample read after the header
};

TEST(ReadColumnMap, MapsHeadersAndLeavesTheRightRestForTheFirstName) {
  const std::string numbers = "1 2 3 4 5 6 7 8 9 10 11 0.5\n*\n";
  const HeaderCase cases[] = {
      {"blanks", std::string(kHeader) + "amph 1\n" + numbers, kInOrder,
       "amph 1"},
      {"commas and blanks",
       "SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O\n"
       "amph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"commas only",
       "SiO2,TiO2,Al2O3,Cr2O3,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O\namph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"one trailing separator",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O,\namph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"any order",
       "K2O Na2O CaO MgO MnO FeO Fe2O3 Cr2O3 Al2O3 TiO2 SiO2\namph 1\n" +
           numbers,
       {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
       "amph 1"},
      {"quoted names",
       "\"SiO2\",\"TiO2\",\"Al2O3\",\"Cr2O3\",\"Fe2O3\",\"FeO\",\"MnO\","
       "\"MgO\",\"CaO\",\"Na2O\",\"K2O\"\namph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"empty quotes name nothing",
       "SiO2 \"\" Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\namph 1\n" +
           numbers,
       {1, 18, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "amph 1"},
      {"first five bytes count",
       "SiO2wt TiO2 Al2O3t Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\namph 1\n" +
           numbers,
       {18, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "amph 1"},
      {"case matters",
       "sio2 TiO2 Al2O3 Cr2O3 Fe2O3 FeOt MnO MgO CaO Na2O K2O\namph 1\n" +
           numbers,
       {18, 2, 3, 4, 5, 18, 7, 8, 9, 10, 11},
       "amph 1"},
      {"a tab joins two names",
       "SiO2\tTiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O X\namph 1\n" +
           numbers,
       {18, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18},
       "amph 1"},
      {"names over two lines",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO\nMnO MgO CaO Na2O K2O\namph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"break after two separators starts the next name",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO, \nMnO MgO CaO Na2O K2O\namph 1\n" +
           numbers,
       {1, 2, 3, 4, 5, 6, 18, 8, 9, 10, 11},
       "amph 1"},
      {"twelfth name becomes the first sample's name",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O total\n" + numbers,
       kInOrder, "total"},
      {"eleventh name taken from the name line",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O\nK2O amph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"eleventh name is the whole next line",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O\nK2O\namph 1\n" +
           numbers,
       kInOrder, "amph 1"},
      {"duplicate oxide",
       "SiO2 TiO2 Al2O3 Cr2O3 FeO FeO MnO MgO CaO Na2O K2O\namph 1\n" + numbers,
       {1, 2, 3, 4, 6, 6, 7, 8, 9, 10, 11},
       "amph 1"},
      {"byte-order mark is part of the first name",
       "\xEF\xBB\xBFSiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
       "amph 1\n" +
           numbers,
       {18, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "amph 1"},
      {"CR line ends",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\ramph 1\r1 2 3 4 "
       "5 6 7 8 9 10 11 0.5\r*\r",
       kInOrder, "amph 1"},
      {"CR LF line ends",
       "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\r\namph 1\r\n1 2 "
       "3 4 5 6 7 8 9 10 11 0.5\r\n*\r\n",
       kInOrder, "amph 1"},
  };
  const OxideTable table = filledTable();
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.description);
    InputFile input = inputFromBytes(c.input);
    const ColumnMap map = readColumnMap(input, table);
    EXPECT_EQ(slotsOf(map), c.slots);
    SampleRecord sample;
    ASSERT_FALSE(readSample(input, map, sample));
    EXPECT_EQ(sample.name, c.firstName);
  }
}

TEST(ReadColumnMap, TwoTrailingBlanksLeaveAnEmptyNameAndInvalidNumbers) {
  const OxideTable table = filledTable();
  InputFile input = inputFromBytes(
      "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O  \n"
      "amph 1\n1 2 3 4 5 6 7 8 9 10 11 0.5\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  EXPECT_EQ(slotsOf(map), kInOrder);
  SampleRecord sample;
  try {
    readSample(input, map, sample);
    ADD_FAILURE() << "the sample's name line was read as numbers";
  } catch (const InOutError& error) {
    EXPECT_STREQ(error.what(), "Invalid input");
  }
  EXPECT_EQ(sample.name, "");
}

TEST(ReadHeaderName, NormalisesAndFindsSlots) {
  const OxideTable table = filledTable();
  EXPECT_EQ(normaliseName("FeO"), "  FeO");
  EXPECT_EQ(normaliseName(""), "     ");
  EXPECT_EQ(normaliseName("Al2O3"), "Al2O3");
  EXPECT_EQ(findOxideSlot(table, "FeO"), kFeO);
  EXPECT_EQ(findOxideSlot(table, "  FeO"), kFeO);
  EXPECT_EQ(findOxideSlot(table, "K2O"), kK2O);
  EXPECT_EQ(findOxideSlot(table, ""), kIgnoredSlot);
  EXPECT_EQ(findOxideSlot(table, "FeOT"), kIgnoredSlot);
}

TEST(ReadHeaderName, AVeryLongNameKeepsFiveBytesAndSkipsTheRest) {
  std::string input(1000000, 'x');
  input.insert(0, "SiO2");
  input += " TiO2\n";
  InputFile file = inputFromBytes(input);
  EXPECT_EQ(readHeaderName(file), "SiO2x");
  EXPECT_EQ(readHeaderName(file), "TiO2");
  EXPECT_TRUE(file.atEnd());
}

struct SampleCase {
  const char* description;
  std::string body;  // what follows the header
  const char* name;
  double firstValue;  // SiO2
  double xab;
};

TEST(ReadSample, ReadsNamesAndNumbers) {
  const SampleCase cases[] = {
      {"numbers on one line", "amph 1\n1 2 3 4 5 6 7 8 9 10 11 0.35\n*\n",
       "amph 1", 1, 0.35},
      {"numbers spread with blank lines and tabs",
       "amph 1\n1\t2 3\n\n4 5 6\n  7 8 9 10\n11\t0.35\n*\n", "amph 1", 1, 0.35},
      {"thirteenth number ignored",
       "amph 1\n1 2 3 4 5 6 7 8 9 10 11 0.35 99 rest\n*\n", "amph 1", 1, 0.35},
      {"leading blanks removed", "   amph 1\n1 2 3 4 5 6 7 8 9 10 11 0.35\n*\n",
       "amph 1", 1, 0.35},
      {"a leading tab is kept", "\tamph\n1 2 3 4 5 6 7 8 9 10 11 0.35\n*\n",
       "\tamph", 1, 0.35},
      {"control bytes separate numbers",
       "amph\n1\x01"
       "2\x1f"
       "3 4 5 6 7 8 9 10 11 0.35\n*\n",
       "amph", 1, 0.35},
      {"texts of the syntax", "s\n.5 5. -3e-1 4 5 6 7 8 9 10 11 0.35\n*\n", "s",
       0.5, 0.35},
  };
  const OxideTable table = filledTable();
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.description);
    InputFile input = inputFromBytes(std::string(kHeader) + c.body);
    const ColumnMap map = readColumnMap(input, table);
    SampleRecord sample;
    ASSERT_FALSE(readSample(input, map, sample));
    EXPECT_EQ(sample.name, c.name);
    EXPECT_EQ(sample.wt[kSiO2], c.firstValue);
    EXPECT_EQ(sample.xab, c.xab);
    EXPECT_TRUE(readSample(input, map, sample));
  }
}

TEST(ReadSample, StoresValuesInTheirSlotsFromZero) {
  const OxideTable table = filledTable();
  InputFile input = inputFromBytes(
      "K2O Na2O CaO MgO MnO FeO X Cr2O3 Al2O3 TiO2 SiO2\n"
      "a\n11 10 9 8 7 6 99 4 3 2 1 0.5\n"
      "b\n11 10 9 8 7 6 98 4 3 2 1 0.5\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  sample.wt.fill(-1);
  ASSERT_FALSE(readSample(input, map, sample));
  for (OxideSlot slot = 1; slot <= 11; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(sample.wt[slot], slot == kFe2O3 ? 0.0 : slot);
  }
  for (OxideSlot slot = 12; slot <= 17; ++slot) EXPECT_EQ(sample.wt[slot], 0);
  EXPECT_EQ(sample.wt[kIgnoredSlot], 99);
  // The recalculation may write Fe2O3 into the record; the next sample
  // starts from zero again.
  sample.wt[kFe2O3] = 4.46;
  ASSERT_FALSE(readSample(input, map, sample));
  EXPECT_EQ(sample.wt[kFe2O3], 0.0);
  EXPECT_EQ(sample.wt[kIgnoredSlot], 98);
}

TEST(ReadSample, NamesKeepSeventyBytesBeforeBlanksAreRemoved) {
  const OxideTable table = filledTable();
  const std::string long_name(100, 'n');
  const std::string padded = "    " + std::string(80, 'p');
  InputFile input = inputFromBytes(std::string(kHeader) + long_name +
                                   "\n1 2 3 4 5 6 7 8 9 10 11 .5\n" + padded +
                                   "\n1 2 3 4 5 6 7 8 9 10 11 .5\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  ASSERT_FALSE(readSample(input, map, sample));
  EXPECT_EQ(sample.name, std::string(70, 'n'));
  ASSERT_FALSE(readSample(input, map, sample));
  EXPECT_EQ(sample.name, std::string(66, 'p'));
}

TEST(ReadSample, EndMarkers) {
  const OxideTable table = filledTable();
  struct MarkerCase {
    const char* line;
    bool ends;
  };
  const MarkerCase cases[] = {
      {"*", true},    {"  *", true}, {"* end of data", true}, {"*\r", true},
      {"\t*", false}, {"", false},   {"   ", false},          {"x*", false},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.line);
    InputFile input = inputFromBytes(std::string(kHeader) + c.line +
                                     "\n1 2 3 4 5 6 7 8 9 10 11 0.5\n*\n");
    const ColumnMap map = readColumnMap(input, table);
    SampleRecord sample;
    sample.wt.fill(7);
    const bool ended = readSample(input, map, sample);
    EXPECT_EQ(ended, c.ends);
    if (ended) {
      EXPECT_EQ(sample.wt[kSiO2], 7) << "the end marker reads no numbers";
    } else {
      EXPECT_EQ(sample.wt[kSiO2], 1);
    }
  }
}

struct FailureCase {
  const char* description;
  std::string body;
  int samplesRead;  // complete samples before the failure
};

TEST(ReadSample, InvalidNumbersAndMissingEndStopWithInvalidInput) {
  const FailureCase cases[] = {
      {"decimal comma", "a\n1 2 3 4 5 6 7 8 9 10 11 0,35\n*\n", 0},
      {"text ends with its exponent letter",
       "a\n1e 2 3 4 5 6 7 8 9 10 11 0.35\n*\n", 0},
      {"number joined to a comma", "a\n1, 2 3 4 5 6 7 8 9 10 11 0.35\n*\n", 0},
      {"end of input without marker", "a\n1 2 3 4 5 6 7 8 9 10 11 0.35\n", 1},
      {"end of input in the middle of a line",
       "a\n1 2 3 4 5 6 7 8 9 10 11 0.35", 1},
      {"ends in the middle of a sample", "a\n1 2 3 4 5", 0},
      {"empty name line, then numbers read from the name", "\nb c\n1 2\n*\n",
       0},
      {"fourth sample invalid",
       "a\n1 2 3 4 5 6 7 8 9 10 11 .5\nb\n1 2 3 4 5 6 7 8 9 10 11 .5\n"
       "c\n1 2 3 4 5 6 7 8 9 10 11 .5\nd\n1 2 3 4 x 6 7 8 9 10 11 .5\n*\n",
       3},
  };
  const OxideTable table = filledTable();
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.description);
    InputFile input = inputFromBytes(std::string(kHeader) + c.body);
    const ColumnMap map = readColumnMap(input, table);
    SampleRecord sample;
    int read = 0;
    try {
      while (!readSample(input, map, sample)) ++read;
      ADD_FAILURE() << "no error";
    } catch (const InOutError& error) {
      EXPECT_STREQ(error.what(), "Invalid input");
      EXPECT_EQ(error.osError(), 0);
    }
    EXPECT_EQ(read, c.samplesRead);
  }
}

TEST(ReadSample, ValuesBeforeAnInvalidNumberAreAlreadyStored) {
  const OxideTable table = filledTable();
  InputFile input = inputFromBytes(std::string(kHeader) +
                                   "a\n41 2 3 x 5 6 7 8 9 10 11 .5\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  EXPECT_THROW(readSample(input, map, sample), InOutError);
  EXPECT_EQ(sample.wt[kSiO2], 41);
  EXPECT_EQ(sample.wt[kAl2O3], 3);
  EXPECT_EQ(sample.wt[kCr2O3], 0);
}

TEST(ReadSample, OnlySeparatorsBeforeTheEndReadAsZero) {
  // A sample that lacks only its X(ab) after a line end reads X(ab) 0; the
  // next sample then finds nothing to read.
  const OxideTable table = filledTable();
  InputFile input = inputFromBytes(std::string(kHeader) +
                                   "a\n1 2 3 4 5 6 7 8 9 10 11\n \t\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  sample.xab = 0.7;
  ASSERT_FALSE(readSample(input, map, sample));
  EXPECT_EQ(sample.xab, 0.0);
  EXPECT_THROW(readSample(input, map, sample), InOutError);
}

TEST(ReadSample, ANumberLongerThan255BytesIsCutThere) {
  // The first 255 bytes are one number; the rest is the next one.
  const OxideTable table = filledTable();
  const std::string longNumber = std::string(255, '1') + "2";
  InputFile input = inputFromBytes(std::string(kHeader) + "a\n" + longNumber +
                                   " 3 4 5 6 7 8 9 10 11 0.5\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  ASSERT_FALSE(readSample(input, map, sample));
  double expected = 0;
  ASSERT_TRUE(parseNumber(std::string(255, '1'), expected));
  EXPECT_EQ(sample.wt[kSiO2], expected);
  EXPECT_EQ(sample.wt[kTiO2], 2);
  EXPECT_EQ(sample.wt[kAl2O3], 3);
  EXPECT_EQ(sample.wt[kK2O], 11);
  EXPECT_EQ(sample.xab, 0.5);
}

TEST(ReadSample, SpecialValuesPassThrough) {
  const OxideTable table = filledTable();
  InputFile input = inputFromBytes(
      std::string(kHeader) + "a\n-1 Inf nan 4 5 6 7 8 9 10 1e400 -0\n*\n");
  const ColumnMap map = readColumnMap(input, table);
  SampleRecord sample;
  ASSERT_FALSE(readSample(input, map, sample));
  EXPECT_EQ(sample.wt[kSiO2], -1);
  EXPECT_TRUE(std::isinf(sample.wt[kTiO2]));
  EXPECT_TRUE(std::isnan(sample.wt[kAl2O3]));
  EXPECT_TRUE(std::isinf(sample.wt[kK2O]));
  EXPECT_EQ(sample.xab, 0.0);
  EXPECT_TRUE(std::signbit(sample.xab));
}

}  // namespace
