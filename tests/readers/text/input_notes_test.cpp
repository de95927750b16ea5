// What the input really said: notes on headings and values that would
// otherwise give wrong results silently, and errors that say where. The
// fixtures under data/mistakes are the mistakes people make when they type
// or export analyses; each must either stop with an error that names the
// line, the sample and the value, or finish with a note that names the
// cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "run/run_batch.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::kHeader;
using testing_support::kWorkedNumbers;

struct Outcome {
  std::string report;
  std::vector<Note> notes;
  std::optional<InputProblem> problem;
  std::string error;
};

Outcome runOn(std::string_view input) {
  Outcome outcome;
  NoteList notes;
  RunFiles files = testing_support::textRunFiles(
      input, outputToString(outcome.report), notes);
  try {
    runBatch(files, RunSettings{}, notes);
  } catch (const InOutError& error) {
    outcome.error = error.what();
    outcome.problem = error.inputProblem();
  }
  outcome.notes = notes.all();
  return outcome;
}

std::string allNotes(const Outcome& outcome) {
  std::string text;
  for (const Note& note : outcome.notes) text += note.text + "\n";
  return text;
}

struct MistakeCase {
  const char* file;
  const char* expected;  // in a note, or in the error's description
  long errorLine;        // 0: the run must finish, with the note
};

// clang-format off
constexpr MistakeCase kMistakes[] = {
    {"total-iron-feot.txt", "'FeOt' matches no oxide", 0},
    {"total-iron-feot.txt", "iron must be headed FeO, or Fe2O3 and FeO", 0},
    {"total-iron-feo-star.txt", "'FeO*' matches no oxide", 0},
    {"total-iron-feo-tot.txt", "'FeOtot' matches no oxide", 0},
    {"total-iron-fe2o3t.txt", "'Fe2O3t' as Fe2O3", 0},
    {"total-iron-fe2o3t.txt", "no column for FeO", 0},
    {"byte-order-mark.txt", "byte-order mark", 0},
    {"byte-order-mark.txt", "no column for SiO2", 0},
    {"lowercase-headings.txt", "compared with their capitals", 0},
    {"lowercase-headings.txt", "write SiO2, TiO2", 0},
    {"suffix-amp.txt", "'SiO2_Amp'", 0},
    {"suffix-amp.txt", "without suffix or unit", 0},
    {"percent-headings.txt", "'SiO2%'", 0},
    {"unit-headings.txt", "'SiO2(wt%)'", 0},
    {"xab-percent.txt", "X(ab) is 65, above 1", 0},
    {"xab-percent.txt", "a percentage?", 0},
    {"xab-negative.txt", "X(ab) is -0.65, below 0", 0},
    {"negative-oxide.txt", "negative wt%: MnO -0.3", 0},
    {"low-total.txt", "oxide total is 83.6 wt%, below 90", 0},
    {"duplicate-column.txt", "columns 6 and 7 are all FeO", 0},
    {"duplicate-column.txt", "no column for MnO", 0},
    {"total-column.txt", "not oxides of the formula, read and ignored: 'Total'",
     0},
    {"decimal-comma.txt", "sample 'amph 2', TiO2: '3,17' is not a number "
                          "(decimal comma?)", 5},
    {"not-detected-nd.txt", "Cr2O3: 'n.d.' is not a number (a not-detected "
                            "mark? write 0)", 3},
    {"not-detected-bdl.txt", "MnO: 'bdl' is not a number", 3},
    {"not-detected-dash.txt", "Cr2O3: '-' is not a number", 3},
    {"missing-xab.txt", "sample 'amph 1', X(ab): 'amph' is not a number "
                        "(X(ab) missing?", 4},
    {"missing-end-marker.txt", "the file ends before this value (no '*' line",
     4},
    {"note-line.txt", "MnO: 'measured' is not a number", 4},
    {"tab-headings.txt", "not tabs", 4},
    {"semicolon-headings.txt", "not semicolons", 4},
    {"sample-column-heading.txt", "'Sample' matches no oxide", 2},
    {"sample-column-heading.txt", "the header line goes on", 2},
    {"ten-headings.txt", "fewer than eleven headings, so 'amph'", 4},
    {"no-break-space.txt", "(a non-breaking space beside the number", 3},
    {"no-break-space-cp1252.txt", "(a non-breaking space beside the number",
     3},
};
// clang-format on

TEST(InputNotes, EveryMistakeIsToldWithItsCause) {
  for (const MistakeCase& c : kMistakes) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.expected);
    const Outcome outcome = runOn(testing_support::readFileBytes(
        testing_support::dataFile(std::string("mistakes/") + c.file)));
    std::string told = allNotes(outcome);
    if (c.errorLine == 0) {
      EXPECT_EQ(outcome.error, "");
    } else {
      EXPECT_EQ(outcome.error, "Invalid input");
      ASSERT_TRUE(outcome.problem.has_value());
      EXPECT_EQ(outcome.problem->line, c.errorLine);
      told += describeInputProblem(*outcome.problem);
    }
    EXPECT_NE(told.find(c.expected), std::string::npos) << told;
  }
}

