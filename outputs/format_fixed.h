// The report's number formatting: fixed decimals with the report's own
// rounding, temperatures in whole degrees, written at a pointer.
#pragma once

#include <cstddef>
#include <string>

namespace thermometry {

std::string formatFixed(double value, int width, int decimals);
// The same, appended to `out` (no allocation once `out` has grown).
void appendFixed(std::string& out, double value, int width, int decimals);
// A temperature rounded to whole degrees (ties to even), right-aligned.
void appendTemperature(std::string& out, double celsius, int width);

// Room that writeFixed needs at its destination: the longest text of a
// double (a sign, 309 integer digits, the point, the decimals), the width,
// and at least 16 bytes, which a field's padding fills in one store.
constexpr std::size_t fixedTextBound(int width, int decimals) {
  const std::size_t longest = 311 + static_cast<std::size_t>(decimals);
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  return field > longest ? field : longest;
}
constexpr std::size_t temperatureTextBound(int width) {
  return fixedTextBound(width, 1);
}
// appendFixed and appendTemperature written at `at`, which has room for
// fixedTextBound or temperatureTextBound bytes; return the end of the text.
// Bytes after it, within that room, may be overwritten.
char* writeFixed(char* at, double value, int width, int decimals);
char* writeTemperature(char* at, double celsius, int width);
// `count` fields in a row, each with the room of one field.
char* writeFixedFields(char* at, const double* values, int count, int width,
                       int decimals);
char* writeTemperatures(char* at, const double* values, int count, int width);

}  // namespace thermometry
