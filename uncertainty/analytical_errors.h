// One-sigma analytical errors of an analysis and of its plagioclase, for the
// Monte Carlo uncertainty (monte_carlo.h): per oxide and for X(ab) and
// X(an), each absolute or relative; their defaults, typical of
// electron-microprobe analyses of calcic amphibole (docs/monte_carlo.md);
// and the text of a choice, "SiO2=0.5%,Al2O3=0.02,Xab=0.01".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"

namespace thermometry {

// One standard deviation: `value` in the input's own unit (wt% for an
// oxide, a fraction for X(ab) and X(an)), or, when relative, as a fraction
// of the value it applies to (0.005 for 0.5 %).
struct Sigma {
  double value = 0.0;
  bool relative = false;

  // The absolute sigma for an input value.
  double of(double input) const;
};

struct AnalyticalErrors {
  ErrorArray<Sigma> sigma{};
};

// The run's errors with a sample's own absolute 1-sigma errors (a table's
// error columns, SampleRecord::sigma) in their place.
AnalyticalErrors withOwnErrors(const AnalyticalErrors& errors,
                               const ErrorArray<std::optional<double>>& own);

// No error anywhere: every draw is the analysis itself.
AnalyticalErrors zeroAnalyticalErrors();
// Typical one-sigma errors of microprobe analyses of amphibole and
// plagioclase: relative by oxide, larger for the minor oxides; X(ab) and
// X(an) 0.01 absolute (docs/monte_carlo.md gives the reasons).
AnalyticalErrors defaultAnalyticalErrors();

// "SiO2" .. "K2O", "Xab", "Xan".
std::string_view errorTargetName(ErrorTarget target);
// The target a name stands for, ASCII case ignored; 0 when none.
ErrorTarget findErrorTarget(std::string_view name);

// Reads "NAME=VALUE[%],..." onto `errors`: VALUE is a number of 0 or more,
// relative when followed by "%" (percent of the value), absolute otherwise;
// blanks around names and values are ignored. Names not given keep their
// errors. Raises InOutError naming the item for an unknown or repeated
// name, a missing "=", an unreadable or negative number, or an empty item.
void parseAnalyticalErrors(std::string_view text, AnalyticalErrors& errors);

// The errors as the same text, every target in order ("SiO2=1%,...").
std::string formatAnalyticalErrors(const AnalyticalErrors& errors);

}  // namespace thermometry