// Notes never change a report: the report of a mistaken file is the one
// its numbers give, as before notes existed.
TEST(InputNotes, NotesLeaveTheReportAlone) {
  const std::string input = std::string(kHeader) + "x\n" +
                            "45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 "
                            "65\n*\n";
  const Outcome outcome = runOn(input);
  ASSERT_FALSE(outcome.notes.empty());
  EXPECT_NE(outcome.report.find("         x(ab) in plag: 65.00\n"),
            std::string::npos);
  EXPECT_EQ(outcome.report, testing_support::runOnBytes(input).report);
}

TEST(InputNotes, SoundFilesGiveNoNotes) {
  for (const char* file : {"worked-example.txt", "catalina.txt"}) {
    SCOPED_TRACE(file);
    const Outcome outcome =
        runOn(testing_support::readFileBytes(testing_support::dataFile(file)));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(allNotes(outcome), "");
  }
}

// Per-sample notes name the line where the sample's numbers start, across
// blank lines, every kind of line end and buffer boundaries.
TEST(InputNotes, SampleNotesNameTheLineWhereTheNumbersStart) {
  const std::string numbers(
      kWorkedNumbers.substr(0, kWorkedNumbers.size() - 6));
  std::string input(kHeader);
  long line = 2;
  std::vector<long> expectedLines;
  const char* endings[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 3000; ++i) {
    const char* end = endings[i % 3];
    const bool mistaken = i % 900 == 899;
    // Name line, a blank line, then the numbers.
    input += "s" + std::to_string(i) + end + end + numbers +
             (mistaken ? " 65" : " 0.65") + end;
    if (mistaken) expectedLines.push_back(line + 2);
    line += 3;
  }
  input += "*\n";
  ASSERT_GT(input.size(), 2 * InputFile::kBufferSize);
  const Outcome outcome = runOn(input);
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.notes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(outcome.notes[i].aboutSample);
    EXPECT_EQ(outcome.notes[i].line, expectedLines[i]);
    EXPECT_EQ(outcome.notes[i].sample, "s" + std::to_string(900 * i + 899));
  }
}

TEST(InputNotes, ManyOfAKindAreCounted) {
  std::string input(kHeader);
  for (int i = 0; i < 5; ++i) {
    input += "s\n45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 65\n";
  }
  input += "*\n";
  const Outcome outcome = runOn(input);
  ASSERT_EQ(outcome.notes.size(), NoteList::kShownPerKind + 1);
  EXPECT_EQ(outcome.notes.back().text,
            "... and 2 more samples with X(ab) above 1");
  EXPECT_FALSE(outcome.notes.back().aboutSample);
}

TEST(InputNotes, LineNumbersHoldAcrossBufferBoundaries) {
  // An error far into a file with CR LF line ends, a CR LF pair split by a
  // buffer boundary included.
  std::string input(kHeader);
  long samples = 0;
  while (input.size() < 3 * InputFile::kBufferSize) {
    input += "s\r\n" +
             std::string(kWorkedNumbers.substr(0, kWorkedNumbers.size() - 1)) +
             "\r\n";
    ++samples;
  }
  input += "bad\r\n45,0\r\n";
  const Outcome outcome = runOn(input);
  ASSERT_TRUE(outcome.problem.has_value());
  EXPECT_EQ(outcome.problem->line, 1 + 2 * samples + 2);
  EXPECT_EQ(outcome.problem->sample, "bad");
  EXPECT_EQ(outcome.problem->value, "SiO2");
}

TEST(NoteList, CountsInGroupsOfThousands) {
  const std::pair<long, const char*> cases[] = {{0, "0"},
                                                {7, "7"},
                                                {999, "999"},
                                                {1000, "1,000"},
                                                {1204, "1,204"},
                                                {999999, "999,999"},
                                                {1000000, "1,000,000"},
                                                {-1234, "-1,234"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(groupedCount(count), text);
}

TEST(DescribeInputProblem, SaysWhereAndWhat) {
  InputProblem problem;
  problem.sample = "amph 3";
  problem.value = "K2O";
  problem.text = "14,0";
  problem.problem = "is not a number";
  problem.cause = "decimal comma?";
  EXPECT_EQ(describeInputProblem(problem),
            "sample 'amph 3', K2O: '14,0' is not a number (decimal comma?)");
  problem.text = std::string(100, 'x');
  problem.cause.clear();
  EXPECT_EQ(describeInputProblem(problem), "sample 'amph 3', K2O: '" +
                                               std::string(40, 'x') +
                                               "...' is not a number");
  EXPECT_EQ(visibleText("\xEF\xBB\xBFSiO2\tTiO2\x01"),
            "<BOM>SiO2<tab>TiO2<0x01>");
}

}  // namespace
