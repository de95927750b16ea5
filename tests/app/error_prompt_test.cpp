// The error prompt: its text, and the real message box's buttons.
#include "app/error_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "base/inout_error.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct PromptTextCase {
  std::string message;
  const char* text;
};

TEST(ErrorPromptText, FollowsTheFormatWithAFullStop) {
  const PromptTextCase cases[] = {
      {"File not found",
       "File not found.\n\nPress OK to ignore and risk data corruption.\n"
       "Press Abort to kill the program."},
      {"Unknown Run-Time error : 005",
       "Unknown Run-Time error : 005.\n\nPress OK to ignore and risk data "
       "corruption.\nPress Abort to kill the program."},
      {"Ends with its own stop.",
       "Ends with its own stop.\n\nPress OK to ignore and risk data "
       "corruption.\nPress Abort to kill the program."},
      {"Unable to open file \"/tmp/a%sb.txt\"",
       "Unable to open file \"/tmp/a%sb.txt\".\n\nPress OK to ignore and risk "
       "data corruption.\nPress Abort to kill the program."},
      {"",
       ".\n\nPress OK to ignore and risk data corruption.\n"
       "Press Abort to kill the program."},
  };
  for (const PromptTextCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(promptText(c.message), QString::fromUtf8(c.text));
  }
}

TEST(ErrorPromptBox, HasErrorIconSelectablePlainTextAndOkAsDefault) {
  const QString text = promptText("Unable to open file \"<b>x</b>.txt\"");
  const std::unique_ptr<PromptBox> box = makeErrorBox(nullptr, "tavrix", text);
  EXPECT_EQ(box->windowTitle(), "tavrix");
  EXPECT_EQ(box->icon(), PromptBox::Icon::Error);
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->detail(), "");
  // Plain text: a name such as "<b>x</b>.txt" is shown as it is.
  EXPECT_EQ(box->body()->toPlainText(), text);
  EXPECT_TRUE(box->body()->isReadOnly());
  EXPECT_TRUE(box->body()->textInteractionFlags() & Qt::TextSelectableByMouse)
      << "the message can be copied";
  ASSERT_NE(box->abortButton(), nullptr);
  EXPECT_TRUE(box->okButton()->isDefault());
  EXPECT_EQ(box->okButton()->text().remove('&'), "OK");
  EXPECT_EQ(box->abortButton()->text().remove('&'), "Abort");
}

thermometry::InputProblem problemAt(long line) {
  thermometry::InputProblem problem;
  problem.line = line;
  problem.sample = "amph 3";
  problem.value = "K2O";
  problem.text = "14,0";
  problem.problem = "is not a number";
  problem.cause = "decimal comma?";
  return problem;
}

struct FailureCase {
  const char* what;
  std::exception_ptr failure;
  const char* text;  // the message, before the fixed text
  const char* detail;
};

