// Copying from the text area: plain text only, the same text Qt's own copy
// gives, and a large selection copied in slices without freezing the text.
#include "app/report_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <memory>
#include <string>

#include "app/report_text.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

// A report's document: paragraphs of lines joined by line separators, as
// the text area holds a report, with a non-ASCII sample name.
std::unique_ptr<QTextDocument> reportDocument(int samples) {
  std::string report;
  for (int i = 0; i < samples; ++i) {
    report += "Sample: amph " + std::to_string(i) + " \xc3\xa9t\xc3\xa9\n";
    report += "  T(B) = 745.2 C\n\n";
  }
  ReportTextBuilder builder(QFont("FreeMono"));
  builder.append(report);
  return std::move(builder.finish().document);
}

QByteArray qtsOwnCopy(QTextDocument& document, int from, int to) {
  QTextCursor cursor(&document);
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return cursor.selection().toPlainText().toUtf8();
}

TEST(PlainTextExtract, GivesTheTextOfQtsOwnCopy) {
  const std::unique_ptr<QTextDocument> document = reportDocument(200);
  ASSERT_GT(document->blockCount(), 2) << "the ranges must cross paragraphs";
  const int length = document->characterCount() - 1;
  const int secondBlock = document->begin().next().position();
  const struct {
    const char* what;
    int from, to;
  } ranges[] = {
      {"everything", 0, length},
      {"inside one line", 3, 9},
      {"across line separators", 5, 120},
      {"up to a paragraph break", 10, secondBlock - 1},
      {"across a paragraph break", secondBlock - 7, secondBlock + 7},
      {"from a paragraph's start to the end", secondBlock, length},
      {"nothing", 40, 40},
  };
  for (const auto& range : ranges) {
    SCOPED_TRACE(range.what);
    EXPECT_EQ(plainTextOf(*document, range.from, range.to),
              qtsOwnCopy(*document, range.from, range.to));
  }
}

struct CopyHarness {
  CopyHarness(int samples, int atOnceLimit) {
    edit.setCopyAtOnceLimit(atOnceLimit);
    document = reportDocument(samples).release();
    document->setParent(&edit);
    edit.setDocument(document);
    edit.show();
    edit.setFocus();
    QGuiApplication::clipboard()->setText("before");
  }
  void selectAllAndCopy() {
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  }
  ReportEdit edit;
  QTextDocument* document = nullptr;
};

TEST(ReportCopy, PutsOnlyPlainTextOnTheClipboard) {
  CopyHarness h(20, kCopyAtOnceCharacters);
  h.selectAllAndCopy();
  EXPECT_FALSE(h.edit.copying());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), QStringList{"text/plain"});
  EXPECT_EQ(data->data("text/plain"),
            qtsOwnCopy(*h.document, 0, h.document->characterCount() - 1));
}

TEST(ReportCopy, CopiesALargeSelectionInSlicesWhileTheTextIsHeld) {
  CopyHarness h(20000, 1000);
  const QByteArray expected =
      qtsOwnCopy(*h.document, 0, h.document->characterCount() - 1);
  h.selectAllAndCopy();
  ASSERT_TRUE(h.edit.copying());
  EXPECT_TRUE(h.edit.isReadOnly()) << "the text must not change under a copy";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  QTest::keyClicks(&h.edit, "typed");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.edit.copying(); }, 60000));
  EXPECT_FALSE(h.edit.isReadOnly());
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain"),
            expected);
}

TEST(ReportCopy, AChangedTextEndsTheCopyAndKeepsTheClipboard) {
  CopyHarness h(20000, 1000);
  h.selectAllAndCopy();
  ASSERT_TRUE(h.edit.copying());
  h.edit.clear();  // as a new Run does
  EXPECT_FALSE(h.edit.copying());
  EXPECT_FALSE(h.edit.isReadOnly());
  QTest::qWait(50);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST(ReportCopy, SelectionDataIsMadeOnlyWhenAskedForAndNotAfterAnEdit) {
  CopyHarness h(20, kCopyAtOnceCharacters);
  // What the X11 selection and a drag hold: the same text, plain only.
  h.edit.selectAll();
  std::unique_ptr<QMimeData> data(h.edit.createMimeDataFromSelection());
  EXPECT_EQ(data->formats(), QStringList{"text/plain"});
  EXPECT_EQ(data->data("text/plain"),
            qtsOwnCopy(*h.document, 0, h.document->characterCount() - 1));
  QTest::keyClicks(&h.edit, "x");
  EXPECT_TRUE(data->data("text/plain").isEmpty());
}

}  // namespace
}  // namespace tavrix::testing
