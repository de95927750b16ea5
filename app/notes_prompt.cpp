// The notes prompt: one line per note, in a box that fits the screen.
#include "app/notes_prompt.h"

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "base/notes.h"

namespace tavrix {

namespace {

// Sample names are the input's bytes, mostly UTF-8.
QString fromInput(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString noteLine(const thermometry::Note& note) {
  QString where;
  if (note.line > 0) where = QStringLiteral("line %1").arg(note.line);
  if (note.aboutSample) {
    if (!where.isEmpty()) where += QStringLiteral(", ");
    where +=
        QStringLiteral("sample '") + fromInput(note.sample) + QLatin1Char('\'');
  }
  const QString text = fromInput(note.text);
  return where.isEmpty() ? text : where + QStringLiteral(": ") + text;
}

QString notesText(const std::vector<thermometry::Note>& notes) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(notes.size()));
  for (const thermometry::Note& note : notes) lines.append(noteLine(note));
  return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<PromptBox> makeNotesBox(QWidget* parent, const QString& title,
                                        const QString& text) {
  return std::make_unique<PromptBox>(parent, PromptBox::Icon::Information,
                                     title, text, QString(), false);
}

void MessageBoxNotesPrompt::show(const QString& title, const QString& text) {
  makeNotesBox(parent_, title, text)->exec();
}

}  // namespace tavrix
