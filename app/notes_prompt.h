// The notes prompt: after a Run whose input gave notes, what the input
// really said, in a prompt of its own once the report is shown.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/prompt_box.h"
#include "base/notes.h"

class QWidget;

namespace tavrix {

class NotesPrompt {
 public:
  virtual ~NotesPrompt() = default;
  // Shows the notes modally until the user presses OK.
  virtual void show(const QString& title, const QString& text) = 0;
};

// One note as a line: "line 12, sample 'amph 3': X(ab) is 65: above 1 (a
// percentage?)" for a sample, "line 1: ..." for a place in the file, the
// text alone for the file as a whole.
QString noteLine(const thermometry::Note& note);

// The notes as the prompt shows them, one per line, in the given order.
QString notesText(const std::vector<thermometry::Note>& notes);

// The box of the production prompt: information icon, the one button OK.
std::unique_ptr<PromptBox> makeNotesBox(QWidget* parent, const QString& title,
                                        const QString& text);

class MessageBoxNotesPrompt final : public NotesPrompt {
 public:
  explicit MessageBoxNotesPrompt(QWidget* parent) : parent_(parent) {}
  void show(const QString& title, const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace tavrix
