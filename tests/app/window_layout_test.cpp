// The window as designed: places, captions, fonts, keyboard and resizing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cstddef>
#include <functional>
#include <vector>

#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct BoundsCase {
  const char* name;
  QRect bounds;
};

TEST(WindowLayout, ComponentsSitAtTheirDesignedPlaces) {
  Harness h;
  EXPECT_EQ(h.form->objectName(), "Form1");
  EXPECT_EQ(h.form->geometry(), QRect(399, 164, 772, 526));
  const BoundsCase cases[] = {
      {"Bevel1", {0, 0, 772, 49}},    {"Label1", {256, 8, 104, 33}},
      {"Label2", {176, 32, 264, 14}}, {"Run", {8, 16, 75, 22}},
      {"Exit", {96, 16, 75, 22}},     {"SaveAs", {480, 16, 75, 22}},
      {"Memo1", {0, 49, 772, 477}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* widget = h.form->findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.bounds);
  }
  EXPECT_EQ(h.form->minimumSize(), QSize(0, 0)) << "no minimum size";
}

TEST(WindowLayout, CaptionsAndTexts) {
  Harness h;
  EXPECT_EQ(h.caption(), "Hornblende-Plagioclase");
  EXPECT_EQ(h.form->Label1->text(), "Tavrix");
  EXPECT_EQ(h.form->Label2->text(),
            "Hornblende-Plagioclase temperature calculation");
  EXPECT_EQ(h.form->Run->text(), "Run");
  EXPECT_EQ(h.form->Exit->text(), "Close");
  EXPECT_EQ(h.form->SaveAs->text(), "Save As");
  EXPECT_TRUE(h.form->Memo1->toPlainText().isEmpty());
  EXPECT_FALSE(h.form->Memo1->isReadOnly());
}

TEST(WindowLayout, StripIsALoweredBoxUnderTransparentLabels) {
  Harness h;
  EXPECT_EQ(h.form->Bevel1->frameShape(), QFrame::Panel);
  EXPECT_EQ(h.form->Bevel1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(h.form->Label1->palette().color(QPalette::WindowText),
            QColor(128, 0, 0));
  for (QWidget* w : {static_cast<QWidget*>(h.form->Bevel1),
                     static_cast<QWidget*>(h.form->Label1),
                     static_cast<QWidget*>(h.form->Label2)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_FALSE(w->autoFillBackground());
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  }
  // The bevel is drawn first, under everything else in the strip.
  EXPECT_EQ(h.form->children().indexOf(h.form->Bevel1), 0);
}

struct FontCase {
  const char* name;
  const char* family;
  int pixels;
  bool fixedPitch;
};

TEST(WindowLayout, FontsAsRequested) {
  Harness h;
  const FontCase cases[] = {
      {"Form1", "Monaco", 12, false},    {"Run", "Monaco", 12, false},
      {"Exit", "Monaco", 12, false},     {"SaveAs", "Monaco", 12, false},
      {"Label1", "FreeSans", 21, false}, {"Label2", "Trebuchet MS", 12, false},
      {"Memo1", "FreeMono", 13, true},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QWidget* widget = h.form->objectName() == c.name
                                ? h.form.get()
                                : h.form->findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->font().family(), c.family);
    EXPECT_EQ(widget->font().pixelSize(), c.pixels);
    EXPECT_EQ(widget->font().fixedPitch(), c.fixedPitch);
  }
  // The buttons take the window's font rather than setting their own.
  for (QPushButton* button : {h.form->Run, h.form->Exit, h.form->SaveAs}) {
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetFont));
  }
}

TEST(WindowLayout, StripTextsFitTheirFixedBounds) {
  // Whatever face stands in for one that is not installed.
  Harness h;
  for (const QLabel* label : {h.form->Label1, h.form->Label2}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
    EXPECT_LE(metrics.ascent(), label->height());
  }
}

TEST(WindowLayout, TextAreaWrapsAndScrollsVerticallyOnly) {
  Harness h;
  QPlainTextEdit* memo = h.form->Memo1;
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(memo->tabChangesFocus());

  memo->setPlainText(QString("word ").repeated(400));
  QApplication::processEvents();
  const QTextBlock block = memo->document()->firstBlock();
  EXPECT_EQ(memo->document()->blockCount(), 1);
  EXPECT_GT(block.layout()->lineCount(), 1) << "the long line wraps";
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
  EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
}

TEST(WindowLayout, TabMovesThroughRunCloseTextAreaSaveAs) {
  Harness h;
  QApplication::setActiveWindow(h.form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
  EXPECT_EQ(QApplication::focusWidget(), h.form->Run) << "first in order";
  h.form->Memo1->setPlainText("kept");
  const std::vector<QWidget*> expected{h.form->Exit, h.form->Memo1,
                                       h.form->SaveAs, h.form->Run};
  std::vector<QWidget*> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(h.form->Memo1->toPlainText(), "kept") << "Tab typed no tab";
}

struct EnterCase {
  const char* where;
  std::function<QWidget*(TForm1&)> target;
  int runs;      // open dialogs shown
  int saves;     // save dialogs shown
  bool newLine;  // Enter went into the text
  bool visible;  // window still open
};

TEST(WindowLayout, EnterPressesRunExceptWhereItIsUsed) {
  const EnterCase cases[] = {
      {"text area", [](TForm1& f) { return f.Memo1; }, 0, 0, true, true},
      {"Run", [](TForm1& f) { return f.Run; }, 1, 0, false, true},
      {"window itself", [](TForm1& f) { return &f; }, 1, 0, false, true},
      {"Save As (a focused button takes Enter)",
       [](TForm1& f) { return f.SaveAs; }, 0, 1, false, true},
      {"Close (a focused button takes Enter)", [](TForm1& f) { return f.Exit; },
       0, 0, false, false},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.where);
    Harness h;
    for (int i = 0; i < c.runs; ++i) h.openDialog->answers.push_back({});
    for (int i = 0; i < c.saves; ++i) h.saveDialog->answers.push_back({});
    QWidget* target = c.target(*h.form);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(h.openDialog->shown, c.runs);
    EXPECT_EQ(h.saveDialog->shown, c.saves);
    EXPECT_EQ(h.form->Memo1->toPlainText(), c.newLine ? "\n" : "");
    EXPECT_EQ(h.form->isVisible(), c.visible);
  }
  Harness h;
  EXPECT_TRUE(h.form->Run->isDefault());
}

struct ResizeCase {
  QSize size;
  QRect bevel;
  QRect memo;
};

TEST(WindowLayout, ResizingStretchesTheStripAndTheTextAreaOnly) {
  const ResizeCase cases[] = {
      {{1000, 700}, {0, 0, 1000, 49}, {0, 49, 1000, 651}},
      {{300, 100}, {0, 0, 300, 49}, {0, 49, 300, 51}},
      {{200, 30}, {0, 0, 200, 49}, {0, 49, 200, 0}},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.size.width() << "x" << c.size.height());
    Harness h;
    h.form->resize(c.size);
    QApplication::processEvents();
    EXPECT_EQ(h.form->size(), c.size);
    EXPECT_EQ(h.form->Bevel1->geometry(), c.bevel);
    EXPECT_EQ(h.form->Memo1->geometry(), c.memo);
    EXPECT_EQ(h.form->Run->geometry(), QRect(8, 16, 75, 22));
    EXPECT_EQ(h.form->SaveAs->geometry(), QRect(480, 16, 75, 22));
    EXPECT_EQ(h.form->Label1->geometry(), QRect(256, 8, 104, 33));
  }
}

}  // namespace
}  // namespace tavrix::testing
