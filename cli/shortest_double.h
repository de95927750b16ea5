// Numbers of the results table in full double precision.
#pragma once

#include <string>

// Longest text writeShortest writes ("-2.2250738585072014e-308" and less).
inline constexpr int kMaxShortestLength = 40;
// Room writeShortest needs at `out`: it may scribble past its text.
inline constexpr int kShortestRoom = 64;

// Writes the shortest text that reads back as the same double into `out`,
// which has room for kShortestRoom bytes; returns its length.
int writeShortest(char* out, double value);

// Appends the shortest text that reads back as the same double, with "."
// decimals whatever the locale: the text std::to_chars(value) gives.
void appendShortest(std::string& out, double value);
