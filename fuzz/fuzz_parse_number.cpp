// Fuzz target: the number syntax on its own, on texts as the reader hands
// them over (at most 255 bytes). The engine's fast paths must accept exactly
// the texts the grammar accepts, and give the value that one correctly
// rounded conversion to extended precision and then to double gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "readers/common/number_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > thermometry::kMaxNumberLength) return -1;  // never handed over
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  double value = 1.0;
  double expected = 2.0;
  const bool valid = thermometry::parseNumber(text, value);
  const bool expectedValid = fuzz_support::referenceParseNumber(text, expected);
  fuzz_support::require(valid == expectedValid,
                        "parseNumber accepts what the grammar rejects, or "
                        "the other way round");
  if (valid) {
    fuzz_support::require(fuzz_support::sameDouble(value, expected),
                          "parseNumber value differs from strtold's");
  }
  return 0;
}
