// The error prompt that ends every failed command: its text, and the seam
// through which the window shows it.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace tavrix {

enum class PromptAnswer { Ok, Abort };

class ErrorPrompt {
 public:
  virtual ~ErrorPrompt() = default;
  // Shows the prompt modally and returns the user's choice; Escape and
  // closing the prompt count as OK.
  virtual PromptAnswer show(const QString& title, const QString& text) = 0;
};

// The prompt's text for a failure message (bytes, as raised): the message
// with its full stop, an empty line, and the two instructions.
QString promptText(std::string_view message);

// The message box the production prompt shows: error icon, plain text,
// buttons OK (default, also Escape) and Abort.
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& title,
                                          const QString& text);

class MessageBoxPrompt final : public ErrorPrompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent) : parent_(parent) {}
  PromptAnswer show(const QString& title, const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace tavrix
