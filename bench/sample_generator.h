// Synthetic hornblende analyses for benchmarks: a file of N samples in the
// input format, with compositions in the ranges of natural calcic amphiboles.
// The output depends only on the options (seed included), never on the
// machine, the compiler's random distributions or the locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tavrix::bench {

struct GeneratorOptions {
  std::uint64_t seed = 1;
  // Header columns in a seeded random order instead of the usual one.
  bool shuffleColumns = false;
  // Share of samples written with trailing zeros dropped (40.7, 14, 0), as
  // many real microprobe tables are; the rest use two decimals (45.12).
  double trimmedShare = 0.2;
  // Share of samples that give Fe2O3; the rest give 0, so the reader's
  // ferric-iron estimate runs for them.
  double ferricShare = 0.15;
};

// Small, portable generator (xoshiro256**, seeded through splitmix64).
class Random {
 public:
  explicit Random(std::uint64_t seed);
  std::uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [low, high).
  double uniform(double low, double high) {
    return low + (high - low) * uniform();
  }
  // Bell-shaped in [-1, 1), mean 0: the mean of three uniforms, rescaled.
  double bell();

 private:
  std::uint64_t state_[4];
};

// Writes the header, `count` samples and the end marker to `out`, a
// 64 KiB piece at a time, so memory stays flat whatever `count` is.
// Returns the number of bytes written; false in `ok` on a write error.
std::uint64_t writeSamples(std::FILE* out, std::uint64_t count,
                           const GeneratorOptions& options, bool& ok);

}  // namespace tavrix::bench
