// The box both prompts are shown in. QMessageBox grows with its text: sixty
// notes made it 926 pixels tall on a 720-pixel screen, its OK button out of
// reach. This box keeps its buttons on the screen it is on, wraps long
// lines (paths too), scrolls what does not fit, and lets the user select
// and copy the text.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

namespace tavrix {

class PromptBox final : public QDialog {
 public:
  enum class Icon { Error, Information };

  // `detail`, when not empty, is shown first, above `text`. Both are plain
  // text. OK is the default and Escape's button; Abort only when asked for.
  PromptBox(QWidget* parent, Icon icon, const QString& title,
            const QString& text, const QString& detail, bool withAbort);

  Icon icon() const { return icon_; }
  QString text() const { return text_; }
  QString detail() const { return detail_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* abortButton() const { return abort_; }  // null without
  bool aborted() const { return aborted_; }
  // The detail and the text, read-only, selectable, scrolled when long.
  QTextEdit* body() const { return body_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fitToScreen();

  Icon icon_;
  QString text_;
  QString detail_;
  QTextEdit* body_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* abort_ = nullptr;
  bool aborted_ = false;
};

}  // namespace tavrix
