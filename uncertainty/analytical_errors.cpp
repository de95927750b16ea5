// Analytical errors: defaults, names and their text.
#include "uncertainty/analytical_errors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/shortest_text.h"

namespace thermometry {

namespace {

// Indexed by ErrorTarget.
// The oxides' names, then the plagioclase fractions'.
constexpr std::array<std::string_view, kLastErrorTarget + 1> kTargetNames = [] {
  std::array<std::string_view, kLastErrorTarget + 1> names{};
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    names[slot] = kOxideNames[slot];
  }
  names[kErrorXab] = "Xab";
  names[kErrorXan] = "Xan";
  return names;
}();
static_assert(std::size(kTargetNames) == kLastErrorTarget + 1);

// Typical one-sigma errors of electron-microprobe analyses, relative to the
// amount, by how much of the oxide a calcic amphibole holds; the reasons
// are in docs/monte_carlo.md. Counting statistics and the reproducibility
// of secondary standards put the precision near 0.5-1 % above 30 wt%,
// within 2-3 % at 5-30 wt%, about 5 % at 1-5 wt% and 10 % or more below.
constexpr double kMajorAbove30 = 0.01;  // SiO2 (39-52 wt%)
constexpr double kMajor = 0.02;         // Al2O3, FeO, MgO, CaO (5-20 wt%)
constexpr double kMinor = 0.05;         // TiO2, Fe2O3, Na2O, K2O (0.3-5 wt%)
constexpr double kTrace = 0.10;         // MnO, Cr2O3 (below 0.5 wt%)
// X(ab) and X(an): Na2O and CaO of the plagioclase at 2 % each give
// X(ab) X(an) 2.8 % = 0.006 at X(ab) 0.65; rounded up to the 0.01 to which
// X(ab) is usually given.
constexpr double kPlagioclaseFraction = 0.01;

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

[[noreturn]] void refuse(std::string_view item, std::string_view why) {
  throw InOutError("analytical error '" + std::string(item) +
                   "': " + std::string(why));
}

std::string knownNames() {
  std::string names;
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    if (!names.empty()) names += ", ";
    names += kTargetNames[target];
  }
  return names;
}

// One "NAME=VALUE[%]" item.
void parseItem(std::string_view item, AnalyticalErrors& errors,
               ErrorArray<bool>& seen) {
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) {
    refuse(item, "expected NAME=VALUE, e.g. SiO2=1% or Xab=0.01");
  }
  const std::string_view name = trimBlanks(item.substr(0, equals));
  std::string_view value = trimBlanks(item.substr(equals + 1));
  const ErrorTarget target = findErrorTarget(name);
  if (target == 0) {
    refuse(item, "unknown name '" + std::string(name) +
                     "' (known: " + knownNames() + ")");
  }
  if (seen[target]) refuse(item, std::string(name) + " is given twice");
  seen[target] = true;

  Sigma sigma;
  if (!value.empty() && value.back() == '%') {
    sigma.relative = true;
    value = trimBlanks(value.substr(0, value.size() - 1));
  }
  double number = 0;
  const auto [end, error] =
      std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() ||
      end != value.data() + value.size() || !std::isfinite(number)) {
    refuse(item, "'" + std::string(value) + "' is not a number");
  }
  if (number < 0) refuse(item, "an error cannot be negative");
  sigma.value = sigma.relative ? number / 100 : number;
  errors.sigma[target] = sigma;
}

}  // namespace

double Sigma::of(double input) const {
  return relative ? value * std::fabs(input) : value;
}

AnalyticalErrors withOwnErrors(const AnalyticalErrors& errors,
                               const ErrorArray<std::optional<double>>& own) {
  AnalyticalErrors merged = errors;
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    if (own[target]) merged.sigma[target] = Sigma{*own[target], false};
  }
  return merged;
}

AnalyticalErrors zeroAnalyticalErrors() { return AnalyticalErrors{}; }

AnalyticalErrors defaultAnalyticalErrors() {
  AnalyticalErrors errors;
  const auto relative = [&errors](ErrorTarget target, double fraction) {
    errors.sigma[target] = Sigma{fraction, true};
  };
  relative(kSiO2, kMajorAbove30);
  relative(kTiO2, kMinor);
  relative(kAl2O3, kMajor);
  relative(kCr2O3, kTrace);
  relative(kFe2O3, kMinor);
  relative(kFeO, kMajor);
  relative(kMnO, kTrace);
  relative(kMgO, kMajor);
  relative(kCaO, kMajor);
  relative(kNa2O, kMinor);
  relative(kK2O, kMinor);
  errors.sigma[kErrorXab] = Sigma{kPlagioclaseFraction, false};
  errors.sigma[kErrorXan] = Sigma{kPlagioclaseFraction, false};
  return errors;
}

std::string_view errorTargetName(ErrorTarget target) {
  if (target < 1 || target > kLastErrorTarget) return {};
  return kTargetNames[target];
}

ErrorTarget findErrorTarget(std::string_view name) {
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    if (equalsIgnoringCase(kTargetNames[target], name)) return target;
  }
  return 0;
}

void parseAnalyticalErrors(std::string_view text, AnalyticalErrors& errors) {
  AnalyticalErrors parsed = errors;
  ErrorArray<bool> seen{};
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = trimBlanks(text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos
                                               : comma - start));
    if (item.empty()) {
      throw InOutError("analytical errors '" + std::string(text) +
                       "': empty item; give NAME=VALUE[%] separated by commas");
    }
    parseItem(item, parsed, seen);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  errors = parsed;
}

std::string formatAnalyticalErrors(const AnalyticalErrors& errors) {
  std::string text;
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    const Sigma& sigma = errors.sigma[target];
    if (!text.empty()) text += ',';
    text += kTargetNames[target];
    text += '=';
    text += shortestText(sigma.relative ? sigma.value * 100 : sigma.value);
    if (sigma.relative) text += '%';
  }
  return text;
}

}  // namespace thermometry
