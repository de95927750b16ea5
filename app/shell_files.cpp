// File and path helpers of the window, on POSIX calls so that errno and the
// path's bytes survive.
#include "app/shell_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "files/byte_files.h"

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

// The report, read-only through its descriptor. An interrupted read is
// tried again: the report is complete on disk, nothing is lost by waiting.
class ReportSource final : public thermometry::ByteSource {
 public:
  explicit ReportSource(int fd) : fd_(fd) {}
  ~ReportSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, capacity);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw thermometry::InOutError::fromErrno(errno);
    }
  }
  void close() override {
    // Read-only: nothing is lost when closing fails.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0) ::close(fd);
  }

 private:
  int fd_;
};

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

std::unique_ptr<thermometry::ByteSource> openReportFile(
    const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseForPath("Unable to open file", path, errno);
  auto source = std::make_unique<ReportSource>(fd);
  // A folder opens but cannot be read: a read error, as for the input.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    throw thermometry::InOutError::fromErrno(EISDIR);
  }
  return source;
}

void saveTextFile(const std::string& path, const TextWriter& text) {
  thermometry::OutputFile file;
  try {
    file = thermometry::createReportFile(path);
  } catch (const thermometry::InOutError& error) {
    raiseForPath("Unable to create file", path, error.osError());
  }
  try {
    text([&file](std::string_view bytes) { file.write(bytes); });
    // Some file systems report a failed write only when the file is closed.
    file.close();
  } catch (const thermometry::InOutError& error) {
    file.closeQuietly();
    throw thermometry::InOutError(std::string(kStreamWriteError),
                                  error.osError());
  }
}

void saveTextFile(const std::string& path, std::string_view bytes) {
  saveTextFile(path,
               [bytes](const std::function<void(std::string_view)>& write) {
                 write(bytes);
               });
}

}  // namespace tavrix
