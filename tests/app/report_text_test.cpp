// The report as the text area's document: built from pieces, shown line
// for line, gathered into paragraphs, and written back byte for byte while
// unedited.
#include "app/report_text.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_files.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

std::unique_ptr<ReportText> build(std::string_view bytes, std::size_t piece) {
  ReportTextBuilder builder{QFont()};
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    builder.append(bytes.substr(at, piece));
  }
  return std::make_unique<ReportText>(builder.finish());
}

std::string saved(const QTextDocument& document, const ReportText* unedited) {
  std::string bytes;
  writeDocumentText(document, unedited,
                    [&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}

// The document's lines, as the user reads them: paragraph breaks and line
// separators both end a line.
QString shownText(const QTextDocument& document) {
  QString text;
  for (QTextBlock block = document.begin(); block.isValid();
       block = block.next()) {
    if (block != document.begin()) text += QLatin1Char('\n');
    text += block.text();
  }
  return text.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

struct TextCase {
  const char* what;
  std::string bytes;
  const char* shown;          // UTF-8 of what the text area shows
  std::string savedIfEdited;  // what a save writes once the text is edited
  bool kept;                  // some line is kept as its own bytes
};

TEST(ReportText, ShowsEachLineAndGivesTheBytesBackWhileUnedited) {
  const TextCase cases[] = {
      {"empty", "", "", "", false},
      {"no final line feed", "a", "a", "a\n", false},
      {"one line", "a\n", "a\n", "a\n", false},
      {"only a line feed", "\n", "\n", "\n", false},
      {"empty lines", "a\n\n\nb\n", "a\n\n\nb\n", "a\n\n\nb\n", false},
      {"tab", "a\tb\n", "a\tb\n", "a\tb\n", false},
      {"UTF-8 and a non-breaking space", "\xc3\xa9t\xc3\xa9\xc2\xa0x\n",
       "\xc3\xa9t\xc3\xa9\xc2\xa0x\n", "\xc3\xa9t\xc3\xa9\xc2\xa0x\n", false},
      {"bytes that are not UTF-8", "bad \xff\xfe end\nok\n",
       "bad \xef\xbf\xbd\xef\xbf\xbd end\nok\n",
       "bad \xef\xbf\xbd\xef\xbf\xbd end\nok\n", true},
      {"a surrogate encoded in UTF-8", "s \xed\xa0\x80\n",
       "s \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\n",
       "s \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\n", true},
      {"a line separator inside a name",
       "a\xe2\x80\xa8"
       "b\nc\n",
       "a\xef\xbf\xbd"
       "b\nc\n",
       "a\xef\xbf\xbd"
       "b\nc\n",
       true},
      {"a paragraph separator inside a name",
       "a\xe2\x80\xa9"
       "b\n",
       "a\xef\xbf\xbd"
       "b\n",
       "a\xef\xbf\xbd"
       "b\n",
       true},
      {"a carriage return inside a line", "a\rb\n",
       "a\xef\xbf\xbd"
       "b\n",
       "a\xef\xbf\xbd"
       "b\n",
       true},
      {"a NUL byte", std::string("a\0b\n", 4),
       "a\xef\xbf\xbd"
       "b\n",
       "a\xef\xbf\xbd"
       "b\n",
       true},
      {"a line of only a stray byte, last", "x\n\x80", "x\n\xef\xbf\xbd",
       "x\n\xef\xbf\xbd\n", true},
  };
  for (const TextCase& c : cases) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", pieces of " << piece);
      const std::unique_ptr<ReportText> text = build(c.bytes, piece);
      const QTextDocument& document = *text->document;
      EXPECT_EQ(shownText(document), QString::fromUtf8(c.shown));
      EXPECT_EQ(saved(document, text.get()), c.bytes);
      EXPECT_EQ(saved(document, nullptr), c.savedIfEdited);
      EXPECT_EQ(!text->keptLines.empty(), c.kept);
      EXPECT_FALSE(document.isModified());
      EXPECT_TRUE(document.isUndoRedoEnabled());
      EXPECT_EQ(document.availableUndoSteps(), 0);
    }
  }
}

