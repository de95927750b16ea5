// Operating-system errors mapped to the messages users know from the window.
#include "inout_error.h"

#include <cerrno>
#include <cstdio>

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

std::string withFullStop(std::string_view message) {
  std::string text(message);
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

}  // namespace thermometry
