// The zip archive of a workbook, through libzip, with every member read
// under the caps of XlsxLimits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "readers/tables/xlsx_limits.h"

struct zip;
struct zip_file;

namespace tables {

// One member, inflated as it is read.
class ZipMember {
 public:
  ZipMember(ZipMember&&) noexcept;
  ZipMember& operator=(ZipMember&&) noexcept;
  ~ZipMember();

  // Up to `capacity` inflated bytes; 0 at the end. Raises InOutError when
  // the member is damaged or passes its caps.
  std::size_t read(char* buffer, std::size_t capacity);
  const std::string& name() const { return name_; }

 private:
  friend class ZipArchive;
  ZipMember() = default;

  zip_file* file_ = nullptr;
  std::string name_;
  std::uint64_t inflated_ = 0;
  std::uint64_t maxBytes_ = 0;
  std::optional<std::uint64_t> statedSize_;
  std::uint64_t storedSize_ = 0;
  double maxRatio_ = 0.0;
  std::uint64_t ratioCheckBytes_ = 0;
};

class ZipArchive {
 public:
  // Opens a file; a missing file or a directory gives the engine's messages.
  static ZipArchive openFile(const std::string& path);
  // Opens the file open as `descriptor`, which the archive takes over
  // (closed with it, or at once on failure). Reads it from its start,
  // wherever the descriptor's offset stands.
  static ZipArchive openDescriptor(int descriptor);
  // Opens a copy of `bytes` held in memory.
  static ZipArchive openBytes(std::string_view bytes);

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  // True when the archive holds no member at all.
  bool empty() const;
  // The member of that name, ignoring case as the package format does.
  bool has(const std::string& name) const;
  // Raises InOutError when there is no such member.
  ZipMember open(const std::string& name, std::uint64_t maxBytes,
                 const XlsxLimits& limits) const;
  void close();

 private:
  ZipArchive() = default;

  zip* archive_ = nullptr;
  std::shared_ptr<const std::string> bytes_;  // the memory an archive reads
};

}  // namespace tables
