// Numbers as their shortest text that reads back to the same value, as the
// results table and the messages write them.
#pragma once

#include <charconv>
#include <string>

namespace thermometry {

template <typename Number>
void appendShortest(std::string& out, Number value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

template <typename Number>
std::string shortestText(Number value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

}  // namespace thermometry
