// A data frame's columns as the bytes of a CSV table, made a few rows at a
// time as the table reader asks for them: the frame goes through the same
// reader as a file (its headings, its checks, its notes) without a copy of
// its own in memory. Numbers are written as their shortest text, which the
// reader reads back to the same double.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/byte_files.h"

namespace pymodule {

struct FrameColumn {
  std::string heading;
  // A column of numbers: `rows` doubles, NaN for an empty cell. The caller
  // keeps them alive and unchanged while the source reads.
  const double* numbers = nullptr;
  // A column of texts otherwise; an absent one is an empty cell.
  std::vector<std::string> texts;
  std::vector<bool> present;
};

class FrameBytes final : public thermometry::ByteSource {
 public:
  FrameBytes(const std::vector<FrameColumn>& columns, std::size_t rows);
  std::size_t read(unsigned char* buffer, std::size_t capacity) override;
  void close() override {}

 private:
  void appendRow(std::size_t row);

  const std::vector<FrameColumn>& columns_;
  std::size_t rows_;
  std::size_t nextRow_ = 0;
  std::string pending_;
  std::size_t taken_ = 0;  // bytes of pending_ already read
};

}  // namespace pymodule
