// Save As: what is written for an empty, an unedited and an edited text
// area, the caption, and the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

TEST(SaveAsCommand, BeforeAnyRunWritesAnEmptyFile) {
  Harness h;
  ScopedUmask mask(027);
  h.write("old.txt", "content that must go\n");
  const struct { const char* name; } targets[] = {{"new.txt"}, {"old.txt"}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.name);
    h.saveAs(h.qpath(target.name));
    EXPECT_EQ(readBytes(h.path(target.name)), "");
    EXPECT_EQ(h.caption(), QString("Tavrix - ") + target.name);
  }
  EXPECT_EQ(fileMode(h.path("new.txt")), 0640);
  EXPECT_TRUE(h.prompt->shown.empty());
  // Before any Run the dialog proposes no name.
  EXPECT_EQ(h.saveDialog->namesWhenShown.front(), "");
}

// An unedited report is saved as the report's own bytes, even where they
// are not UTF-8 and the text area can only show replacement characters.
struct UneditedCase {
  const char* what;
  std::string input;
};

TEST(SaveAsCommand, UneditedReportIsSavedByteForByte) {
  const UneditedCase cases[] = {
      {"plain ASCII", std::string(kWorkedExample)},
      {"Latin-1 and stray bytes in sample names",
       inputWithSamples({"\xe9"
                         "chantillon 3",
                         "bad \xff\xfe end", "ok \xc3\xa9t\xc3\xa9",
                         "nbsp\xc2\xa0here"})},
  };
  for (const UneditedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.write("in.txt", c.input);
    h.run(h.qpath("in.txt"));
    ASSERT_TRUE(h.prompt->shown.empty());
    h.saveAs(h.qpath("copy.txt"));

    const std::optional<std::string> report = readBytes(h.path("in_o.txt"));
    ASSERT_TRUE(report);
    EXPECT_EQ(readBytes(h.path("copy.txt")), report);
    EXPECT_EQ(h.caption(), "Tavrix - copy.txt");
    EXPECT_EQ(h.saveDialog->namesWhenShown.back(), h.qpath("in_o.txt"));
    // What the text area shows is the UTF-8 reading of the report
    // (toPlainText() gives a non-breaking space as a plain one).
    EXPECT_EQ(h.form->Memo1->toPlainText(),
              QString::fromUtf8(report->data(),
                                static_cast<qsizetype>(report->size()))
                  .replace(QChar::Nbsp, QLatin1Char(' ')));
  }
}

TEST(SaveAsCommand, EditedReportIsSavedAsTypedInUtf8) {
  const UneditedCase cases[] = {
      {"plain ASCII", std::string(kWorkedExample)},
      {"stray bytes in a sample name", inputWithSamples({"bad \xff name"})},
  };
  for (const UneditedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.write("in.txt", c.input);
    h.run(h.qpath("in.txt"));
    const std::string report = *readBytes(h.path("in_o.txt"));

    h.form->Memo1->setFocus();
    QTest::keyClick(h.form->Memo1, Qt::Key_End, Qt::ControlModifier);
    typeText(h.form->Memo1, QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                              "e"));
    QTest::keyClick(h.form->Memo1, Qt::Key_Return);
    QTest::keyClicks(h.form->Memo1, "by hand");
    h.saveAs(h.qpath("edited.txt"));

    // The report as the area shows it, then the typed lines.
    const std::string shown =
        QString::fromUtf8(report.data(), static_cast<qsizetype>(report.size()))
            .toUtf8()
            .toStdString();
    EXPECT_EQ(readBytes(h.path("edited.txt")), shown +
                                                   "Gr\xc3\xbc\xc3\x9f"
                                                   "e\nby hand\n");
    EXPECT_EQ(h.caption(), "Tavrix - edited.txt");
  }
}

// A report of many paragraphs: unedited, the report itself; edited in the
// middle, exactly the text area's text.
TEST(SaveAsCommand, LargeReportIsSavedAsTheTextAreaHoldsIt) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("amph " + std::to_string(i));
  const std::string input = inputWithSamples(names);
  Harness h;
  h.write("many.txt", input);
  h.run(h.qpath("many.txt"));
  const std::string report = *readBytes(h.path("many_o.txt"));
  ASSERT_GT(h.form->Memo1->document()->blockCount(), 10) << "paragraphs";
  h.saveAs(h.qpath("unedited.txt"));
  EXPECT_EQ(readBytes(h.path("unedited.txt")), report);

  // Into the middle: a typed line and a line break.
  QTextCursor cursor = h.form->Memo1->textCursor();
  cursor.setPosition(static_cast<int>(report.size() / 2));
  cursor.movePosition(QTextCursor::StartOfLine);
  h.form->Memo1->setTextCursor(cursor);
  h.form->Memo1->setFocus();
  QTest::keyClicks(h.form->Memo1, "checked by hand");
  QTest::keyClick(h.form->Memo1, Qt::Key_Return);
  h.saveAs(h.qpath("edited.txt"));
  const std::string shown = h.memoText();
  EXPECT_NE(shown, report);
  EXPECT_NE(shown.find("checked by hand\n"), std::string::npos);
  EXPECT_EQ(readBytes(h.path("edited.txt")), shown);
}