TEST(ErrorPromptText, AnUnreadableInputSaysWhereInTheDetailOnly) {
  const FailureCase cases[] = {
      {"input problem at a line",
       std::make_exception_ptr(
           thermometry::InOutError::invalidInput(problemAt(7))),
       "Invalid input",
       "line 7: sample 'amph 3', K2O: '14,0' is not a number (decimal "
       "comma?)"},
      {"input problem, line unknown",
       std::make_exception_ptr(
           thermometry::InOutError::invalidInput(problemAt(0))),
       "Invalid input",
       "sample 'amph 3', K2O: '14,0' is not a number (decimal comma?)"},
      {"invalid input without a problem",
       std::make_exception_ptr(thermometry::InOutError("Invalid input")),
       "Invalid input", ""},
      {"operating-system error",
       std::make_exception_ptr(thermometry::InOutError::fromErrno(ENOENT)),
       "File not found", ""},
      {"out of memory", std::make_exception_ptr(std::bad_alloc()),
       "Out of memory", ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FailureReport report = describeFailure(c.failure);
    EXPECT_EQ(report.text, promptText(c.text));
    EXPECT_EQ(report.detail, QString::fromUtf8(c.detail));
  }
}

struct NamedFailureCase {
  const char* what;
  thermometry::InOutError error;
  FailureContext context;
  const char* detail;
};

TEST(ErrorPromptText, NamesTheFailedFileAndWhatThePartialReportHolds) {
  const FailureContext run{"/d/run1.txt", "/d/run1_o.txt", "/d/run1.txt", -1};
  FailureContext failedAfter = run;
  failedAfter.samplesWritten = 412000;
  const NamedFailureCase cases[] = {
      {"report not created",
       thermometry::InOutError::fromErrno(EACCES)
           .setFile("/d/run1_o.txt")
           .setDetail("cannot be created: its folder is read-only"),
       run,
       "The report /d/run1_o.txt: cannot be created: its folder is "
       "read-only"},
      {"input not found, nothing more to say",
       thermometry::InOutError::fromErrno(ENOENT), run,
       "The input /d/run1.txt"},
      {"another file", thermometry::InOutError("Disk Full").setFile("/tmp/t"),
       run, "The file /tmp/t"},
      {"control bytes in a path named, not shown raw",
       thermometry::InOutError("File not found").setFile("/d/a\x01\nb"), run,
       "The file /d/a<0x01><0x0a>b"},
      {"a row failed after 412,000 samples",
       thermometry::InOutError::invalidInput(problemAt(7)), failedAfter,
       "The input /d/run1.txt, line 7: sample 'amph 3', K2O: '14,0' is not a "
       "number (decimal comma?)\n"
       "The report /d/run1_o.txt holds the blocks of the first 412,000 "
       "samples, written before the failure; the rest are missing."},
      {"the report could not be written in full",
       thermometry::InOutError::fromErrno(ENOSPC).setFile("/d/run1_o.txt"),
       failedAfter,
       "The report /d/run1_o.txt\n"
       "The report /d/run1_o.txt holds the blocks of the first 412,000 "
       "samples, the last perhaps cut short."},
  };
  for (const NamedFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FailureReport report =
        describeFailure(std::make_exception_ptr(c.error), c.context);
    EXPECT_EQ(report.text, promptText(c.error.what())) << "text unchanged";
    EXPECT_EQ(report.detail, QString::fromUtf8(c.detail));
  }
}

TEST(ErrorPromptBox, DetailComesFirstAndTheTextIsUnchanged) {
  const QString text = promptText("Invalid input");
  const QString detail = "line 7: sample '<b>a</b>', K2O: '14,0'";
  const std::unique_ptr<PromptBox> box =
      makeErrorBox(nullptr, "t", text, detail);
  EXPECT_EQ(box->text(), text) << "the text itself is unchanged";
  EXPECT_EQ(box->detail(), detail);
  EXPECT_EQ(box->body()->toPlainText(), detail + "\n\n" + text);
  EXPECT_EQ(box->findChildren<QPushButton*>().size(), 2);
}

struct AnswerCase {
  const char* what;
  std::function<void(PromptBox*)> act;
  PromptAnswer answer;
};

TEST(ErrorPromptBox, AbortOnlyThroughItsButton) {
  const AnswerCase cases[] = {
      {"Enter takes the default",
       [](PromptBox* box) { QTest::keyClick(box, Qt::Key_Return); },
       PromptAnswer::Ok},
      {"Escape", [](PromptBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
       PromptAnswer::Ok},
      {"closing the prompt", [](PromptBox* box) { box->close(); },
       PromptAnswer::Ok},
      {"OK button", [](PromptBox* box) { box->okButton()->click(); },
       PromptAnswer::Ok},
      {"Abort button", [](PromptBox* box) { box->abortButton()->click(); },
       PromptAnswer::Abort},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxPrompt prompt(nullptr);
    QString seenTitle;
    whenModalShows([&](QWidget* modal) {
      auto* box = dynamic_cast<PromptBox*>(modal);
      if (box == nullptr) {
        ADD_FAILURE() << "the modal window is no prompt box";
        modal->close();
        return;
      }
      seenTitle = box->windowTitle();
      c.act(box);
    });
    EXPECT_EQ(prompt.show("tavrix", promptText("Disk Full"), {}), c.answer);
    EXPECT_EQ(seenTitle, "tavrix");
  }
}

}  // namespace
}  // namespace tavrix::testing
