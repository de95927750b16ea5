// The engine's one error type: every failed open, read, write or close, and
// every unreadable input, raises it with the text the user will see.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace thermometry {

inline constexpr std::string_view kInvalidInput = "Invalid input";

class InOutError : public std::runtime_error {
 public:
  explicit InOutError(const std::string& message, int osError = 0);
  // The message for an operating-system error number (errno).
  static InOutError fromErrno(int osError);
  // Operating-system error number, or 0 when the error is not the system's.
  int osError() const noexcept { return osError_; }

 private:
  int osError_ = 0;
};

// "File not found", "Access denied", ... or "Unknown Run-Time error : NNN".
std::string messageForErrno(int osError);

// The message as the user sees it: with "." appended unless it ends in one.
std::string withFullStop(std::string_view message);

}  // namespace thermometry
