// The notes prompt: what the input really said, after a Run that gave
// notes, once the report is shown; nothing new for a Run without notes.
#include "app/notes_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/inout_error.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

const thermometry::NoteKind kXabAbove1{"xab-above-1",
                                       "samples with X(ab) above 1"};

thermometry::Note sampleNote(long line, std::string sample, std::string text) {
  thermometry::Note note;
  note.line = line;
  note.aboutSample = true;
  note.sample = std::move(sample);
  note.text = std::move(text);
  note.kind = kXabAbove1.id;
  return note;
}

thermometry::Note fileNote(long line, std::string text) {
  thermometry::Note note;
  note.line = line;
  note.text = std::move(text);
  return note;
}

struct NoteLineCase {
  const char* what;
  thermometry::Note note;
  const char* line;
};

TEST(NotesText, EachNoteSaysWhereAndWhat) {
  const NoteLineCase cases[] = {
      {"a sample at a line",
       sampleNote(12, "amph 3", "X(ab) is 65: above 1 (a percentage?)"),
       "line 12, sample 'amph 3': X(ab) is 65: above 1 (a percentage?)"},
      {"a sample without a line", sampleNote(0, "amph 3", "text"),
       "sample 'amph 3': text"},
      {"a place in the file",
       fileNote(1, "heading 'FeOt' names no oxide; its column is not used"),
       "line 1: heading 'FeOt' names no oxide; its column is not used"},
      {"the file as a whole", fileNote(0, "no column gives MnO; taken as 0"),
       "no column gives MnO; taken as 0"},
      {"a name that is not UTF-8, markup kept as text",
       sampleNote(4, "\xe9<b>ch", "t"),
       "line 4, sample '\xef\xbf\xbd<b>ch': t"},
  };
  for (const NoteLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(noteLine(c.note), QString::fromUtf8(c.line));
  }
  EXPECT_EQ(notesText({}), "");
  EXPECT_EQ(notesText({fileNote(0, "a"), sampleNote(2, "s", "b")}),
            "a\nline 2, sample 's': b");
}

