// UTF-16 to UTF-8, a few code units at a time.
#include "readers/common/utf16_text.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace thermometry {

namespace {

class Utf16Source final : public ByteSource {
 public:
  Utf16Source(InputFile input, bool bigEndian)
      : input_(std::move(input)), bigEndian_(bigEndian) {}

  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    std::size_t filled = 0;
    while (filled < capacity) {
      if (pendingAt_ == pendingSize_ && !decodeOne()) break;
      while (filled < capacity && pendingAt_ < pendingSize_) {
        buffer[filled++] = pending_[pendingAt_++];
      }
    }
    return filled;
  }
  void close() override { input_.close(); }

 private:
  // The next code unit; false at the end (a last odd byte is dropped).
  bool unit(unsigned& value) {
    if (input_.atEnd()) return false;
    const unsigned first = static_cast<unsigned>(input_.nextByte());
    if (input_.atEnd()) return false;
    const unsigned second = static_cast<unsigned>(input_.nextByte());
    value = bigEndian_ ? (first << 8) | second : (second << 8) | first;
    return true;
  }

  // One character into `pending_`; false at the end.
  bool decodeOne() {
    unsigned code = 0;
    if (held_) {
      code = heldUnit_;
      held_ = false;
    } else if (!unit(code)) {
      return false;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (unit(low)) {
        if (low >= 0xDC00 && low <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else {
          heldUnit_ = low;  // the next character, after a lone surrogate
          held_ = true;
          code = 0xFFFD;
        }
      } else {
        code = 0xFFFD;
      }
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    encode(code);
    return true;
  }

  void encode(unsigned code) {
    pendingAt_ = 0;
    if (code < 0x80) {
      pending_[0] = static_cast<unsigned char>(code);
      pendingSize_ = 1;
    } else if (code < 0x800) {
      pending_[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
      pending_[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      pendingSize_ = 2;
    } else if (code < 0x10000) {
      pending_[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
      pending_[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      pending_[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      pendingSize_ = 3;
    } else {
      pending_[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
      pending_[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      pending_[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      pending_[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      pendingSize_ = 4;
    }
  }

  InputFile input_;
  bool bigEndian_;
  unsigned char pending_[4] = {};
  std::size_t pendingSize_ = 0;
  std::size_t pendingAt_ = 0;
  unsigned heldUnit_ = 0;
  bool held_ = false;
};

}  // namespace

bool startsAsUtf16(std::string_view firstBytes) {
  return firstBytes.starts_with("\xFF\xFE") ||
         firstBytes.starts_with("\xFE\xFF");
}

InputFile utf16AsUtf8(InputFile input) {
  input.atEnd();  // fills the buffer when nothing has been read yet
  const bool bigEndian = input.buffered().starts_with("\xFE\xFF");
  const FileIdentity identity = input.identity();
  return InputFile(std::make_unique<Utf16Source>(std::move(input), bigEndian),
                   identity);
}

}  // namespace thermometry
