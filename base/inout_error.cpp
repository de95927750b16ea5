// Operating-system errors mapped to the messages users know from the window.
#include "base/inout_error.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace thermometry {

namespace {

struct ErrnoMessage {
  int osError;
  const char* message;
};

constexpr ErrnoMessage kErrnoMessages[] = {
    {ENOENT, "File not found"},
    {EACCES, "Access denied"},
    {EPERM, "Access denied"},
    {EROFS, "Access denied"},
    {ENOTDIR, "Access denied"},
    {EISDIR, "Access denied"},
    {ETXTBSY, "Access denied"},
    {ENAMETOOLONG, "Invalid filename"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files"},
    {ENOSPC, "Disk Full"},
    {EIO, "Disk Full"},
    {EINTR, "Disk Full"},
    {EAGAIN, "Disk Full"},
    {EPIPE, "Disk Full"},
    {EBADF, "Invalid file handle"},
};

}  // namespace

InOutError::InOutError(const std::string& message, int osError)
    : std::runtime_error(message), osError_(osError) {}

InOutError InOutError::invalidInput(InputProblem problem) {
  InOutError error{std::string(kInvalidInput)};
  error.inputProblem_ = std::move(problem);
  return error;
}

InOutError InOutError::fromErrno(int osError) {
  return InOutError(messageForErrno(osError), osError);
}

std::string messageForErrno(int osError) {
  for (const ErrnoMessage& entry : kErrnoMessages) {
    if (entry.osError == osError) return entry.message;
  }
  char text[48];
  std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", osError);
  return text;
}

std::string visibleText(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string text;
  if (bytes.starts_with(kByteOrderMark)) {
    text += "<BOM>";
    bytes.remove_prefix(kByteOrderMark.size());
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      text += "<tab>";
    } else if (byte < 32 || byte == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<0x%02x>", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

namespace {

// A whole line of text read as a number would drown the message.
std::string shortened(std::string_view text) {
  constexpr std::size_t kLongestShown = 40;
  if (text.size() <= kLongestShown) return visibleText(text);
  return visibleText(text.substr(0, kLongestShown)) + "...";
}

}  // namespace

std::string describeInputProblem(const InputProblem& problem) {
  std::string text;
  if (!problem.sample.empty()) {
    text += problem.sample == "header"
                ? "header"
                : "sample '" + shortened(problem.sample) + "'";
  }
  if (!problem.value.empty()) {
    if (!text.empty()) text += ", ";
    text += shortened(problem.value);
  }
  if (!text.empty()) text += ": ";
  if (problem.problem.empty() || !problem.text.empty()) {
    text += "'" + shortened(problem.text) + "'";
    if (!problem.problem.empty()) text += " ";
  }
  text += problem.problem;
  if (!problem.cause.empty()) text += " (" + problem.cause + ")";
  return text;
}

std::string withFullStop(std::string_view message) {
  std::string text(message);
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

}  // namespace thermometry
