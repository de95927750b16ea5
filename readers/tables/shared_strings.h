// The shared-strings table of a workbook: every distinct text of its cells,
// numbered, which sheets refer to by number. It grows with the distinct
// sample names, so a large sheet would need memory in proportion to it:
// the first XlsxLimits::sharedStringsInMemory bytes stay in memory, the
// rest go to an unlinked temporary file, with a second file of 8-byte end
// offsets as the index. Memory stays flat; the files vanish with the
// reader, or with the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/tables/xlsx_limits.h"

namespace tables {

// An append-only temporary file, read back at any offset.
class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  bool isOpen() const { return fd_ >= 0; }
  void open();
  void append(std::string_view bytes);
  // Writes what is buffered; reading needs it.
  void flush();
  void readAt(std::uint64_t offset, char* out, std::size_t size) const;
  std::uint64_t size() const { return written_ + buffer_.size(); }

 private:
  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::string buffer_;
};

class SharedStrings {
 public:
  explicit SharedStrings(const XlsxLimits& limits) : limits_(limits) {}

  void add(std::string_view text);
  // Ends adding; strings can be looked up from then on.
  void finish();
  std::uint64_t size() const { return memoryEnds_.size() + spilledCount_; }
  // The string numbered `index` (< size()); `scratch` holds it when it
  // comes from the file.
  std::string_view get(std::uint64_t index, std::string& scratch) const;
  bool spilled() const { return spilledCount_ > 0; }

 private:
  XlsxLimits limits_;
  std::string memory_;
  std::vector<std::size_t> memoryEnds_;
  std::uint64_t spilledCount_ = 0;
  SpillFile texts_;
  SpillFile ends_;  // end offset of each spilled text in texts_
};

}  // namespace tables