TEST(ReportText, AnyUtf8SurvivesWhereverThePiecesBreak) {
  // Every code point class of UTF-8, split at every byte.
  const std::string bytes =
      "\xc2\xa9 \xe2\x82\xac \xf0\x9f\x94\xac \xef\xbb\xbf"
      "end\n";
  for (std::size_t piece = 1; piece <= 4; ++piece) {
    SCOPED_TRACE(piece);
    const std::unique_ptr<ReportText> text = build(bytes, piece);
    EXPECT_EQ(shownText(*text->document), QString::fromUtf8(bytes));
    EXPECT_EQ(saved(*text->document, text.get()), bytes);
    EXPECT_EQ(saved(*text->document, nullptr), bytes);
  }
}

struct ParagraphCase {
  const char* what;
  int lines;
  int emptyEvery;  // 0: no empty lines
};

TEST(ReportText, LinesGatherIntoParagraphsEndingAtEmptyLines) {
  const ParagraphCase cases[] = {
      {"a report's rhythm", 5000, 16},
      {"no empty line at all", 2000, 0},
      {"empty lines often", 3000, 3},
      {"fewer lines than a paragraph", 40, 7},
  };
  for (const ParagraphCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (int i = 1; i <= c.lines; ++i) {
      if (c.emptyEvery == 0 || i % c.emptyEvery != 0) {
        bytes += "line " + std::to_string(i);
      }
      bytes += '\n';
    }
    const std::unique_ptr<ReportText> text = build(bytes, 4096);
    const QTextDocument& document = *text->document;
    EXPECT_EQ(saved(document, text.get()), bytes);
    EXPECT_EQ(shownText(document), QString::fromStdString(bytes));
    int shortParagraphs = 0;
    for (QTextBlock block = document.begin(); block.isValid();
         block = block.next()) {
      const QString paragraph = block.text();
      const int lines =
          static_cast<int>(paragraph.count(QChar::LineSeparator)) + 1;
      EXPECT_LE(lines, kLongestParagraph);
      if (!block.next().isValid()) continue;  // the last takes the rest
      const bool endsEmpty = paragraph.endsWith(QChar::LineSeparator);
      if (lines < kLongestParagraph) {
        EXPECT_TRUE(endsEmpty) << "a paragraph ends at an empty line";
        EXPECT_GE(lines, kParagraphLines);
      }
      if (lines < kParagraphLines) ++shortParagraphs;
    }
    EXPECT_EQ(shortParagraphs, 0);
    const int expectedAtLeast = c.lines / kLongestParagraph;
    EXPECT_GE(document.blockCount(), std::max(1, expectedAtLeast));
    EXPECT_LE(document.blockCount(), c.lines / kParagraphLines + 1);
  }
}

TEST(ReportText, EditedTextIsWrittenAsShown) {
  const std::string bytes = "one\nbad \xff\ntwo\n";
  const std::unique_ptr<ReportText> text = build(bytes, 5);
  QTextDocument& document = *text->document;
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText("three");
  EXPECT_TRUE(document.isModified());
  // Edited: every line as the text area holds it, in UTF-8.
  EXPECT_EQ(saved(document, nullptr), "one\nbad \xef\xbf\xbd\ntwo\nthree\n");
}

TEST(ReportText, ReadingStopsWhenAskedBetweenPieces) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "a line of the report\n";
  std::unique_ptr<thermometry::ByteSource> source = bytesSource(bytes);
  int asked = 0;
  EXPECT_EQ(readReportText(*source, QFont(), [&asked] { return ++asked > 3; }),
            nullptr);
  EXPECT_EQ(asked, 4);

  source = bytesSource(bytes);
  const std::unique_ptr<ReportText> whole =
      readReportText(*source, QFont(), [] { return false; });
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(saved(*whole->document, whole.get()), bytes);
}

}  // namespace
}  // namespace tavrix::testing
