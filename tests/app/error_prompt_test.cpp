// The error prompt: its text, and the real message box's buttons.
#include "app/error_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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

TEST(ErrorMessageBox, HasErrorIconPlainTextAndOkAsDefault) {
  const QString text = promptText("Unable to open file \"<b>x</b>.txt\"");
  const std::unique_ptr<QMessageBox> box =
      makeErrorBox(nullptr, "tavrix", text);
  EXPECT_EQ(box->windowTitle(), "tavrix");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Abort);
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
            box->button(QMessageBox::Ok));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Ok));
  EXPECT_EQ(box->button(QMessageBox::Ok)->text().remove('&'), "OK");
  EXPECT_EQ(box->button(QMessageBox::Abort)->text().remove('&'), "Abort");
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

TEST(ErrorMessageBox, DetailIsAPlainLineUnderTheText) {
  const QString text = promptText("Invalid input");
  const std::unique_ptr<QMessageBox> plain = makeErrorBox(nullptr, "t", text);
  EXPECT_EQ(plain->informativeText(), "");
  const QString detail = "line 7: sample '<b>a</b>', K2O: '14,0'";
  const std::unique_ptr<QMessageBox> box =
      makeErrorBox(nullptr, "t", text, detail);
  EXPECT_EQ(box->text(), text) << "the text itself is unchanged";
  EXPECT_EQ(box->informativeText(), detail);
  EXPECT_EQ(box->detailedText(), "") << "nothing hidden behind a button";
  const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText) << "names may hold markup";
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Abort);
  EXPECT_EQ(box->buttons().size(), 2);
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
            box->button(QMessageBox::Ok));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Ok));
}

struct AnswerCase {
  const char* what;
  std::function<void(QMessageBox*)> act;
  PromptAnswer answer;
};

TEST(ErrorMessageBox, AbortOnlyThroughItsButton) {
  const AnswerCase cases[] = {
      {"Enter takes the default",
       [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
       PromptAnswer::Ok},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
       PromptAnswer::Ok},
      {"closing the prompt", [](QMessageBox* box) { box->close(); },
       PromptAnswer::Ok},
      {"OK button",
       [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); },
       PromptAnswer::Ok},
      {"Abort button",
       [](QMessageBox* box) { box->button(QMessageBox::Abort)->click(); },
       PromptAnswer::Abort},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxPrompt prompt(nullptr);
    QString seenTitle;
    whenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) {
        ADD_FAILURE() << "the modal window is no message box";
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
