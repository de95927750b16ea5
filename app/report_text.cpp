// Building the text area's document from the report's bytes, and writing
// a document back as bytes.
#include "app/report_text.h"

#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/byte_files.h"

namespace tavrix {

namespace {

// The most text of one paragraph held before it goes into the document.
constexpr qsizetype kPendingChars = 256 * 1024;
// Bytes read from the report at a time: small enough that a small report
// does not pay for fresh pages it never fills.
constexpr std::size_t kPieceBytes = 64 * 1024;
// Bytes of saved text collected before they are written.
constexpr std::size_t kWritePieceBytes = 64 * 1024;

// Bytes that become the same characters in the document and come back as
// the same bytes: printable ASCII and the tab.
bool isPlainAscii(std::string_view line) {
  for (const char byte : line) {
    const auto code = static_cast<unsigned char>(byte);
    if ((code < 0x20 && code != '\t') || code > 0x7e) return false;
  }
  return true;
}

// Characters the document would not keep as they are inside a line: it
// takes carriage returns, paragraph separators and frame marks for
// paragraph breaks, and line separators for line ends. Controls other than
// the tab are replaced too, so the line is shown whole on one line.
bool replaceBreakingCharacters(QString& line) {
  bool replaced = false;
  for (QChar& character : line) {
    const char16_t code = character.unicode();
    const bool control = (code < 0x20 && code != u'\t');
    if (control || code == QChar::LineSeparator ||
        code == QChar::ParagraphSeparator || code == 0xfdd0 || code == 0xfdd1 ||
        code == QChar::ObjectReplacementCharacter) {
      character = QChar::ReplacementCharacter;
      replaced = true;
    }
  }
  return replaced;
}

}  // namespace

ReportText::ReportText() = default;
ReportText::ReportText(ReportText&&) noexcept = default;
ReportText& ReportText::operator=(ReportText&&) noexcept = default;
ReportText::~ReportText() = default;

ReportTextBuilder::ReportTextBuilder(const QFont& font) {
  text_.document = std::make_unique<QTextDocument>();
  QTextDocument* document = text_.document.get();
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font);
  document->setUndoRedoEnabled(false);
  cursor_ = std::make_unique<QTextCursor>(document);
  // One edit for the whole text: the layout hears of it once, at the end,
  // instead of laying out each paragraph as it comes.
  cursor_->beginEditBlock();
  pending_.reserve(32 * 1024);
}

ReportTextBuilder::~ReportTextBuilder() = default;

void ReportTextBuilder::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t lineFeed = bytes.find('\n');
    if (lineFeed == std::string_view::npos) {
      partialLine_.append(bytes);
      return;
    }
    if (partialLine_.empty()) {
      addLine(bytes.substr(0, lineFeed));
    } else {
      partialLine_.append(bytes.substr(0, lineFeed));
      addLine(partialLine_);
      partialLine_.clear();
    }
    bytes.remove_prefix(lineFeed + 1);
  }
}

ReportText ReportTextBuilder::finish() {
  // The bytes after the last line feed are the last line; empty when the
  // report ends with its line feed.
  text_.endsWithLineFeed = partialLine_.empty();
  addLine(partialLine_);
  partialLine_.clear();
  flushPending();
  cursor_->endEditBlock();
  cursor_.reset();
  // Showing a document makes a layout object for every paragraph on the
  // window's thread; made here, they cost that thread nothing.
  for (QTextBlock block = text_.document->begin(); block.isValid();
       block = block.next()) {
    block.layout();
  }
  text_.document->setUndoRedoEnabled(true);
  text_.document->setModified(false);
  return std::move(text_);
}

void ReportTextBuilder::addSeparator() {
  const bool paragraphEnds =
      (linesInParagraph_ >= kParagraphLines && lastLineEmpty_) ||
      linesInParagraph_ >= kLongestParagraph;
  if (paragraphEnds) {
    // Inserted a paragraph at a time: text without paragraph breaks goes
    // in as one piece, without the copy of each paragraph that insertText
    // makes of text that holds breaks.
    flushPending();
    cursor_->insertBlock();
    linesInParagraph_ = 0;
  } else {
    pending_ += QChar(QChar::LineSeparator);
  }
  ++position_;
}

