// The error prompt built on QMessageBox.
#include "app/error_prompt.h"

#include "app/path_text.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/inout_error.h"

namespace tavrix {

namespace {

// QMessageBox's own name for the label of its informative text.
constexpr const char* kInformativeLabelName = "qt_msgbox_informativelabel";

QString inputProblemDetail(const thermometry::InputProblem& problem) {
  std::string detail;
  if (problem.line > 0) detail = "line " + std::to_string(problem.line) + ": ";
  detail += thermometry::describeInputProblem(problem);
  // Sample names and values are the input's bytes, mostly UTF-8.
  return QString::fromUtf8(detail.data(),
                           static_cast<qsizetype>(detail.size()));
}

}  // namespace

QString promptText(std::string_view message) {
  // "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill
  // the program.", filled with the message, two line feeds and one.
  std::string text = thermometry::withFullStop(message);
  text += "\n\n";
  text += "Press OK to ignore and risk data corruption.";
  text += "\n";
  text += "Press Abort to kill the program.";
  return fromBytes(text);
}

FailureReport describeFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const thermometry::InOutError& error) {
    FailureReport report{promptText(error.what()), {}};
    if (error.inputProblem()) {
      report.detail = inputProblemDetail(*error.inputProblem());
    }
    return report;
  } catch (const std::bad_alloc&) {
    return {promptText("Out of memory"), {}};
  } catch (const std::exception& error) {
    return {promptText(error.what()), {}};
  } catch (...) {
    // Nothing the program raises; the prompt must still come up.
    return {promptText("Unknown error"), {}};
  }
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& title,
                                          const QString& text,
                                          const QString& detail) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(QMessageBox::Critical);
  box->setWindowTitle(title);
  // A path such as "<b>.txt" must not be taken for markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setStandardButtons(QMessageBox::Ok | QMessageBox::Abort);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  // Under the text, where it is read at once; "Show Details..." would hide
  // the one thing needed to mend the file behind a click, and put a third
  // button between OK and Abort.
  if (!detail.isEmpty()) {
    box->setInformativeText(detail);
    // Qt leaves this label to guess the format; sample names may hold "<".
    if (auto* label = box->findChild<QLabel*>(kInformativeLabelName)) {
      label->setTextFormat(Qt::PlainText);
    }
  }
  return box;
}

PromptAnswer MessageBoxPrompt::show(const QString& title, const QString& text,
                                    const QString& detail) {
  const std::unique_ptr<QMessageBox> box =
      makeErrorBox(parent_, title, text, detail);
  box->exec();
  return box->clickedButton() == box->button(QMessageBox::Abort)
             ? PromptAnswer::Abort
             : PromptAnswer::Ok;
}

}  // namespace tavrix
