// The engine's one error type: every failed open, read, write or close, and
// every unreadable input, raises it with the text the user will see.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace thermometry {

inline constexpr std::string_view kInvalidInput = "Invalid input";

// Where and why an input could not be read: told after the message, which
// stays "Invalid input" for scripts that rely on it.
struct InputProblem {
  long line = 0;        // line, or row as the spreadsheet numbers it
  std::string sample;   // the sample's name, or "header"; may be empty
  std::string value;    // which value: the column's heading, or "X(ab)"
  std::string text;     // the text that was read
  std::string problem;  // "is not a number", "ends the file early", ...
  std::string cause;    // the likely cause when recognisable, or empty
};

// Input bytes as a message can show them: a byte-order mark as "<BOM>",
// a tab as "<tab>", other control bytes as "<0x..>".
std::string visibleText(std::string_view bytes);

// "sample 'amph 3', K2O: '14,0' is not a number (decimal comma?)"; long
// texts are shortened.
std::string describeInputProblem(const InputProblem& problem);

class InOutError : public std::runtime_error {
 public:
  explicit InOutError(const std::string& message, int osError = 0);
  // "Invalid input", with where and why.
  static InOutError invalidInput(InputProblem problem);
  // The message for an operating-system error number (errno).
  static InOutError fromErrno(int osError);
  // Operating-system error number, or 0 when the error is not the system's.
  int osError() const noexcept { return osError_; }
  // Where an unreadable input went wrong, when known.
  const std::optional<InputProblem>& inputProblem() const noexcept {
    return inputProblem_;
  }

  // The file that failed, when it is not the one the caller was reading:
  // the report, the table of plagioclase, a temporary file. Empty: the
  // caller's own file.
  const std::string& file() const noexcept { return file_; }
  InOutError& setFile(std::string file) {
    file_ = std::move(file);
    return *this;
  }
  // What failed, in words, told after the message, which stays as scripts
  // know it: "the report of run1.txt cannot be created: its folder is
  // read-only". Empty when the message says it all.
  const std::string& detail() const noexcept { return detail_; }
  InOutError& setDetail(std::string detail) {
    detail_ = std::move(detail);
    return *this;
  }

 private:
  int osError_ = 0;
  std::optional<InputProblem> inputProblem_;
  std::string file_;
  std::string detail_;
};

// "File not found", "Access denied", ... or "Unknown Run-Time error : NNN".
std::string messageForErrno(int osError);

// The message as the user sees it: with "." appended unless it ends in one.
std::string withFullStop(std::string_view message);

}  // namespace thermometry
