#include "python/frame_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/shortest_text.h"

namespace pymodule {

namespace {

void appendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

FrameBytes::FrameBytes(const std::vector<FrameColumn>& columns,
                       std::size_t rows)
    : columns_(columns), rows_(rows) {
  for (std::size_t at = 0; at < columns_.size(); ++at) {
    if (at > 0) pending_ += ',';
    appendField(pending_, columns_[at].heading);
  }
  pending_ += "\r\n";
}

void FrameBytes::appendRow(std::size_t row) {
  for (std::size_t at = 0; at < columns_.size(); ++at) {
    if (at > 0) pending_ += ',';
    const FrameColumn& column = columns_[at];
    if (column.numbers != nullptr) {
      const double value = column.numbers[row];
      if (!std::isnan(value)) thermometry::appendShortest(pending_, value);
    } else if (column.present[row]) {
      appendField(pending_, column.texts[row]);
    }
  }
  pending_ += "\r\n";
}

std::size_t FrameBytes::read(unsigned char* buffer, std::size_t capacity) {
  if (taken_ == pending_.size()) {
    pending_.clear();
    taken_ = 0;
    while (nextRow_ < rows_ && pending_.size() < capacity) {
      appendRow(nextRow_++);
    }
  }
  const std::size_t count = std::min(capacity, pending_.size() - taken_);
  std::memcpy(buffer, pending_.data() + taken_, count);
  taken_ += count;
  return count;
}

}  // namespace pymodule
