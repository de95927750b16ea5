// The report as the text area holds it. A report of a million samples has
// some sixteen million lines; a QTextDocument pays for every paragraph, so
// the report's lines are gathered into paragraphs of a hundred lines and
// more, joined inside by line separators (U+2028), which the editor shows
// and edits as ordinary line ends. The document is built piece by piece, on
// any thread, without holding the report's bytes.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFont;
class QTextCursor;
class QTextDocument;

namespace thermometry {
class ByteSource;
}

namespace tavrix {

// A paragraph ends at the first empty line once it holds this many lines
// (so a sample's block mostly stays together), and after the longest run
// in any case. Fewer, longer paragraphs cost less memory and time to hold;
// each is laid out whole when it comes into view.
inline constexpr int kParagraphLines = 128;
inline constexpr int kLongestParagraph = 512;

// A line the text area cannot show as its bytes say: bytes that are not
// UTF-8, or characters the editor would take for a paragraph break. It is
// shown with replacement characters; an unedited save writes its bytes.
struct KeptLine {
  int position = 0;   // document position of the line's first character
  QString shown;      // the line as the text area shows it
  std::string bytes;  // the report's own bytes of the line
};

// A report turned into a document, and what an unedited save needs to give
// back the report's bytes exactly.
struct ReportText {
  ReportText();
  ReportText(ReportText&&) noexcept;
  ReportText& operator=(ReportText&&) noexcept;
  ~ReportText();

  std::unique_ptr<QTextDocument> document;  // QPlainTextEdit-ready
  std::vector<KeptLine> keptLines;          // in document order
  bool endsWithLineFeed = true;
};

// Builds a ReportText from the report's bytes, given in pieces of any size
// (a line may run across pieces).
class ReportTextBuilder {
 public:
  explicit ReportTextBuilder(const QFont& font);
  ~ReportTextBuilder();

  void append(std::string_view bytes);
  ReportText finish();

 private:
  void addLine(std::string_view line);
  void addSeparator();
  void flushPending();

  ReportText text_;
  std::unique_ptr<QTextCursor> cursor_;
  std::string partialLine_;  // bytes of a line not yet ended
  QString pending_;          // text not yet inserted into the document
  int position_ = 0;         // document length so far
  int linesInParagraph_ = 0;
  bool firstLine_ = true;
  bool lastLineEmpty_ = false;
};

// Reads `source` to its end in pieces and builds the report's text. Returns
// nothing when `stopRequested` turns true between two pieces. `pieceRead`,
// if given, hears the size of each piece read.
std::unique_ptr<ReportText> readReportText(
    thermometry::ByteSource& source, const QFont& font,
    const std::function<bool()>& stopRequested,
    const std::function<void(std::size_t)>& pieceRead = {});

// The text to save, handed to `write` in pieces: each line of the document
// (paragraph breaks and line separators both end a line) in UTF-8, followed
// by a line feed, the last line only when it is not empty. With `unedited`,
// the report the document was built from: its kept lines are written as
// their own bytes, and a report without a final line feed gets none.
void writeDocumentText(const QTextDocument& document,
                       const ReportText* unedited,
                       const std::function<void(std::string_view)>& write);

}  // namespace tavrix
