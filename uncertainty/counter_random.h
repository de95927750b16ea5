// Reproducible random numbers for the Monte Carlo uncertainty: every normal
// deviate is a pure function of (seed, sample, draw, variable), so a run
// gives the same numbers whatever the number of threads or the order in
// which the draws are evaluated.
//
//   bits:    Philox4x32-10, the counter-based generator of Salmon, Moraes,
//            Dror & Shaw (2011, "Parallel random numbers: as easy as 1, 2,
//            3", SC11), keyed by the seed, counting (draw, variable pair,
//            sample);
//   uniform: the top 53 bits of a 64-bit word, centred in their interval,
//            in (0, 1), never 0 or 1;
//   normal:  the inverse of the standard normal distribution function by
//            Wichura (1988, Applied Statistics 37, 477-484, algorithm
//            AS 241, PPND16), about 1e-16 relative.
#pragma once

#include <array>
#include <cstdint>

namespace thermometry {

using PhiloxCounter = std::array<std::uint32_t, 4>;
using PhiloxKey = std::array<std::uint32_t, 2>;

// One block of Philox4x32 with ten rounds: 128 random bits for a counter.
PhiloxCounter philox4x32(PhiloxCounter counter, PhiloxKey key);

// Uniform in (0, 1) from the top 53 bits of `bits`: (k + 0.5) / 2^53.
double uniformOpen(std::uint64_t bits);

// x with Phi(x) = p, for 0 < p < 1; -inf at 0, +inf at 1, NaN outside.
double standardNormalQuantile(double p);

// The block of variables 2 * pair and 2 * pair + 1 of draw `draw` of
// sample `sample`: the counter is (draw, pair, sample's low and high 32
// bits), the key the seed's low and high 32 bits.
PhiloxCounter drawBlock(std::uint64_t seed, std::uint64_t sample,
                        std::uint32_t draw, std::uint32_t pair);
// The deviate of half 0 (words 0-1, low word first) or 1 (words 2-3) of a
// block: the quantile of uniformOpen of its 64 bits.
double blockNormal(const PhiloxCounter& block, int half);

// Both deviates of a block.
std::array<double, 2> normalPair(std::uint64_t seed, std::uint64_t sample,
                                 std::uint32_t draw, std::uint32_t pair);

}  // namespace thermometry
