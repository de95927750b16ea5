// The error prompt built on QMessageBox.
#include "error_prompt.h"

#include <QFile>
#include <QMessageBox>
#include <string>

#include "inout_error.h"

namespace tavrix {

QString promptText(std::string_view message) {
  // "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill
  // the program.", filled with the message, two line feeds and one.
  std::string text = thermometry::withFullStop(message);
  text += "\n\n";
  text += "Press OK to ignore and risk data corruption.";
  text += "\n";
  text += "Press Abort to kill the program.";
  // Messages may carry a path, whose bytes are the file system's.
  return QFile::decodeName(QByteArray::fromStdString(text));
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& title,
                                          const QString& text) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(QMessageBox::Critical);
  box->setWindowTitle(title);
  // A path such as "<b>.txt" must not be taken for markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setStandardButtons(QMessageBox::Ok | QMessageBox::Abort);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  return box;
}

PromptAnswer MessageBoxPrompt::show(const QString& title, const QString& text) {
  const std::unique_ptr<QMessageBox> box = makeErrorBox(parent_, title, text);
  box->exec();
  return box->clickedButton() == box->button(QMessageBox::Abort)
             ? PromptAnswer::Abort
             : PromptAnswer::Ok;
}

}  // namespace tavrix
