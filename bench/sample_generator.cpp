// Synthetic hornblende analyses. Each sample follows one compositional trend
// from Si-rich, Al-poor actinolitic hornblende to Al-, Ti- and Na-rich
// pargasite, and one Mg-Fe exchange, with some scatter about both, so the
// oxides vary together as in natural amphiboles rather than independently.
#include "bench/sample_generator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/oxides.h"

namespace tavrix::bench {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// Oxide columns in the usual order of a microprobe table.
constexpr std::array<std::string_view, 11> kOxideNames = {
    "SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO",
    "MnO",  "MgO",  "CaO",   "Na2O",  "K2O"};

enum Oxide { SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O };

// FeO to Fe2O3: 2 FeO + O = Fe2O3, by weight.
constexpr double kFe2O3PerFeO = 159.688 / (2 * 71.844);

// One analysis, each value scaled to an integer (value * 10^decimals).
struct Analysis {
  std::array<std::int64_t, 11> oxide{};  // hundredths of a weight percent
  std::int64_t xab = 0;
  int xabDecimals = 2;
};

std::int64_t hundredths(double value, double low, double high) {
  return std::llround(std::clamp(value, low, high) * 100.0);
}

Analysis makeAnalysis(Random& random, const GeneratorOptions& options) {
  Analysis a;
  // 0: actinolitic hornblende, 1: pargasite.
  const double trend = random.uniform();
  // 0: Fe-rich, 1: Mg-rich.
  const double mg = random.uniform();

  auto& w = a.oxide;
  w[SiO2] = hundredths(51.5 - 12.0 * trend + 0.8 * random.bell(), 39.0, 52.0);
  w[TiO2] = hundredths(
      0.3 + 3.0 * trend * random.uniform(0.5, 1.0) + 0.2 * random.bell(), 0.3,
      3.5);
  w[Al2O3] = hundredths(4.3 + 10.2 * trend + 0.7 * random.bell(), 4.0, 15.0);
  w[Cr2O3] = random.uniform() < 0.6
                 ? 0
                 : hundredths(random.uniform(0.01, 0.1), 0.0, 0.1);
  const double feoTotal = 19.5 - 11.0 * mg + 1.0 * random.bell();
  if (random.uniform() < options.ferricShare) {
    // A tenth to a third of the iron given as ferric.
    const double ferric = random.uniform(0.1, 0.35);
    w[Fe2O3] = hundredths(feoTotal * ferric * kFe2O3PerFeO, 0.05, 8.0);
    w[FeO] = hundredths(feoTotal * (1.0 - ferric), 5.0, 20.0);
  } else {
    w[Fe2O3] = 0;
    w[FeO] = hundredths(feoTotal, 8.0, 20.0);
  }
  w[MnO] = hundredths(0.1 + 0.8 * random.uniform() * random.uniform(0.3, 1.0),
                      0.1, 0.9);
  w[MgO] = hundredths(8.3 + 7.4 * mg + 0.5 * random.bell(), 8.0, 16.0);
  w[CaO] = hundredths(random.uniform(10.5, 12.5), 10.5, 12.5);
  w[Na2O] = hundredths(0.9 + 1.9 * trend + 0.3 * random.bell(), 0.8, 3.0);
  w[K2O] = hundredths(
      0.25 + 0.9 * trend * random.uniform(0.5, 1.4) + 0.1 * random.bell(), 0.2,
      1.5);

  // Plagioclase: more sodic beside the cooler, Si-rich hornblende.
  a.xabDecimals = random.uniform() < 0.3 ? 3 : 2;
  const double xab =
      std::clamp(0.8 - 0.5 * trend + 0.15 * random.bell(), 0.15, 0.95);
  a.xab = std::llround(xab * (a.xabDecimals == 3 ? 1000.0 : 100.0));
  return a;
}

// Appends `scaled` / 10^decimals; `trim` drops trailing zeros and a bare
// decimal point (40.70 -> 40.7, 14.00 -> 14).
void appendDecimal(std::string& out, std::int64_t scaled, int decimals,
                   bool trim) {
  std::int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  char digits[24];
  auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, scaled / unit);
  (void)error;
  out.append(digits, end);
  std::int64_t fraction = scaled % unit;
  int shown = decimals;
  if (trim) {
    while (shown > 0 && fraction % 10 == 0) {
      fraction /= 10;
      --shown;
    }
  }
  if (shown == 0) return;
  out += '.';
  char text[24];
  for (int i = shown - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(text, static_cast<std::size_t>(shown));
}

void appendName(std::string& out, std::uint64_t index, Random& random) {
  // Forty spots per section, a few spots per grain, rims and cores.
  char text[64];
  const std::uint64_t section = index / 40 + 1;
  const char grain = static_cast<char>('a' + (index / 3) % 26);
  const unsigned spot = static_cast<unsigned>(index % 3) + 1;
  const bool rim = random.uniform() < 0.6;
  const int length = std::snprintf(text, sizeof text, "tx%02u-%llu %c%u (%s)",
                                   static_cast<unsigned>(section % 97),
                                   static_cast<unsigned long long>(section),
                                   grain, spot, rim ? "rim" : "core");
  out.append(text, static_cast<std::size_t>(length));
}

}  // namespace

Random::Random(std::uint64_t seed) {
  std::uint64_t state = seed;
  for (std::uint64_t& word : state_) word = splitmix64(state);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

double Random::uniform() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::bell() {
  return (uniform() + uniform() + uniform()) * (2.0 / 3.0) - 1.0;
}

std::uint64_t writeSamples(std::FILE* out, std::uint64_t count,
                           const GeneratorOptions& options, bool& ok) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string buffer;
  buffer.reserve(kChunk + 512);
  std::uint64_t written = 0;
  ok = true;
  auto flush = [&] {
    if (!buffer.empty() &&
        std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) {
      ok = false;
    }
    written += buffer.size();
    buffer.clear();
  };

  // The column order has its own stream, so shuffling it leaves the
  // compositions of a given seed unchanged.
  std::array<int, 11> column{};
  for (int i = 0; i < 11; ++i) column[i] = i;
  if (options.shuffleColumns) {
    Random order(options.seed ^ 0x636f6c756d6e73ULL);
    for (int i = 10; i > 0; --i) {
      const int j = static_cast<int>(order.next() % (i + 1));
      std::swap(column[i], column[j]);
    }
  }
  // The header ends directly after the last name: a trailing blank would be
  // read as the first sample's name line.
  for (int i = 0; i < 11; ++i) {
    if (i > 0) buffer += ' ';
    buffer += kOxideNames[column[i]];
  }
  buffer += '\n';

  Random random(options.seed);
  for (std::uint64_t index = 0; index < count && ok; ++index) {
    appendName(buffer, index, random);
    buffer += '\n';
    const Analysis analysis = makeAnalysis(random, options);
    const bool trim = random.uniform() < options.trimmedShare;
    for (int i = 0; i < 11; ++i) {
      appendDecimal(buffer, analysis.oxide[column[i]], 2, trim);
      buffer += ' ';
    }
    appendDecimal(buffer, analysis.xab, analysis.xabDecimals, trim);
    buffer += '\n';
    if (buffer.size() >= kChunk) flush();
  }
  buffer += "*\n";
  flush();
  return written;
}

}  // namespace tavrix::bench
