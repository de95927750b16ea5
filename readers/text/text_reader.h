// The text format of analyses: a header of eleven oxide names, then per
// sample a name line and twelve numbers, up to a line starting with "*".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"

namespace thermometry {

// Slot receiving each of the eleven header columns, in file order (1..11).
using ColumnMap = std::array<OxideSlot, kOxideCount + 1>;

// A header column as written, for notes and messages.
struct ColumnHeading {
  std::string text;       // the whole heading (its first 64 bytes)
  long line = 0;          // where it stands
  bool endsLine = false;  // the last thing on its line
};
using ColumnHeadings = std::array<ColumnHeading, kOxideCount + 1>;

// Next header name (its first five bytes) from the input; `heading`, when
// given, receives the whole heading.
std::string readHeaderName(InputFile& input, ColumnHeading* heading = nullptr);
// The name right-justified in five characters.
std::string normaliseName(std::string_view name);
// Slot 1..11 whose display name equals the normalised name, otherwise 18.
OxideSlot findOxideSlot(const OxideTable& table, std::string_view name);
ColumnMap readColumnMap(InputFile& input, const OxideTable& table,
                        ColumnHeadings* headings = nullptr);
// Reads the next sample; true when the end marker was read instead.
// `headings` name the values of an unreadable number in the error.
bool readSample(InputFile& input, const ColumnMap& columns,
                SampleRecord& sample, const ColumnHeadings* headings = nullptr);

// Notes on a header that looks like a mistake (a heading that matches no
// oxide, with its likely cause; an oxide that no column names; two columns
// for one oxide), and the use of every column.
void checkColumnMap(const ColumnMap& columns, const ColumnHeadings& headings,
                    NoteList& notes, std::vector<ColumnUse>& uses);

}  // namespace thermometry
