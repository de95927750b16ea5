// Helpers shared by the engine tests: files, temporary folders, a device
// that fills up, and the worked example as input text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "files/byte_files.h"

namespace testing_support {

// The number of cases a long randomised test runs: all of them, or the
// percentage TAVRIX_TEST_CASE_PERCENT gives. The sanitizer presets run a
// tenth: the same paths, at ten times the cost of each case.
inline int caseCount(int all) {
  const char* percent = std::getenv("TAVRIX_TEST_CASE_PERCENT");
  if (percent == nullptr) return all;
  const long given = std::strtol(percent, nullptr, 10);
  if (given <= 0 || given >= 100) return all;
  return std::max(1, static_cast<int>(all * given / 100));
}

inline std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeFileBytes(const std::filesystem::path& path,
                           std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string dataFile(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/" + name;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrix-test-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot create a temporary folder";
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const {
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

// A device that takes `capacity` bytes and then fails like a full disk.
class FillingSink final : public thermometry::ByteSink {
 public:
  FillingSink(std::string& bytes, std::size_t capacity, bool failOnClose,
              int& closed)
      : bytes_(bytes),
        capacity_(capacity),
        failOnClose_(failOnClose),
        closed_(closed) {}
  void write(const unsigned char* data, std::size_t size) override {
    const std::size_t room = capacity_ - std::min(capacity_, bytes_.size());
    bytes_.append(reinterpret_cast<const char*>(data), std::min(size, room));
    if (size > room) throw thermometry::InOutError::fromErrno(ENOSPC);
  }
  void close() override {
    ++closed_;
    if (failOnClose_) throw thermometry::InOutError::fromErrno(EIO);
  }

 private:
  std::string& bytes_;
  std::size_t capacity_;
  bool failOnClose_;
  int& closed_;
};

inline constexpr std::string_view kHeader =
    "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";

// The analysis used throughout as the worked example, with X(ab) 0.65.
inline constexpr std::string_view kWorkedNumbers =
    "45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65\n";

}  // namespace testing_support
