// Shared strings in memory, then in unlinked temporary files.
#include "readers/tables/shared_strings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"

namespace tables {

namespace {

constexpr std::size_t kWriteBufferBytes = 64 * 1024;

[[noreturn]] void raiseTooMany(std::string problem) {
  thermometry::InputProblem detail;
  detail.value = "shared strings";
  detail.problem = std::move(problem);
  detail.cause = "a damaged or hostile file";
  throw thermometry::InOutError::invalidInput(std::move(detail));
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// A failure of the temporary file is told under its folder's name, not the
// workbook's: the workbook is sound, the folder (TMPDIR) is missing or full.
[[noreturn]] void raiseTemporaryFileError(int osError, const char* failed) {
  throw thermometry::InOutError::fromErrno(osError)
      .setFile(temporaryFolder())
      .setDetail(std::string("the temporary file for a workbook's shared "
                             "strings cannot be ") +
                 failed + " in this folder (TMPDIR)");
}

}  // namespace

// ---------------------------------------------------------------- file

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SpillFile::open() {
  const std::string folder = temporaryFolder();
  // Unnamed from the start where the file system allows it, otherwise
  // named for a moment and unlinked at once.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    std::string pattern = folder + "/tavrix-strings-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) raiseTemporaryFileError(errno, "created");
    ::unlink(pattern.c_str());
  }
  buffer_.reserve(kWriteBufferBytes);
}

void SpillFile::append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kWriteBufferBytes) flush();
  if (bytes.size() > kWriteBufferBytes) {
    buffer_.assign(bytes);
    flush();
  } else {
    buffer_.append(bytes);
  }
}

void SpillFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t count =
        ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                 static_cast<off_t>(written_ + done));
    if (count < 0) {
      if (errno == EINTR) continue;
      raiseTemporaryFileError(errno, "written");
    }
    if (count == 0) raiseTemporaryFileError(ENOSPC, "written");
    done += static_cast<std::size_t>(count);
  }
  written_ += buffer_.size();
  buffer_.clear();
}

void SpillFile::readAt(std::uint64_t offset, char* out,
                       std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::pread(fd_, out + done, size - done,
                                  static_cast<off_t>(offset + done));
    if (count < 0) {
      if (errno == EINTR) continue;
      raiseTemporaryFileError(errno, "read back");
    }
    if (count == 0) raiseTemporaryFileError(EIO, "read back");  // it shrank
    done += static_cast<std::size_t>(count);
  }
}

// ---------------------------------------------------------------- strings

void SharedStrings::add(std::string_view text) {
  if (size() >= limits_.maxSharedStrings) {
    raiseTooMany(
        "more than " +
        thermometry::groupedCount(static_cast<long>(limits_.maxSharedStrings)) +
        " strings");
  }
  const std::uint64_t memoryBytes =
      memory_.size() + memoryEnds_.size() * sizeof(std::size_t);
  if (spilledCount_ == 0 && memoryBytes + text.size() + sizeof(std::size_t) <=
                                limits_.sharedStringsInMemory) {
    memory_.append(text);
    memoryEnds_.push_back(memory_.size());
    return;
  }
  if (!texts_.isOpen()) {
    texts_.open();
    ends_.open();
  }
  if (memory_.size() + texts_.size() + text.size() >
      limits_.maxSharedStringBytes) {
    raiseTooMany("more than " +
                 thermometry::groupedCount(
                     static_cast<long>(limits_.maxSharedStringBytes >> 20)) +
                 " MiB of text");
  }
  texts_.append(text);
  const std::uint64_t end = texts_.size();
  char bytes[sizeof end];
  std::memcpy(bytes, &end, sizeof end);
  ends_.append(std::string_view(bytes, sizeof bytes));
  ++spilledCount_;
}

void SharedStrings::finish() {
  if (texts_.isOpen()) {
    texts_.flush();
    ends_.flush();
  }
}

std::string_view SharedStrings::get(std::uint64_t index,
                                    std::string& scratch) const {
  if (index < memoryEnds_.size()) {
    const std::size_t begin = index == 0 ? 0 : memoryEnds_[index - 1];
    return std::string_view(memory_).substr(begin, memoryEnds_[index] - begin);
  }
  const std::uint64_t spilled = index - memoryEnds_.size();
  std::uint64_t bounds[2] = {0, 0};  // end of the one before, its own end
  if (spilled == 0) {
    ends_.readAt(0, reinterpret_cast<char*>(&bounds[1]), sizeof bounds[1]);
  } else {
    ends_.readAt((spilled - 1) * sizeof(std::uint64_t),
                 reinterpret_cast<char*>(bounds), sizeof bounds);
  }
  scratch.resize(static_cast<std::size_t>(bounds[1] - bounds[0]));
  texts_.readAt(bounds[0], scratch.data(), scratch.size());
  return scratch;
}

}  // namespace tables
