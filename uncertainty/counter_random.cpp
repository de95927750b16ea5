// Counter-based normal deviates: Philox4x32-10 bits, AS 241 quantiles.
#include "uncertainty/counter_random.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace thermometry {

namespace {

// Philox4x32 multipliers and Weyl key increments (Salmon et al. 2011).
constexpr std::uint32_t kMultiplier0 = 0xD2511F53u;
constexpr std::uint32_t kMultiplier1 = 0xCD9E8D57u;
constexpr std::uint32_t kWeyl0 = 0x9E3779B9u;  // golden ratio
constexpr std::uint32_t kWeyl1 = 0xBB67AE85u;  // sqrt(3) - 1
constexpr int kRounds = 10;

PhiloxCounter philoxRound(const PhiloxCounter& x, const PhiloxKey& key) {
  const std::uint64_t product0 = std::uint64_t{kMultiplier0} * x[0];
  const std::uint64_t product1 = std::uint64_t{kMultiplier1} * x[2];
  const auto high = [](std::uint64_t p) {
    return static_cast<std::uint32_t>(p >> 32);
  };
  const auto low = [](std::uint64_t p) {
    return static_cast<std::uint32_t>(p);
  };
  return {high(product1) ^ x[1] ^ key[0], low(product1),
          high(product0) ^ x[3] ^ key[1], low(product0)};
}

// Numerator and denominator of a rational function, each by Horner's
// scheme (highest coefficient last), side by side so the two chains of
// multiply-adds overlap.
struct Ratio {
  double numerator;
  double denominator;
};

template <std::size_t N>
Ratio rational(const double (&numerator)[N], const double (&denominator)[N],
               double x) {
  Ratio ratio{numerator[N - 1], denominator[N - 1]};
  for (std::size_t i = N - 1; i-- > 0;) {
    ratio.numerator = ratio.numerator * x + numerator[i];
    ratio.denominator = ratio.denominator * x + denominator[i];
  }
  return ratio;
}

// Wichura (1988), AS 241 PPND16: rational approximations for
// |p - 0.5| <= 0.425, then in r = sqrt(-ln min(p, 1 - p)) for r <= 5 and
// beyond.
constexpr double kCentralA[] = {
    3.3871328727963666080e0,  1.3314166789178437745e+2,
    1.9715909503065514427e+3, 1.3731693765509461125e+4,
    4.5921953931549871457e+4, 6.7265770927008700853e+4,
    3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double kCentralB[] = {1.0,
                                4.2313330701600911252e+1,
                                6.8718700749205790830e+2,
                                5.3941960214247511077e+3,
                                2.1213794301586595867e+4,
                                3.9307895800092710610e+4,
                                2.8729085735721942674e+4,
                                5.2264952788528545610e+3};
constexpr double kIntermediateC[] = {
    1.42343711074968357734e0,  4.63033784615654529590e0,
    5.76949722146069140550e0,  3.64784832476320460504e0,
    1.27045825245236838258e0,  2.41780725177450611770e-1,
    2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double kIntermediateD[] = {1.0,
                                     2.05319162663775882187e0,
                                     1.67638483018380384940e0,
                                     6.89767334985100004550e-1,
                                     1.48103976427480074590e-1,
                                     1.51986665636164571966e-2,
                                     5.47593808499534494600e-4,
                                     1.05075007164441684324e-9};
constexpr double kTailE[] = {
    6.65790464350110377720e0,  5.46378491116411436990e0,
    1.78482653991729133580e0,  2.96560571828504891230e-1,
    2.65321895265761230930e-2, 1.24266094738807843860e-3,
    2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double kTailF[] = {1.0,
                             5.99832206555887937690e-1,
                             1.36929880922735805310e-1,
                             1.48753612908506148525e-2,
                             7.86869131145613259100e-4,
                             1.84631831751005468180e-5,
                             1.42151175831644588870e-7,
                             2.04426310338993978564e-15};

}  // namespace

PhiloxCounter philox4x32(PhiloxCounter counter, PhiloxKey key) {
  for (int round = 0; round < kRounds; ++round) {
    if (round > 0) {
      key[0] += kWeyl0;
      key[1] += kWeyl1;
    }
    counter = philoxRound(counter, key);
  }
  return counter;
}

double uniformOpen(std::uint64_t bits) {
  return (static_cast<double>(bits >> 11) + 0.5) * 0x1.0p-53;
}

double standardNormalQuantile(double p) {
  if (!(p >= 0 && p <= 1)) return std::numeric_limits<double>::quiet_NaN();
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    const Ratio ratio = rational(kCentralA, kCentralB, 0.180625 - q * q);
    return q * ratio.numerator / ratio.denominator;
  }
  double r = q < 0 ? p : 1 - p;
  if (r == 0) return q < 0 ? -HUGE_VAL : HUGE_VAL;
  r = std::sqrt(-std::log(r));
  const Ratio ratio = r <= 5 ? rational(kIntermediateC, kIntermediateD, r - 1.6)
                             : rational(kTailE, kTailF, r - 5);
  const double value = ratio.numerator / ratio.denominator;
  return q < 0 ? -value : value;
}

PhiloxCounter drawBlock(std::uint64_t seed, std::uint64_t sample,
                        std::uint32_t draw, std::uint32_t pair) {
  return philox4x32({draw, pair, static_cast<std::uint32_t>(sample),
                     static_cast<std::uint32_t>(sample >> 32)},
                    {static_cast<std::uint32_t>(seed),
                     static_cast<std::uint32_t>(seed >> 32)});
}

double blockNormal(const PhiloxCounter& block, int half) {
  const std::uint64_t word =
      std::uint64_t{block[2 * half]} | std::uint64_t{block[2 * half + 1]} << 32;
  return standardNormalQuantile(uniformOpen(word));
}

std::array<double, 2> normalPair(std::uint64_t seed, std::uint64_t sample,
                                 std::uint32_t draw, std::uint32_t pair) {
  const PhiloxCounter block = drawBlock(seed, sample, draw, pair);
  return {blockNormal(block, 0), blockNormal(block, 1)};
}

}  // namespace thermometry
