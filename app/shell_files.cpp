// File and path helpers of the window, on POSIX calls so that errno and the
// path's bytes survive.
#include "shell_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "inout_error.h"

namespace tavrix {

namespace {

constexpr std::string_view kSeparators = "/\\";

[[noreturn]] void raiseForPath(std::string_view what, const std::string& path,
                               int osError) {
  std::string message(what);
  message += " \"";
  message += path;
  message += '"';
  throw thermometry::InOutError(message, osError);
}

}  // namespace

std::string readExecutablePath() {
  // readlink does not say how long the target is: grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length =
        ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string programDirectoryOf(std::string_view executablePath) {
  if (executablePath.empty() || executablePath.front() != '/') return {};
  const std::size_t last = executablePath.find_last_of(kSeparators);
  return std::string(executablePath.substr(0, last + 1));
}

std::string fileNamePart(std::string_view path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return std::string(last == std::string_view::npos ? path
                                                    : path.substr(last + 1));
}

std::string applicationTitleOf(std::string_view executablePath) {
  std::string name = fileNamePart(executablePath);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string loadReportFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) raiseForPath("Unable to open file", path, errno);
  std::string bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const int osError = errno;
      ::close(fd);
      throw thermometry::InOutError::fromErrno(osError);
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);  // read-only: nothing is lost if closing fails
  return bytes;
}

void saveTextFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(
      path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) raiseForPath("Unable to create file", path, errno);
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int osError = count < 0 ? errno : ENOSPC;
      ::close(fd);
      throw thermometry::InOutError(std::string(kStreamWriteError), osError);
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0) {
    throw thermometry::InOutError(std::string(kStreamWriteError), errno);
  }
}

}  // namespace tavrix
