// Buffered byte files over POSIX descriptors or memory.
#include "files/byte_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"

namespace thermometry {

namespace {

[[noreturn]] void raiseErrno(int osError) {
  throw InOutError::fromErrno(osError);
}

class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ~DescriptorSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count < 0) raiseErrno(errno);
    return static_cast<std::size_t>(count);
  }
  void close() override {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) raiseErrno(errno);
  }
  int releaseDescriptor() override { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class DescriptorSink final : public ByteSink {
 public:
  // `path` names the file in its failures; empty for standard output,
  // whose failures are the caller's.
  DescriptorSink(int fd, bool owned, std::string path = {})
      : fd_(fd), owned_(owned), path_(std::move(path)) {}
  ~DescriptorSink() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  void write(const unsigned char* data, std::size_t size) override {
    const ssize_t count = ::write(fd_, data, size);
    if (count < 0) raise(errno);
    // A device that takes fewer bytes than given is full.
    if (static_cast<std::size_t>(count) != size) raise(ENOSPC);
  }
  void close() override {
    const int fd = std::exchange(fd_, -1);
    if (owned_ && fd >= 0 && ::close(fd) != 0) raise(errno);
  }

 private:
  [[noreturn]] void raise(int osError) const {
    InOutError error = InOutError::fromErrno(osError);
    if (!path_.empty()) error.setFile(path_);
    throw error;
  }

  int fd_;
  bool owned_;
  std::string path_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  void close() override {}

 private:
  std::string bytes_;  // a copy: the caller's text may be a temporary
  std::size_t position_ = 0;
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void write(const unsigned char* data, std::size_t size) override {
    bytes_.append(reinterpret_cast<const char*>(data), size);
  }
  void close() override {}

 private:
  std::string& bytes_;
};

class DiscardingSink final : public ByteSink {
 public:
  void write(const unsigned char*, std::size_t) override {}
  void close() override {}
};

FileIdentity identityOf(const struct stat& status) {
  return FileIdentity{true, status.st_dev, status.st_ino};
}

// Why opening failed, in words, where the message ("Access denied", "File
// not found") leaves it open; empty where it says it all.
std::string reasonForErrno(int osError, bool creating,
                           const std::string& path) {
  switch (osError) {
    case EACCES:
    case EPERM:
      if (!creating) return "no permission to read it";
      return ::access(path.c_str(), F_OK) == 0 ? "the file is read-only"
                                               : "its folder is read-only";
    case EROFS:
      return "the file system is read-only";
    case EISDIR:
      return "it is a folder";
    case ENOTDIR:
      return "a part of its path is a file, not a folder";
    case ENOENT:
      return creating ? "its folder does not exist" : "";
    case ETXTBSY:
      return "it is a running program";
    case ENAMETOOLONG:
      return "its name is too long";
    case ELOOP:
      return "its path has too many symbolic links";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      return "";
  }
}

// The failure to open `path`, naming it and saying why.
[[noreturn]] void raiseOpening(int osError, bool creating,
                               const std::string& path) {
  InOutError error = InOutError::fromErrno(osError);
  error.setFile(path);
  const std::string reason = reasonForErrno(osError, creating, path);
  if (!reason.empty()) {
    error.setDetail(
        std::string(creating ? "cannot be created: " : "cannot be read: ") +
        reason);
  }
  throw error;
}

}  // namespace

// ---------------------------------------------------------------- input

InputFile::InputFile(std::unique_ptr<ByteSource> source, FileIdentity identity)
    : source_(std::move(source)),
      buffer_(new unsigned char[kBufferSize]),
      identity_(identity) {}

InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

bool InputFile::refill() {
  if (exhausted_ || source_ == nullptr) return false;
  countLineEnds(filled_);
  counted_ = 0;
  position_ = 0;
  filled_ = source_->read(buffer_.get(), kBufferSize);
  if (filled_ == 0) exhausted_ = true;
  return filled_ != 0;
}

void InputFile::countLineEnds(std::size_t end) {
  if (markPending_ && mark_ >= counted_ && mark_ <= end) {
    countLineEndsIn(counted_, mark_);
    counted_ = mark_;
    markedLine_ = lineEnds_ + 1;
    markPending_ = false;
  }
  countLineEndsIn(counted_, end);
  counted_ = end;
}

void InputFile::countLineEndsIn(std::size_t from, std::size_t to) {
  if (from >= to) return;
  const unsigned char* bytes = buffer_.get();
  if (std::memchr(bytes + from, '\r', to - from) == nullptr) {
    // No CR: only LFs end lines, except one that completes a CR LF pair
    // begun before `from`. Counted in blocks the compiler vectorises.
    if (afterCr_ && bytes[from] == '\n') --lineEnds_;
    std::size_t at = from;
    for (; at + 256 <= to; at += 256) {
      unsigned block = 0;
      for (int i = 0; i < 256; ++i) block += bytes[at + i] == '\n';
      lineEnds_ += block;
    }
    for (; at < to; ++at) lineEnds_ += bytes[at] == '\n';
    afterCr_ = false;
    return;
  }
  for (std::size_t at = from; at < to; ++at) {
    const unsigned char byte = bytes[at];
    if (byte == '\r' || (byte == '\n' && !afterCr_)) ++lineEnds_;
    afterCr_ = byte == '\r';
  }
}

