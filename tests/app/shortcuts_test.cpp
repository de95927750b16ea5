// The window's keys: Ctrl+O, Ctrl+S and Ctrl+Q do what the buttons do,
// Ctrl+F and F3 find text in the report, F1 tells the version; and where
// the focus goes after Save As.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

void press(Harness& h, Qt::Key key,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QApplication::setActiveWindow(h.form.get());
  QTest::keyClick(h.form.get(), key, modifiers);
}

TEST(WindowKeys, CtrlOAndCtrlSPressRunAndSaveAsCtrlQCloses) {
  Harness h;
  h.write("in.txt", kWorkedExample);
  h.openDialog->answers.push_back(h.qpath("in.txt"));
  press(h, Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(h.waitForRun());
  EXPECT_EQ(h.openDialog->shown, 1);
  EXPECT_EQ(h.caption(), "Tavrix - in_o.txt");

  h.saveDialog->answers.push_back(h.qpath("copy.txt"));
  press(h, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(h.saveDialog->shown, 1);
  EXPECT_EQ(readBytes(h.path("copy.txt")), readBytes(h.path("in_o.txt")));

  press(h, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(h.form->isVisible());
  EXPECT_TRUE(h.exitStatuses.empty()) << "closed, not aborted";
}

TEST(WindowKeys, CtrlFFindsFromTheCursorAndF3FindsTheNextRoundTheEnd) {
  std::deque<std::optional<QString>> answers{QString("amph"),
                                             QString("no such sample")};
  std::vector<QString> proposed;
  ShellSeams seams;
  seams.askFindText = [&](const QString& last) {
    proposed.push_back(last);
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
  };
  Harness h(std::move(seams));
  h.write("in.txt", inputWithSamples({"amph 1", "amph 2", "amph 3"}));
  h.run(h.qpath("in.txt"));
  const QString text = h.form->Memo1->toPlainText();
  std::vector<int> places;
  for (qsizetype at = text.indexOf("amph"); at >= 0;
       at = text.indexOf("amph", at + 1)) {
    places.push_back(static_cast<int>(at));
  }
  ASSERT_GE(places.size(), 3u) << "one name per sample's block at least";
  // Found from the cursor on, then at each F3 the next, round the end.
  QTextCursor cursor = h.form->Memo1->textCursor();
  cursor.setPosition(places[1]);
  h.form->Memo1->setTextCursor(cursor);
  press(h, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(h.form->Memo1->textCursor().selectedText(), "amph");
  EXPECT_EQ(h.form->Memo1->textCursor().selectionStart(), places[1]);
  for (std::size_t i = 2; i <= places.size(); ++i) {
    press(h, Qt::Key_F3);
    EXPECT_EQ(h.form->Memo1->textCursor().selectionStart(),
              places[i % places.size()]);
  }

  // Not found: the cursor stays where it was; the last text is proposed.
  const QTextCursor before = h.form->Memo1->textCursor();
  press(h, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(h.form->Memo1->textCursor(), before);
  EXPECT_EQ(proposed, (std::vector<QString>{"", "amph"}));
  EXPECT_EQ(h.form->Memo1->toPlainText(), text) << "finding edits nothing";
}

TEST(WindowKeys, F1TellsTheVersionAndWhereTheDocumentationIs) {
  Harness h;
  press(h, Qt::Key_F1);
  ASSERT_EQ(h.notes->shown.size(), 1u);
  EXPECT_TRUE(h.notes->shown[0].text.startsWith("Tavrix "));
  EXPECT_TRUE(h.notes->shown[0].text.contains("docs/window.md"));
  EXPECT_EQ(h.notes->shown[0].title, kTestTitle);
}

TEST(WindowKeys, AfterSaveAsTheFocusIsOnTheTextsStartAndNothingIsEdited) {
  Harness h;
  h.write("in.txt", kWorkedExample);
  h.run(h.qpath("in.txt"));
  const std::string report = h.memoText();
  QTextCursor cursor = h.form->Memo1->textCursor();
  cursor.setPosition(20);
  h.form->Memo1->setTextCursor(cursor);
  h.form->SaveAs->setFocus();
  h.saveAs(h.qpath("copy.txt"));
  EXPECT_EQ(h.form->focusWidget(), h.form->Memo1);
  EXPECT_EQ(h.form->Memo1->textCursor().position(), 0);
  EXPECT_FALSE(h.form->Memo1->textCursor().hasSelection());
  EXPECT_EQ(h.memoText(), report);
  EXPECT_FALSE(h.form->Memo1->document()->isModified());
}

TEST(WindowKeys, ButtonCaptionsKeepTheirDesignedTextWithoutMnemonics) {
  Harness h;
  EXPECT_EQ(h.form->Run->text(), "Run");
  EXPECT_EQ(h.form->Exit->text(), "Close");
  EXPECT_EQ(h.form->SaveAs->text(), "Save As");
}

}  // namespace
}  // namespace tavrix::testing