// The text's own lines, each ended by one line feed, in UTF-8.
struct TextCase {
  const char* what;
  QString text;
  std::string file;
};

TEST(SaveAsCommand, WritesEachLineOfTheTextWithOneLineFeed) {
  const TextCase cases[] = {
      {"empty", "", ""},
      {"one line without its end", "a", "a\n"},
      {"one line with its end", "a\n", "a\n"},
      {"an empty line at the end", "a\n\n", "a\n\n"},
      {"only a line end", "\n", "\n"},
      {"non-breaking space kept", QString::fromUtf8("x\xc2\xa0y"),
       "x\xc2\xa0y\n"},
      {"accents", QString::fromUtf8("\xc3\xa9t\xc3\xa9\nz"),
       "\xc3\xa9t\xc3\xa9\nz\n"},
      {"a line too long for the width", QString(600, 'w'),
       std::string(600, 'w') + "\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.form->Memo1->setPlainText(c.text);
    h.saveAs(h.qpath("out.txt"));
    EXPECT_EQ(readBytes(h.path("out.txt")), c.file);
  }
}

TEST(SaveAsCommand, LineBreakTypedWithShiftEnterEndsALine) {
  Harness h;
  h.form->Memo1->setFocus();
  QTest::keyClicks(h.form->Memo1, "one");
  QTest::keyClick(h.form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(h.form->Memo1, "two");
  h.saveAs(h.qpath("out.txt"));
  EXPECT_EQ(readBytes(h.path("out.txt")), "one\ntwo\n");
}

struct SaveFailureCase {
  const char* what;
  std::function<std::string(const Harness&)> target;
  std::function<std::string(const std::string&)> message;
};

TEST(SaveAsCommand, FailureLeavesTheCaption) {
  const auto unableToCreate = [](const std::string& path) {
    return "Unable to create file \"" + path + "\"";
  };
  const SaveFailureCase cases[] = {
      {"path through a regular file",
       [](const Harness& h) {
         h.write("plain.txt", "x");
         return h.path("plain.txt/copy.txt");
       },
       unableToCreate},
      {"missing folder",
       [](const Harness& h) { return h.path("missing/copy.txt"); },
       unableToCreate},
      {"a folder",
       [](const Harness& h) {
         QDir().mkpath(h.qpath("folder"));
         return h.path("folder");
       },
       unableToCreate},
      {"a full device", [](const Harness&) { return std::string("/dev/full"); },
       [](const std::string&) { return std::string("Stream write error"); }},
  };
  for (const SaveFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.write("in.txt", kWorkedExample);
    h.run(h.qpath("in.txt"));
    const std::string target = c.target(h);
    h.saveAs(QFile::decodeName(target.c_str()));
    ASSERT_EQ(h.prompt->shown.size(), 1u);
    EXPECT_EQ(h.prompt->shown[0].text, promptText(c.message(target)));
    EXPECT_EQ(h.caption(), "Tavrix - in_o.txt");
    EXPECT_TRUE(h.exitStatuses.empty());
  }
}

TEST(SaveAsCommand, CancelWritesNothing) {
  Harness h;
  h.form->Memo1->setPlainText("some text");
  const std::vector<std::string> before = h.listing();
  h.saveDialog->answers.push_back(std::nullopt);
  h.clickSaveAs();
  EXPECT_EQ(h.listing(), before);
  EXPECT_EQ(h.caption(), kInitialCaption);
  EXPECT_TRUE(h.prompt->shown.empty());
}

TEST(CloseCommand, ClosesTheWindowWithoutQuestionsAndKeepsTheReport) {
  Harness h;
  h.write("in.txt", kWorkedExample);
  h.run(h.qpath("in.txt"));
  const std::optional<std::string> report = readBytes(h.path("in_o.txt"));
  h.form->Memo1->appendPlainText("unsaved edit");

  QTest::mouseClick(h.form->Exit, Qt::LeftButton);
  EXPECT_FALSE(h.form->isVisible());
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(readBytes(h.path("in_o.txt")), report);
}

}  // namespace
}  // namespace tavrix::testing