void InputFile::skipLine() {
  while (!atEnd()) {
    const unsigned char byte = buffer_[position_++];
    if (byte == '\n') return;
    if (byte == '\r') {
      if (peekByte() == '\n') ++position_;
      return;
    }
  }
}

std::string InputFile::readRemaining() {
  std::string bytes;
  while (!atEnd()) {
    bytes.append(reinterpret_cast<const char*>(buffer_.get()) + position_,
                 filled_ - position_);
    position_ = filled_;
  }
  return bytes;
}

void InputFile::close() {
  if (source_ == nullptr) return;
  std::unique_ptr<ByteSource> source = std::move(source_);
  source->close();
}

int InputFile::releaseDescriptor() {
  if (source_ == nullptr) return -1;
  const int fd = source_->releaseDescriptor();
  if (fd >= 0) source_.reset();
  return fd;
}

void InputFile::closeQuietly() noexcept {
  try {
    close();
  } catch (...) {
    // The error that ended the run is the one the user needs to see.
  }
}

// ---------------------------------------------------------------- output

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, FileIdentity identity)
    : sink_(std::move(sink)),
      buffer_(new unsigned char[kBufferSize + kSpareRoom]),
      capacity_(kBufferSize + kSpareRoom),
      identity_(identity) {}

OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

void OutputFile::writeLong(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBufferSize) flush();
    if (used_ == 0 && bytes.size() > kBufferSize && sink_ != nullptr) {
      // A whole piece straight from the caller's bytes: the device gets
      // the same pieces as through the buffer, without the copy.
      try {
        sink_->write(reinterpret_cast<const unsigned char*>(bytes.data()),
                     kBufferSize);
      } catch (...) {
        failed_ = true;
        throw;
      }
      bytes.remove_prefix(kBufferSize);
      continue;
    }
    const std::size_t count = std::min(bytes.size(), kBufferSize - used_);
    bytes.copy(reinterpret_cast<char*>(buffer_.get()) + used_, count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

void OutputFile::grow(std::size_t size) {
  const std::size_t capacity = kBufferSize + std::max(size, kSpareRoom);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
  if (used_ > 0) std::memcpy(buffer.get(), buffer_.get(), used_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

void OutputFile::passFullBuffers() {
  std::size_t passed = 0;
  try {
    while (used_ - passed > kBufferSize) {
      if (sink_ != nullptr) sink_->write(buffer_.get() + passed, kBufferSize);
      passed += kBufferSize;
    }
  } catch (...) {
    // As in flush(): the buffered bytes are lost with the device.
    used_ = 0;
    failed_ = true;
    throw;
  }
  used_ -= passed;
  std::memmove(buffer_.get(), buffer_.get() + passed, used_);
}

void OutputFile::flush() {
  if (used_ == 0 || sink_ == nullptr) return;
  const std::size_t count = std::exchange(used_, 0);
  try {
    sink_->write(buffer_.get(), count);
  } catch (...) {
    failed_ = true;
    throw;
  }
}

void OutputFile::close() {
  if (sink_ == nullptr) return;
  if (!failed_) flush();
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  sink->close();
}

void OutputFile::closeQuietly() noexcept {
  try {
    if (!failed_) flush();
  } catch (...) {
    // Keep the error that ended the run.
  }
  used_ = 0;
  if (sink_ == nullptr) return;
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  try {
    sink->close();
  } catch (...) {
  }
}

// ---------------------------------------------------------------- opening

InputFile openInputFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) raiseOpening(errno, false, path);
  auto source = std::make_unique<DescriptorSource>(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) raiseOpening(errno, false, path);
  if (S_ISDIR(status.st_mode)) raiseOpening(EISDIR, false, path);
  return InputFile(std::move(source), identityOf(status));
}

OutputFile createReportFile(const std::string& path,
                            std::span<const FileIdentity> protectedFiles) {
  // Not truncated on opening: it may turn out to be the input itself,
  // reached through a link.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) raiseOpening(errno, true, path);
  auto sink = std::make_unique<DescriptorSink>(fd, true, path);
  struct stat status {};
  if (::fstat(fd, &status) != 0) raiseOpening(errno, true, path);
  // Only a regular file can be destroyed by emptying it; two opens of one
  // device (/dev/null for the report and the table) are no clash.
  if (S_ISREG(status.st_mode)) {
    for (const FileIdentity& file : protectedFiles) {
      if (file.known && status.st_dev == file.device &&
          status.st_ino == file.inode) {
        throw InOutError::fromErrno(EACCES).setFile(path).setDetail(
            "not written: the run reads this file");
      }
    }
    if (::ftruncate(fd, 0) != 0) raiseOpening(errno, true, path);
  }
  return OutputFile(std::move(sink), identityOf(status));
}

FileIdentity identityOfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return identityOf(status);
}

InputFile inputFromBytes(std::string_view bytes) {
  return InputFile(std::make_unique<MemorySource>(bytes));
}

OutputFile outputToString(std::string& bytes) {
  return OutputFile(std::make_unique<StringSink>(bytes));
}

OutputFile outputToNothing() {
  return OutputFile(std::make_unique<DiscardingSink>());
}

OutputFile outputToStandardOutput() {
  return OutputFile(std::make_unique<DescriptorSink>(STDOUT_FILENO, false));
}

}  // namespace thermometry