void ReportTextBuilder::addLine(std::string_view line) {
  if (!firstLine_) addSeparator();
  firstLine_ = false;
  // Document positions are int: a text beyond that cannot be shown.
  if (line.size() >= static_cast<std::size_t>(INT_MAX - position_)) {
    throw std::bad_alloc();
  }
  if (isPlainAscii(line)) {
    pending_ +=
        QLatin1StringView(line.data(), static_cast<qsizetype>(line.size()));
    position_ += static_cast<int>(line.size());
  } else {
    QString shown =
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    const bool replaced = replaceBreakingCharacters(shown);
    const QByteArray back = shown.toUtf8();
    if (replaced || std::string_view(back.constData(), back.size()) != line) {
      text_.keptLines.push_back({position_, shown, std::string(line)});
    }
    pending_ += shown;
    position_ += static_cast<int>(shown.size());
  }
  ++linesInParagraph_;
  lastLineEmpty_ = line.empty();
  if (pending_.size() >= kPendingChars) flushPending();
}

void ReportTextBuilder::flushPending() {
  if (pending_.isEmpty()) return;
  cursor_->insertText(pending_);
  pending_.resize(0);
}

std::unique_ptr<ReportText> readReportText(
    thermometry::ByteSource& source, const QFont& font,
    const std::function<bool()>& stopRequested,
    const std::function<void(std::size_t)>& pieceRead) {
  ReportTextBuilder builder(font);
  const std::unique_ptr<unsigned char[]> piece(new unsigned char[kPieceBytes]);
  for (;;) {
    if (stopRequested()) return nullptr;
    const std::size_t count = source.read(piece.get(), kPieceBytes);
    if (count == 0) break;
    if (pieceRead) pieceRead(count);
    builder.append(
        std::string_view(reinterpret_cast<const char*>(piece.get()), count));
  }
  return std::make_unique<ReportText>(builder.finish());
}

void writeDocumentText(const QTextDocument& document,
                       const ReportText* unedited,
                       const std::function<void(std::string_view)>& write) {
  std::string out;
  out.reserve(kWritePieceBytes + 1024);
  std::vector<KeptLine>::const_iterator kept, keptEnd;
  if (unedited != nullptr) {
    kept = unedited->keptLines.begin();
    keptEnd = unedited->keptLines.end();
  }
  const bool finalLineFeed = unedited == nullptr || unedited->endsWithLineFeed;
  for (QTextBlock block = document.begin(); block.isValid();
       block = block.next()) {
    const QString text = block.text();
    const int blockStart = block.position();
    const bool lastBlock = !block.next().isValid();
    qsizetype lineStart = 0;
    for (;;) {
      qsizetype lineEnd = text.indexOf(QChar::LineSeparator, lineStart);
      const bool lastInBlock = lineEnd < 0;
      if (lastInBlock) lineEnd = text.size();
      const QStringView line =
          QStringView(text).mid(lineStart, lineEnd - lineStart);
      const int position = blockStart + static_cast<int>(lineStart);
      while (unedited != nullptr && kept != keptEnd &&
             kept->position < position) {
        ++kept;
      }
      if (unedited != nullptr && kept != keptEnd &&
          kept->position == position && line == kept->shown) {
        out += kept->bytes;
        ++kept;
      } else {
        const QByteArray bytes = line.toUtf8();
        out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      }
      const bool lastLine = lastBlock && lastInBlock;
      if (!lastLine || (!line.isEmpty() && finalLineFeed)) out += '\n';
      if (out.size() >= kWritePieceBytes) {
        write(out);
        out.clear();
      }
      if (lastInBlock) break;
      lineStart = lineEnd + 1;
    }
  }
  if (!out.empty()) write(out);
}

}  // namespace tavrix
