// The error prompt: its text and its box.
#include "app/error_prompt.h"

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/path_text.h"
#include "base/inout_error.h"

namespace tavrix {

namespace {

std::string inputProblemDetail(const thermometry::InputProblem& problem) {
  std::string detail;
  if (problem.line > 0) detail = "line " + std::to_string(problem.line) + ": ";
  // Input text shown with its control bytes named, never raw.
  detail += thermometry::describeInputProblem(problem);
  return detail;
}

// 412000 as "412,000".
std::string grouped(std::int64_t count) {
  std::string digits = std::to_string(count);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0;
       at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

// "The report /d/run1_o.txt: cannot be created: its folder is read-only",
// "The input /d/run1.txt, line 7: sample 'amph 3', K2O: ...": which of the
// Run's files failed, and why or where when the engine says.
std::string fileLine(const thermometry::InOutError& error,
                     const FailureContext& context) {
  const std::string& file =
      error.file().empty() ? context.ownFile : error.file();
  std::string line;
  if (!file.empty()) {
    line = file == context.reportPath  ? "The report "
           : file == context.inputPath ? "The input "
                                       : "The file ";
    // Named control bytes: a path may hold any byte but "/" and NUL.
    line += thermometry::visibleText(file);
  }
  const auto add = [&line](const std::string& words) {
    if (words.empty()) return;
    if (!line.empty()) line += line.back() == ':' ? " " : ", ";
    line += words;
  };
  if (!error.detail().empty()) {
    if (!line.empty()) line += ':';
    add(error.detail());
  }
  if (error.inputProblem()) add(inputProblemDetail(*error.inputProblem()));
  return line;
}

// What a failed batch run left: the report keeps the blocks of the samples
// before the failure, sound results, as a report cut short.
std::string partialReportLine(const thermometry::InOutError* error,
                              const FailureContext& context) {
  if (context.samplesWritten < 0 || context.reportPath.empty()) return {};
  const bool reportFailed =
      error != nullptr && error->file() == context.reportPath;
  std::string line =
      "The report " + thermometry::visibleText(context.reportPath) + " holds ";
  if (context.samplesWritten == 0) {
    line += "no sample's blocks.";
  } else {
    line += context.samplesWritten == 1
                ? std::string("the block of the first sample")
                : "the blocks of the first " + grouped(context.samplesWritten) +
                      " samples";
    line += reportFailed ? ", the last perhaps cut short."
                         : ", written before the failure; the rest are "
                           "missing.";
  }
  return line;
}

QString joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  // Paths are the file system's bytes, inputs' texts mostly UTF-8.
  return QString::fromUtf8(joined.data(),
                           static_cast<qsizetype>(joined.size()));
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

FailureReport describeFailure(const std::exception_ptr& failure,
                              const FailureContext& context) {
  try {
    std::rethrow_exception(failure);
  } catch (const thermometry::InOutError& error) {
    return {promptText(error.what()),
            joinLines({fileLine(error, context),
                       partialReportLine(&error, context)})};
  } catch (const std::bad_alloc&) {
    return {promptText("Out of memory"),
            joinLines({partialReportLine(nullptr, context)})};
  } catch (const std::exception& error) {
    return {promptText(error.what()),
            joinLines({partialReportLine(nullptr, context)})};
  } catch (...) {
    // Nothing the program raises; the prompt must still come up.
    return {promptText("Unknown error"), {}};
  }
}

std::unique_ptr<PromptBox> makeErrorBox(QWidget* parent, const QString& title,
                                        const QString& text,
                                        const QString& detail) {
  // The detail comes first, where it is read at once: it says which file
  // and why, the one thing needed to mend it. "Show Details..." would hide
  // it behind a click and put a third button between OK and Abort.
  return std::make_unique<PromptBox>(parent, PromptBox::Icon::Error, title,
                                     text, detail, true);
}

PromptAnswer MessageBoxPrompt::show(const QString& title, const QString& text,
                                    const QString& detail) {
  const std::unique_ptr<PromptBox> box =
      makeErrorBox(parent_, title, text, detail);
  box->exec();
  return box->aborted() ? PromptAnswer::Abort : PromptAnswer::Ok;
}

}  // namespace tavrix
