// Text saved as UTF-16, as Excel's "Unicode Text" saves a sheet (tabs
// between cells, a byte-order mark first): read as the same characters in
// UTF-8, which the readers take.
#pragma once

#include <string_view>

#include "files/byte_files.h"

namespace thermometry {

// FF FE (little-endian) or FE FF (big-endian): a byte-order mark of UTF-16.
bool startsAsUtf16(std::string_view firstBytes);

// The characters of `input`, which starts with a UTF-16 byte-order mark, as
// UTF-8 (the mark becomes the UTF-8 mark, which the table reader skips). A
// lone surrogate becomes U+FFFD; a last odd byte is dropped.
InputFile utf16AsUtf8(InputFile input);

}  // namespace thermometry
