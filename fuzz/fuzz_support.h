// Helpers shared by the fuzz targets: a check that stops the run with a
// message libFuzzer keeps beside its stack trace, and a second, deliberately
// plain reader of the analyses file to compare the engine against.
//
// The plain reader follows the file format byte by byte, with no buffering
// and no fast paths, and converts numbers with the C library's correctly
// rounded strtold. It is slow and obvious on purpose: where it and the engine
// disagree on any input, one of them is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/oxides.h"
#include "readers/text/text_reader.h"

namespace fuzz_support {

// Stops the process with `what` when `condition` is false. abort() rather
// than an exception, so that no harness code can swallow it.
void require(bool condition, std::string_view what);
[[noreturn]] void fail(std::string_view what);

// Equal as the report and later calculations see them: same bits, except
// that two NaNs only need the same sign.
bool sameDouble(double a, double b);

// Number text of the input format -> double, or false when it is invalid.
bool referenceParseNumber(std::string_view text, double& value);

struct ReferenceSample {
  std::string name;
  thermometry::SlotArray<double> wt{};
  double xab = 0.0;
};

struct ReferenceReading {
  std::vector<std::string> headerNames;  // eleven, as read (at most 5 bytes)
  thermometry::ColumnMap columns{};
  std::vector<ReferenceSample> samples;  // every sample read in full
  bool endMarker = false;  // false: the reading stopped with "Invalid input"
  std::string endName;     // the end marker's name line
};

// Reads a whole file of analyses; never throws.
ReferenceReading referenceRead(std::string_view bytes);

// The oxide table, filled once.
const thermometry::OxideTable& oxideTable();

}  // namespace fuzz_support
