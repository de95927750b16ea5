// The words both readers share: each word means the same in the text
// format's messages and notes as in a table's reading.
#include "readers/common/vocabulary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/tables/cell_value.h"
#include "readers/tables/heading.h"
#include "readers/text/text_reader.h"
#include "tests/readers/tables/tables_test_support.h"

namespace {

using namespace thermometry;

// Every mark a table reads as 0, in the capitals people use.
constexpr const char* kMarks[] = {
    "-",  "--",   "n.d.", "N.D",  "nd",    "BDL",  "b.d.l.", "b.d.l",
    "bd", "b.d.", "<DL",  "<LOD", "<d.l.", "n.a.", "NA",     "N/A"};

TEST(Vocabulary, AbsenceMarksIgnoringCase) {
  for (const char* mark : kMarks) {
    SCOPED_TRACE(mark);
    EXPECT_NE(findAbsenceMark(mark), nullptr);
    EXPECT_TRUE(looksLikeAbsenceMark(mark));
  }
  EXPECT_EQ(findAbsenceMark("n.a.")->meaning, AbsentValue::notAnalysed);
  EXPECT_EQ(findAbsenceMark("N/A")->meaning, AbsentValue::notAnalysed);
  EXPECT_EQ(findAbsenceMark("bdl")->meaning, AbsentValue::notDetected);
  EXPECT_EQ(findAbsenceMark("-")->meaning, AbsentValue::notDetected);
  for (const char* text : {"", "0", "0.0", "nd2", "n", "- 1", "lod", "<0.01"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(findAbsenceMark(text), nullptr);
  }
  // Broader, for messages only: the bare limit and any "<" text.
  EXPECT_TRUE(looksLikeAbsenceMark("LOD"));
  EXPECT_TRUE(looksLikeAbsenceMark("<0.01"));
  EXPECT_TRUE(looksLikeAbsenceMark("<x"));
  EXPECT_FALSE(looksLikeAbsenceMark("<"));
  EXPECT_FALSE(looksLikeAbsenceMark("-5"));
  EXPECT_FALSE(looksLikeAbsenceMark("measured"));
}

TEST(Vocabulary, TotalIronInAnySpelling) {
  EXPECT_EQ(squeezedHeading("FeO (tot)"), "feotot");
  EXPECT_EQ(squeezedHeading("Fe2O3_T"), "fe2o3t");
  EXPECT_EQ(squeezedHeading("SiO2%"), "sio2%");
  struct Case {
    const char* heading;
    std::optional<TotalIron> iron;
  };
  const Case cases[] = {
      {"FeOt", TotalIron::asFeO},
      {"FeO*", TotalIron::asFeO},
      {"FeOT", TotalIron::asFeO},
      {"FeO(t)", TotalIron::asFeO},
      {"FeO_tot", TotalIron::asFeO},
      {"FeO(tot)", TotalIron::asFeO},
      {"FeO-total", TotalIron::asFeO},
      {"Fe2O3t", TotalIron::asFe2O3},
      {"Fe2O3*", TotalIron::asFe2O3},
      {"Fe2O3(tot)", TotalIron::asFe2O3},
      {"Fe2O3_total", TotalIron::asFe2O3},
      {"FeTot", TotalIron::unstated},
      {"FeO", std::nullopt},
      {"Fe2O3", std::nullopt},
      {"Fe", std::nullopt},
      {"FeOx", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(totalIronNamed(squeezedHeading(c.heading)), c.iron);
  }
}

TEST(Vocabulary, HeadingsThatAreNoOxide) {
  struct Case {
    const char* word;
    std::optional<NotAnOxide> kind;
  };
  const Case cases[] = {
      {"total", NotAnOxide::total},
      {"oxidetotal", NotAnOxide::total},
      {"cl", NotAnOxide::volatile_},
      {"h2o*", NotAnOxide::volatile_},
      {"o=f+cl", NotAnOxide::volatile_},
      {"p2o5", NotAnOxide::otherOxide},
      {"zro2", NotAnOxide::otherOxide},
      {"loi", NotAnOxide::lossOnIgnition},
      {"#", NotAnOxide::rowLabel},
      {"point", NotAnOxide::rowLabel},
      {"sio2", std::nullopt},
      {"feo", std::nullopt},
      {"sample", std::nullopt},
      {"Total", std::nullopt},  // words come in lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(notAnOxideNamed(c.word), c.kind);
  }
}

// ------------------------------------------------ both readers, one word

// The problem the text format raises for `value` in the Cr2O3 column.
InputProblem textProblemFor(const std::string& value) {
  InputFile input = inputFromBytes(
      "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\namph 1\n"
      "45 1.5 9 " +
      value + " 0 14 0.3 13 11.5 1.5 0.8 0.65\n*\n");
  OxideTable table;
  initOxideTable(table);
  const ColumnMap columns = readColumnMap(input, table);
  SampleRecord sample;
  try {
    readSample(input, columns, sample);
  } catch (const InOutError& error) {
    if (error.inputProblem()) return *error.inputProblem();
  }
  ADD_FAILURE() << "'" << value << "' was read as a number";
  return {};
}

TEST(Vocabulary, AMarkIsZeroInATableAndNamedInATextError) {
  for (const char* mark : kMarks) {
    SCOPED_TRACE(mark);
    double value = 1.0;
    // Not analysed is told apart from not detected; both are 0.
    EXPECT_EQ(tables::readCell(mark, false, value),
              findAbsenceMark(mark)->meaning == AbsentValue::notAnalysed
                  ? tables::CellKind::notAnalysed
                  : tables::CellKind::notDetermined);
    EXPECT_EQ(textProblemFor(mark).cause, "a not-detected mark? write 0");
  }
  // The bare limit is named in a message, but a table refuses it: it does
  // not say that the value lies below the limit.
  double value = 1.0;
  EXPECT_EQ(tables::readCell("LOD", false, value), tables::CellKind::text);
  EXPECT_EQ(textProblemFor("LOD").cause, "a not-detected mark? write 0");
}

// The notes of the text format on a header whose sixth heading is `heading`.
std::string textHeaderNotes(const std::string& heading) {
  InputFile input = inputFromBytes("SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 " + heading +
                                   " MnO MgO CaO Na2O K2O\n");
  OxideTable table;
  initOxideTable(table);
  ColumnHeadings headings;
  const ColumnMap columns = readColumnMap(input, table, &headings);
  NoteList notes;
  std::vector<ColumnUse> uses;
  checkColumnMap(columns, headings, notes, uses);
  std::string text;
  for (const Note& note : notes.all()) text += note.text + "\n";
  return text;
}

TEST(Vocabulary, TotalIronIsNamedAsSuchByBothReaders) {
  for (const char* heading : {"FeOt", "FeO*", "FeO(tot)", "FeO_total"}) {
    SCOPED_TRACE(heading);
    EXPECT_NE(
        textHeaderNotes(heading).find("total iron is not read under that name"),
        std::string::npos);
    const tables::HeadingMeaning meaning = tables::classifyHeading(heading);
    EXPECT_EQ(meaning.kind, tables::HeadingKind::amphiboleOxide);
    EXPECT_EQ(meaning.iron, tables::IronBasis::totalAsFeO);
  }
  // The text format reads these as Fe2O3 by their first five bytes.
  for (const char* heading : {"Fe2O3t", "Fe2O3(tot)"}) {
    SCOPED_TRACE(heading);
    EXPECT_NE(textHeaderNotes(heading).find(std::string("'") + heading +
                                            "' as Fe2O3"),
              std::string::npos);
    EXPECT_EQ(tables::classifyHeading(heading).iron,
              tables::IronBasis::totalAsFe2O3);
  }
  // Total iron as which oxide, or as the element? Named, but not read.
  EXPECT_NE(textHeaderNotes("FeTot").find("total iron is not read"),
            std::string::npos);
  EXPECT_EQ(tables::classifyHeading("FeTot").kind,
            tables::HeadingKind::ignored);
}

TEST(Vocabulary, NoOxideHeadingsAreIgnoredForTheSameReasonByBothReaders) {
  for (const char* heading : {"Total", "Sum", "OxideTotal", "F", "Cl", "H2O*",
                              "O=F+Cl", "S", "BaO", "P2O5", "ZrO2", "Nb2O5"}) {
    SCOPED_TRACE(heading);
    EXPECT_NE(textHeaderNotes(heading).find(
                  "not oxides of the formula, read and ignored: '" +
                  std::string(heading) + "'"),
              std::string::npos);
    const tables::HeadingMeaning meaning = tables::classifyHeading(heading);
    EXPECT_NE(meaning.reason, "an unknown heading");
    EXPECT_NE(meaning.kind, tables::HeadingKind::amphiboleOxide);
  }
}

}  // namespace