TEST(NotesPromptBox, InformationIconPlainTextAndOkOnly) {
  const std::unique_ptr<PromptBox> box =
      makeNotesBox(nullptr, "tavrix", "line 2, sample '<b>x</b>': y");
  EXPECT_EQ(box->windowTitle(), "tavrix");
  EXPECT_EQ(box->icon(), PromptBox::Icon::Information);
  EXPECT_EQ(box->text(), "line 2, sample '<b>x</b>': y");
  EXPECT_EQ(box->abortButton(), nullptr);
  EXPECT_EQ(box->findChildren<QPushButton*>().size(), 1);

  // The real prompt, answered with Escape.
  MessageBoxNotesPrompt prompt(nullptr);
  QString seen;
  whenModalShows([&seen](QWidget* modal) {
    if (auto* shown = dynamic_cast<PromptBox*>(modal)) seen = shown->text();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  prompt.show("tavrix", "line 3: z");
  EXPECT_EQ(seen, "line 3: z");
}

// The batch run as the engine does it, and then the notes a reader would
// have given, added in an order the list must put right.
ShellSeams withNotes(const bool& addNotes, bool failAfter = false) {
  ShellSeams seams;
  seams.runBatch = [&addNotes, failAfter](RunJob& job) {
    runJob(job);
    if (!addNotes) return;
    for (int i = 1; i <= 5; ++i) {
      job.notes.addSampleNote(kXabAbove1, 10 * i, "amph " + std::to_string(i),
                              "X(ab) is 65: above 1 (a percentage?)");
    }
    job.notes.addFileNote("heading 'FeOt' names no oxide; not used", 1);
    if (failAfter) throw thermometry::InOutError("Disk Full");
  };
  return seams;
}

TEST(NotesPrompt, ShownAfterTheReportOnlyWhenTheInputGaveNotes) {
  bool addNotes = false;
  Harness h(withNotes(addNotes));
  h.write("plain.txt", kWorkedExample);
  h.run(h.qpath("plain.txt"));
  EXPECT_TRUE(h.notes->shown.empty()) << "a Run without notes";
  EXPECT_TRUE(h.prompt->shown.empty());

  addNotes = true;
  const std::string input = inputWithSamples({"amph 1", "amph 2"});
  h.write("noted.txt", input);
  h.run(h.qpath("noted.txt"));
  ASSERT_EQ(h.notes->shown.size(), 1u);
  const NotesRecord& shown = h.notes->shown[0];
  EXPECT_EQ(shown.title, kTestTitle);
  EXPECT_TRUE(shown.onWindowThread);
  EXPECT_EQ(shown.text,
            "line 1: heading 'FeOt' names no oxide; not used\n"
            "line 10, sample 'amph 1': X(ab) is 65: above 1 (a percentage?)\n"
            "line 20, sample 'amph 2': X(ab) is 65: above 1 (a percentage?)\n"
            "line 30, sample 'amph 3': X(ab) is 65: above 1 (a percentage?)\n"
            "... and 2 more samples with X(ab) above 1");
  // By then the report is in the text area and the caption names it.
  const std::string report = engineReport(input).report;
  EXPECT_EQ(shown.memoWhenShown, report);
  EXPECT_EQ(shown.captionWhenShown, "Tavrix - noted_o.txt");
  EXPECT_EQ(readBytes(h.path("noted_o.txt")), report);
  EXPECT_TRUE(h.prompt->shown.empty());

  addNotes = false;
  h.run(h.qpath("plain.txt"));
  EXPECT_EQ(h.notes->shown.size(), 1u) << "nothing new without notes";
}

TEST(NotesPrompt, NotShownWhenTheRunFails) {
  const bool addNotes = true;
  Harness h(withNotes(addNotes, true));
  h.write("noted.txt", kWorkedExample);
  h.run(h.qpath("noted.txt"));
  EXPECT_TRUE(h.notes->shown.empty());
  ASSERT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(h.prompt->shown[0].text, promptText("Disk Full"));
}

// The reader's own notes, through the whole window. An X(ab) given as a
// percentage is what the reader notes; until it does, the Run shows no
// notes prompt, and the window shows exactly what the engine collects.
TEST(NotesPrompt, EndToEndTheEngineNotesReachThePrompt) {
  std::string input(kHeader);
  input += "amph 1\n";
  input += kAnalysis;
  input += "amph 3\n45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 65\n";
  input += "*\n";
  Harness h;
  h.write("percent.txt", input);
  h.run(h.qpath("percent.txt"));
  EXPECT_TRUE(h.prompt->shown.empty());
  const EngineResult engine = engineReport(input);
  EXPECT_EQ(h.memoText(), engine.report);
  ASSERT_FALSE(engine.notes.empty());
  ASSERT_EQ(h.notes->shown.size(), 1u);
  EXPECT_EQ(h.notes->shown[0].text, notesText(engine.notes));
  EXPECT_TRUE(h.notes->shown[0].text.contains(
      "line 5, sample 'amph 3': X(ab) is 65, above 1"))
      << "[" << h.notes->shown[0].text.toStdString() << "]";
}

// A probe export is read as the command line reads it: the same report as
// the one stored beside the example, and the reader's notes on its
// headings in the prompt.
TEST(NotesPrompt, ASpreadsheetExportRunsWithItsNotes) {
  const std::optional<std::string> table =
      readBytes(EXAMPLES_DIR "/catalina-probe-export.csv");
  const std::optional<std::string> expected =
      readBytes(EXAMPLES_DIR "/catalina-probe-export_o.txt");
  ASSERT_TRUE(table && expected);
  Harness h;
  h.write("export.csv", *table);
  h.run(h.qpath("export.csv"));
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(readBytes(h.path("export_o.txt")), expected);
  EXPECT_EQ(h.memoText(), *expected);
  ASSERT_EQ(h.notes->shown.size(), 1u);
  const QString& text = h.notes->shown[0].text;
  EXPECT_TRUE(text.contains("skipped 4 rows above the header (metadata?)"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("FeO(t) (wt%) (column F): total iron as FeO"))
      << text.toStdString();
}

}  // namespace
}  // namespace tavrix::testing
