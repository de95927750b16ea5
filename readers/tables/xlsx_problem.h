// The "Invalid input" of a workbook that is damaged or hostile, with where
// (the row, the member) and why.
#pragma once

#include <string>
#include <string_view>

namespace tables {

[[noreturn]] void raiseProblem(long row, std::string value, std::string text,
                               std::string problem, std::string cause = {});

// Appends to a cell's text, at most one row's worth (kMaxRowBytes); beyond
// it, raises naming `member`.
void appendCapped(std::string& text, std::string_view more, long row,
                  const std::string& member);

}  // namespace tables
