// The error prompt that ends every failed command: its text, and the seam
// through which the window shows it.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/prompt_box.h"

class QWidget;

namespace tavrix {

enum class PromptAnswer { Ok, Abort };

class ErrorPrompt {
 public:
  virtual ~ErrorPrompt() = default;
  // Shows the prompt modally and returns the user's choice; Escape and
  // closing the prompt count as OK. `detail`, when not empty, says where
  // and why an input could not be read; the text itself never changes.
  virtual PromptAnswer show(const QString& title, const QString& text,
                            const QString& detail) = 0;
};

// The prompt's text for a failure message (bytes, as raised): the message
// with its full stop, an empty line, and the two instructions.
QString promptText(std::string_view message);

// The Run a failure ended, for the prompt to name its files: paths as
// bytes, empty outside a Run (Save As names its file in the message).
struct FailureContext {
  std::string inputPath;
  std::string reportPath;
  // The file an error that names none is about: the one being read.
  std::string ownFile;
  // After a failed batch run: samples whose blocks went to the report
  // before the failure; -1 when the report was not written to.
  std::int64_t samplesWritten = -1;
};

// What the prompt says of a failure: its text, and the detail, which names
// the file and says why ("The report /d/run1_o.txt: cannot be created: its
// folder is read-only"), where an input could not be read ("line 7: sample
// 'amph 3', K2O: '14,0' is not a number (decimal comma?)") and what a
// partial report holds; empty when the text says it all.
struct FailureReport {
  QString text;
  QString detail;
};
FailureReport describeFailure(const std::exception_ptr& failure,
                              const FailureContext& context = {});

// The box the production prompt shows: error icon, buttons OK (default,
// also Escape) and Abort; the detail, if any, first, then the text.
std::unique_ptr<PromptBox> makeErrorBox(QWidget* parent, const QString& title,
                                        const QString& text,
                                        const QString& detail = {});

class MessageBoxPrompt final : public ErrorPrompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent) : parent_(parent) {}
  PromptAnswer show(const QString& title, const QString& text,
                    const QString& detail) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace tavrix
