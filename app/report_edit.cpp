// The text area's copy and cut.
#include "app/report_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStringEncoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

namespace tavrix {

namespace {

constexpr const char* kPlainText = "text/plain";
// The window's thread gives a copy this long at a time, then repaints and
// answers input: well under the 100 ms a user notices.
constexpr int kSliceMilliseconds = 20;
constexpr int kSliceCharacters = 256 * 1024;

// Line and paragraph separators as UTF-8 (E2 80 A8, E2 80 A9) become line
// feeds, in place; returns the new length.
qsizetype separatorsToLineFeeds(char* text, qsizetype length) {
  qsizetype out = 0;
  for (qsizetype in = 0; in < length; ++in) {
    if (text[in] == '\xe2' && in + 2 < length && text[in + 1] == '\x80' &&
        (text[in + 2] == '\xa8' || text[in + 2] == '\xa9')) {
      text[out++] = '\n';
      in += 2;
    } else {
      text[out++] = text[in];
    }
  }
  return out;
}

// The selection as the X11 selection and drags see it: produced when a
// program pastes it, and only while the text it names is unchanged.
class SelectionMimeData final : public QMimeData {
 public:
  SelectionMimeData(QTextDocument* document, int from, int to)
      : document_(document), from_(from), to_(to) {
    QObject::connect(document, &QTextDocument::contentsChange, this,
                     [this] { stale_ = true; });
  }
  QStringList formats() const override { return {kPlainText}; }
  bool hasFormat(const QString& type) const override {
    return type == QLatin1String(kPlainText);
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != QLatin1String(kPlainText) || stale_ || document_ == nullptr) {
      return {};
    }
    return plainTextOf(*document_, from_, to_);
  }

 private:
  QPointer<QTextDocument> document_;
  int from_;
  int to_;
  bool stale_ = false;
};

void putOnClipboard(QByteArray text) {
  auto* data = new QMimeData;
  data->setData(kPlainText, text);
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

}  // namespace

PlainTextExtract::PlainTextExtract(const QTextDocument& document, int from,
                                   int to)
    : block_(document.findBlock(from)), position_(from), to_(to) {
  // Exact for ASCII: every character, separators included, is one byte.
  text_.reserve(std::max(0, to - from));
}

bool PlainTextExtract::add(int characters) {
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  int added = 0;
  while (!done() && added < characters) {
    const int blockStart = block_.position();
    const QString text = block_.text();
    const int textEnd = blockStart + static_cast<int>(text.size());
    const int from = std::max(position_, blockStart);
    const int to = std::min(to_, textEnd);
    if (to > from) {
      const QStringView part =
          QStringView(text).mid(from - blockStart, to - from);
      scratch_.resize(part.size() * 3);
      char* end = toUtf8.appendToBuffer(scratch_.data(), part);
      const qsizetype length =
          separatorsToLineFeeds(scratch_.data(), end - scratch_.data());
      text_.append(scratch_.constData(), length);
      added += to - from;
    }
    // The paragraph break after the block, when the range goes past it.
    if (to_ > textEnd && block_.next().isValid()) text_.append('\n');
    position_ = blockStart + block_.length();
    block_ = block_.next();
  }
  return done();
}

QByteArray plainTextOf(const QTextDocument& document, int from, int to) {
  PlainTextExtract extract(document, from, to);
  while (!extract.add(kSliceCharacters)) {
  }
  return extract.take();
}

ReportEdit::ReportEdit(QWidget* parent)
    : QPlainTextEdit(parent), sliceTimer_(new QTimer(this)) {
  sliceTimer_->setInterval(0);
  connect(sliceTimer_, &QTimer::timeout, this, [this] { copySlice(); });
}

ReportEdit::~ReportEdit() = default;

QMimeData* ReportEdit::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  return new SelectionMimeData(document(), cursor.selectionStart(),
                               cursor.selectionEnd());
}

void ReportEdit::copySelection() {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  cancelCopy();
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  if (to - from <= copyAtOnceLimit_) {
    putOnClipboard(plainTextOf(*document(), from, to));
    return;
  }
  // The text must not change under the copy: it is held read-only (as
  // during a Run) until the copy is on the clipboard.
  extract_ = std::make_unique<PlainTextExtract>(*document(), from, to);
  copiedDocument_ = document();
  copiedChanges_ = connect(document(), &QTextDocument::contentsChange, this,
                           [this] { cancelCopy(); });
  readOnlyBeforeCopy_ = isReadOnly();
  setReadOnly(true);
  viewport()->setCursor(Qt::BusyCursor);
  sliceTimer_->start();
}

void ReportEdit::copySlice() {
  if (copiedDocument_ == nullptr || document() != copiedDocument_) {
    cancelCopy();
    return;
  }
  QElapsedTimer slice;
  slice.start();
  while (!extract_->add(kSliceCharacters)) {
    if (slice.elapsed() >= kSliceMilliseconds) return;
  }
  QByteArray text = extract_->take();
  endCopy();
  putOnClipboard(std::move(text));
}

void ReportEdit::cancelCopy() {
  if (extract_ != nullptr) endCopy();
}

void ReportEdit::endCopy() {
  sliceTimer_->stop();
  disconnect(copiedChanges_);
  extract_.reset();
  copiedDocument_ = nullptr;
  setReadOnly(readOnlyBeforeCopy_);
  viewport()->setCursor(Qt::IBeamCursor);
}

void ReportEdit::cutSelection() {
  if (isReadOnly() || !textCursor().hasSelection()) return;
  QTextCursor cursor = textCursor();
  putOnClipboard(
      plainTextOf(*document(), cursor.selectionStart(), cursor.selectionEnd()));
  cursor.removeSelectedText();
  setTextCursor(cursor);
}

void ReportEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    copySelection();
    event->accept();
    return;
  }
  if (event == QKeySequence::Cut) {
    cutSelection();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ReportEdit::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  // The menu's Copy and Cut go the same way as the keys.
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-copy")) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { copySelection(); });
    } else if (action->objectName() == QLatin1String("edit-cut")) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { cutSelection(); });
    }
  }
  menu->exec(event->globalPos());
}

}  // namespace tavrix
