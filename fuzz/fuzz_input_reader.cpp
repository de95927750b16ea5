// Fuzz target: the reader of the analyses file on arbitrary bytes. Reads the
// header, then samples until the end marker or the first error, exactly as a
// batch run does, and compares every name, value and outcome with the plain
// second reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "fuzz/fuzz_support.h"
#include "readers/text/text_reader.h"

namespace {

using fuzz_support::oxideTable;
using fuzz_support::require;
using fuzz_support::sameDouble;
using namespace thermometry;

void checkName(const std::string& name) {
  require(name.size() <= kMaxNameLength, "a sample name longer than 70 bytes");
  require(name.find_first_of("\r\n") == std::string::npos,
          "a line end inside a sample name");
  require(name.empty() || name.front() != ' ', "a name with a leading blank");
}

// The header names one by one, as readColumnMap reads them.
void checkHeaderNames(std::string_view bytes,
                      const fuzz_support::ReferenceReading& reference) {
  InputFile input = inputFromBytes(bytes);
  for (int column = 1; column <= kOxideCount; ++column) {
    const std::string name = readHeaderName(input);
    require(name.size() <= 5, "a header name longer than five bytes");
    require(name.find_first_of(" ,\"") == std::string::npos,
            "a blank, comma or quote kept in a header name");
    require(name == reference.headerNames[column - 1],
            "header name differs from the plain reader's");
    const std::string normalised = normaliseName(name);
    require(normalised.size() == 5 && normalised.ends_with(name),
            "normaliseName does not right-justify in five");
    require(findOxideSlot(oxideTable(), name) == reference.columns[column],
            "findOxideSlot differs from the plain reader's slot");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fuzz_support::ReferenceReading reference =
      fuzz_support::referenceRead(bytes);
  checkHeaderNames(bytes, reference);

  InputFile input = inputFromBytes(bytes);
  SampleRecord sample;
  std::size_t samples = 0;
  bool endMarker = false;
  try {
    const ColumnMap columns = readColumnMap(input, oxideTable());
    for (int column = 1; column <= kOxideCount; ++column) {
      require(columns[column] == reference.columns[column],
              "column map differs from the plain reader's");
    }
    while (!readSample(input, columns, sample)) {
      // Every sample consumes at least one byte, so a reader that keeps
      // returning samples past this point has stopped moving.
      require(samples < size, "more samples than bytes in the input");
      require(samples < reference.samples.size(),
              "a sample the plain reader does not find");
      const fuzz_support::ReferenceSample& expected =
          reference.samples[samples];
      checkName(sample.name);
      require(sample.name == expected.name, "sample name differs");
      for (OxideSlot slot = 1; slot <= kLastSlot; ++slot) {
        require(sameDouble(sample.wt[slot], expected.wt[slot]),
                "weight percentage differs from the plain reader's");
      }
      for (OxideSlot slot = kOxideCount + 1; slot < kIgnoredSlot; ++slot) {
        require(sample.wt[slot] == 0.0 && !std::signbit(sample.wt[slot]),
                "a spare slot is not zero");
      }
      require(sameDouble(sample.xab, expected.xab), "X(ab) differs");
      ++samples;
    }
    endMarker = true;
    checkName(sample.name);
    require(!sample.name.empty() && sample.name.front() == '*',
            "readSample reported an end marker that is none");
    require(sample.name == reference.endName, "end marker line differs");
  } catch (const InOutError& error) {
    require(std::string_view(error.what()) == kInvalidInput,
            "a memory input failed with a message other than Invalid input");
    require(error.osError() == 0, "a memory input failed with an OS error");
  }
  require(endMarker == reference.endMarker,
          "end marker versus error differs from the plain reader");
  require(samples == reference.samples.size(),
          "number of samples differs from the plain reader's");
  return 0;
}
