// Workbook archives through libzip. libzip inflates and checks each
// member's checksum; the caps on what a member may inflate to are ours.
#include "readers/tables/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"

namespace tables {

namespace {

using thermometry::InOutError;

[[noreturn]] void raiseWorkbookProblem(std::string member, std::string problem,
                                       std::string cause = {}) {
  thermometry::InputProblem detail;
  detail.value = std::move(member);
  detail.problem = std::move(problem);
  detail.cause = std::move(cause);
  throw InOutError::invalidInput(std::move(detail));
}

// libzip's error as the user's message: the system's errors as the engine
// words them, the archive's as what is wrong with the file.
[[noreturn]] void raiseZipError(const zip_error_t* error,
                                const std::string& member) {
  const int code = zip_error_code_zip(error);
  if (zip_error_system_type(error) == ZIP_ET_SYS &&
      zip_error_code_system(error) != 0 && code != ZIP_ER_NOZIP) {
    throw InOutError::fromErrno(zip_error_code_system(error));
  }
  switch (code) {
    case ZIP_ER_NOZIP:
      raiseWorkbookProblem(member, "not an XLSX workbook (no zip archive)");
    case ZIP_ER_CRC:
      raiseWorkbookProblem(member, "damaged (checksum error)");
    case ZIP_ER_COMPNOTSUPP:
      raiseWorkbookProblem(member, "compressed by a method that is not read");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      raiseWorkbookProblem(member, "encrypted",
                           "save the workbook without a password");
    case ZIP_ER_MEMORY:
      throw std::bad_alloc();
    default:
      raiseWorkbookProblem(
          member, std::string("damaged (") +
                      zip_error_strerror(const_cast<zip_error_t*>(error)) +
                      ")");
  }
}

// Raises a failure that libzip reported into a local zip_error_t, which is
// released on the way out.
[[noreturn]] void raiseLocalZipError(zip_error_t& error) {
  try {
    raiseZipError(&error, {});
  } catch (...) {
    zip_error_fini(&error);
    throw;
  }
}

// Opens an archive on a source; the source is freed on failure.
zip* openSource(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    raiseLocalZipError(error);
  }
  zip_error_fini(&error);
  return archive;
}

std::string mebibytes(std::uint64_t bytes) {
  return thermometry::groupedCount(static_cast<long>(bytes >> 20)) + " MiB";
}

}  // namespace

// ---------------------------------------------------------------- member

ZipMember::ZipMember(ZipMember&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      name_(std::move(other.name_)),
      inflated_(other.inflated_),
      maxBytes_(other.maxBytes_),
      statedSize_(other.statedSize_),
      storedSize_(other.storedSize_),
      maxRatio_(other.maxRatio_),
      ratioCheckBytes_(other.ratioCheckBytes_) {}

ZipMember& ZipMember::operator=(ZipMember&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) zip_fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    inflated_ = other.inflated_;
    maxBytes_ = other.maxBytes_;
    statedSize_ = other.statedSize_;
    storedSize_ = other.storedSize_;
    maxRatio_ = other.maxRatio_;
    ratioCheckBytes_ = other.ratioCheckBytes_;
  }
  return *this;
}

ZipMember::~ZipMember() {
  if (file_ != nullptr) zip_fclose(file_);
}

std::size_t ZipMember::read(char* buffer, std::size_t capacity) {
  const zip_int64_t count = zip_fread(file_, buffer, capacity);
  if (count < 0) raiseZipError(zip_file_get_error(file_), name_);
  inflated_ += static_cast<std::uint64_t>(count);
  if (inflated_ > maxBytes_) {
    raiseWorkbookProblem(name_, "inflates to more than " + mebibytes(maxBytes_),
                         "a zip bomb?");
  }
  if (statedSize_ && inflated_ > *statedSize_) {
    raiseWorkbookProblem(name_, "inflates beyond the size its archive states",
                         "a damaged or forged archive");
  }
  if (inflated_ > ratioCheckBytes_ &&
      static_cast<double>(inflated_) >
          maxRatio_ * static_cast<double>(storedSize_ > 0 ? storedSize_ : 1)) {
    raiseWorkbookProblem(name_,
                         "inflates to more than " +
                             std::to_string(static_cast<long>(maxRatio_)) +
                             " times its stored size",
                         "a zip bomb?");
  }
  return static_cast<std::size_t>(count);
}

// ---------------------------------------------------------------- archive

ZipArchive ZipArchive::openFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InOutError::fromErrno(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int osError = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw InOutError::fromErrno(osError);
  }
  return openDescriptor(fd);
}

ZipArchive ZipArchive::openDescriptor(int descriptor) {
  FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    const int osError = errno;
    ::close(descriptor);
    throw InOutError::fromErrno(osError);
  }
  zip_error_t error;
  zip_error_init(&error);
  // From offset 0 to the end: libzip seeks to each part it reads.
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (source == nullptr) {
    std::fclose(file);
    raiseLocalZipError(error);
  }
  zip_error_fini(&error);
  ZipArchive opened;
  opened.archive_ = openSource(source);
  return opened;
}

ZipArchive ZipArchive::openBytes(std::string_view bytes) {
  ZipArchive opened;
  opened.bytes_ = std::make_shared<const std::string>(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(
      opened.bytes_->data(), opened.bytes_->size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    throw std::bad_alloc();
  }
  zip_error_fini(&error);
  opened.archive_ = openSource(source);
  return opened;
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      bytes_(std::move(other.bytes_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    if (archive_ != nullptr) zip_discard(archive_);
    archive_ = std::exchange(other.archive_, nullptr);
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

ZipArchive::~ZipArchive() {
  if (archive_ != nullptr) zip_discard(archive_);
}

void ZipArchive::close() {
  // Read-only: nothing to write back, so discarding is closing.
  if (archive_ != nullptr) zip_discard(std::exchange(archive_, nullptr));
}

bool ZipArchive::empty() const {
  return archive_ == nullptr || zip_get_num_entries(archive_, 0) <= 0;
}

bool ZipArchive::has(const std::string& name) const {
  return archive_ != nullptr &&
         zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

ZipMember ZipArchive::open(const std::string& name, std::uint64_t maxBytes,
                           const XlsxLimits& limits) const {
  const zip_int64_t index =
      archive_ == nullptr
          ? -1
          : zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    raiseWorkbookProblem(name, "missing from the workbook",
                         "not an XLSX workbook, or a damaged one");
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) !=
      0) {
    raiseZipError(zip_get_error(archive_), name);
  }
  ZipMember member;
  member.name_ = name;
  member.maxBytes_ = maxBytes;
  member.maxRatio_ = limits.maxInflationRatio;
  member.ratioCheckBytes_ = limits.ratioCheckBytes;
  if ((stat.valid & ZIP_STAT_SIZE) != 0) member.statedSize_ = stat.size;
  if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0)
    member.storedSize_ = stat.comp_size;
  member.file_ = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (member.file_ == nullptr) raiseZipError(zip_get_error(archive_), name);
  return member;
}

}  // namespace tables
