// The text area: a QPlainTextEdit whose copies scale to a report of a
// million samples. Qt's own copy turns the selection into a document
// fragment and then into plain text, HTML and OpenDocument, all at once:
// for a 400 MB report, seconds of a frozen window and gigabytes. Here the
// clipboard gets plain text only, as UTF-8; a large selection is copied
// in slices between events, the text held read-only meanwhile; the X11
// selection (set on every select) is produced only when pasted.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <memory>

class QMimeData;
class QTextDocument;
class QTimer;

namespace tavrix {

// The plain text of the document positions [from, to) as UTF-8, built a
// slice at a time: line separators and paragraph breaks become line feeds.
class PlainTextExtract {
 public:
  PlainTextExtract(const QTextDocument& document, int from, int to);
  // Adds at least `characters` characters (or the rest); true when done.
  bool add(int characters);
  bool done() const { return !block_.isValid() || position_ >= to_; }
  QByteArray take() { return std::move(text_); }

 private:
  QTextBlock block_;
  int position_;
  int to_;
  QByteArray text_;
  QByteArray scratch_;  // one paragraph's UTF-8, reused
};

// The selection's plain text at once, for selections small enough.
QByteArray plainTextOf(const QTextDocument& document, int from, int to);

// Selections up to this many characters are copied at once (about 20 ms).
inline constexpr int kCopyAtOnceCharacters = 4 * 1024 * 1024;

class ReportEdit final : public QPlainTextEdit {
 public:
  explicit ReportEdit(QWidget* parent = nullptr);
  ~ReportEdit() override;

  // Puts the selection on the clipboard as plain text: at once when it is
  // small, otherwise in slices (copying() until done).
  void copySelection();
  void cutSelection();
  bool copying() const { return extract_ != nullptr; }
  // Drops a copy still going; the clipboard keeps what it had.
  void cancelCopy();
  // Selections longer than this are copied in slices.
  void setCopyAtOnceLimit(int characters) { copyAtOnceLimit_ = characters; }

  // Plain text only, produced when asked for: the X11 selection and drags.
  QMimeData* createMimeDataFromSelection() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void copySlice();
  void endCopy();

  std::unique_ptr<PlainTextExtract> extract_;
  QPointer<QTextDocument> copiedDocument_;
  QMetaObject::Connection copiedChanges_;
  QTimer* sliceTimer_;
  bool readOnlyBeforeCopy_ = false;
  int copyAtOnceLimit_ = kCopyAtOnceCharacters;
};

}  // namespace tavrix
