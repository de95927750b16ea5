// The Al-in-hornblende barometers: their equations, each beside its paper,
// and what each paper states about its uncertainty and calibration range.
//
// Al here is the engine's total Al per 23 oxygens after its ferric-iron
// estimate (recalculateFormula), the Al to which the sheet of Anderson et
// al. (2008, Rev. Mineral. Geochem. 69) applies Schmidt (1992) and Anderson
// & Smith (1995). The estimate scales the formula by a factor f <= 1 (about
// 0.98-0.99 for granitoid hornblendes), so this Al is 1-2 % below Al on 23
// oxygens with all iron as FeO, to which the peer library Thermobar (Wieser
// et al. 2022) applies the linear barometers. Each comment says what is
// known of the calibration's own Al; docs/barometers.md has figures.
// Pressures are evaluated in extended precision and stored as double.
#include "science/barometers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>

#include "base/ascii_text.h"
#include "science/anderson_smith_1995.h"
#include "science/pressure_temperature.h"

namespace thermometry {

namespace {

// Uncertainties are the "+-" each paper prints with its equation, as
// printed: not converted to one standard deviation.
constexpr Barometer kBarometers[] = {
    // Empirical: plutons with aureole pressures near 2 and 6-8 kbar; the
    // paper's +-3 kbar. No temperature range: the calibration assumes the
    // near-solidus, buffered assemblage of calc-alkaline tonalites.
    {BarometerEquation::kHammarstromZen1986, "HZ86", "Hammarstrom & Zen 1986",
     "Hammarstrom & Zen (1986), American Mineralogist 71, 1297-1313", false,
     3.0, false, 2.0, 8.0, false, 0.0, 0.0},
    // Empirical, hornblende rims from nine localities at 2-8 kbar; +-1 kbar.
    {BarometerEquation::kHollister1987, "H87", "Hollister et al. 1987",
     "Hollister, Grissom, Peters, Stowell & Sisson (1987), American "
     "Mineralogist 72, 231-239",
     false, 1.0, false, 2.0, 8.0, false, 0.0, 0.0},
    // Experiments at 2-8 kbar and 740-780 degC (H2O-CO2 fluid); +-0.5 kbar.
    {BarometerEquation::kJohnsonRutherford1989, "JR89",
     "Johnson & Rutherford 1989",
     "Johnson & Rutherford (1989), Geology 17, 837-841", false, 0.5, false, 2.0,
     8.0, true, 740.0, 780.0},
    // Water-saturated experiments on a tonalite at 2.5-13 kbar and
    // 655-700 degC; +-0.6 kbar.
    {BarometerEquation::kSchmidt1992, "S92", "Schmidt 1992",
     "Schmidt (1992), Contributions to Mineralogy and Petrology 110, 304-310",
     false, 0.6, false, 2.5, 13.0, true, 655.0, 700.0},
    // +-0.6 kbar. The equation is Schmidt's (1992) experiments at 675 degC
    // and those of Johnson & Rutherford (1989) at 760 degC, with a linear
    // temperature term between them: calibrated at 675-760 degC, and at the
    // pressures those experiments span, 2-8 kbar (Johnson & Rutherford)
    // and 2.5-13 kbar (Schmidt), hence 2-13 kbar. Below 2 kbar the equation
    // extrapolates, and its pressures soon fall below zero.
    {BarometerEquation::kAndersonSmith1995, "AS95", "Anderson & Smith 1995",
     "Anderson & Smith (1995), American Mineralogist 80, 549-559", true, 0.6,
     false, 2.0, 13.0, true, 675.0, 760.0},
    // Experiments at 0.8-10 kbar; +-16 % of P; for near-solidus granitoids,
    // 725 +- 75 degC.
    {BarometerEquation::kMutch2016, "M16", "Mutch et al. 2016",
     "Mutch, Blundy, Tattitch, Cooper & Brooker (2016), Contributions to "
     "Mineralogy and Petrology 171, 85",
     false, 0.16, true, 0.8, 10.0, true, 650.0, 800.0},
};
static_assert(std::size(kBarometers) == kBarometerEquationCount,
              "one entry per equation");

}  // namespace

std::span<const Barometer> barometers() { return kBarometers; }

const Barometer* findBarometer(std::string_view code) {
  for (const Barometer& barometer : kBarometers) {
    if (equalsIgnoringCase(barometer.code, code)) return &barometer;
  }
  return nullptr;
}

std::span<const Barometer> selectBarometers(std::string_view choice) {
  if (equalsIgnoringCase(choice, "all")) return kBarometers;
  const Barometer* barometer = findBarometer(choice);
  if (barometer == nullptr) return {};
  return {barometer, 1};
}

double andersonSmithPressure(double aluminium, double celsius) {
  namespace as = anderson_smith_1995;
  // Anderson & Smith (1995), anderson_smith_1995.h; T in degC. The
  // Anderson et al. (2008) sheet gives it for the engine's Al.
  const long double al = aluminium;
  const long double u = celsius - as::kReferenceT;
  return static_cast<double>(as::kAluminium * al - as::kConstant -
                             (u / as::kTemperatureScale) *
                                 (as::kAluminiumT * al + as::kQuadratic * u));
}

std::vector<const Barometer*> barometersOrDefault(
    std::vector<const Barometer*> chosen) {
  if (chosen.empty()) chosen.push_back(findBarometer("AS95"));
  return chosen;
}

double barometerPressure(const Barometer& barometer, double aluminium,
                         double celsius) {
  const long double al = aluminium;
  switch (barometer.equation) {
    case BarometerEquation::kHammarstromZen1986:
      // Hammarstrom & Zen (1986), eq. 1: P [kbar] = -3.92 + 5.03 Al(tot),
      // Al(tot) per 23 oxygens. With Al from all iron as FeO (Thermobar's
      // choice) it gives 0.05-0.2 kbar more than with the engine's Al.
      return static_cast<double>(-3.92L + 5.03L * al);
    case BarometerEquation::kHollister1987:
      // Hollister et al. (1987): P [kbar] = -4.76 + 5.64 Al(tot), Al(tot)
      // per 23 oxygens of hornblende rims. The steepest slope: 1 % in Al
      // is 0.13 kbar at Al 2.3.
      return static_cast<double>(-4.76L + 5.64L * al);
    case BarometerEquation::kJohnsonRutherford1989:
      // Johnson & Rutherford (1989): P [kbar] = -3.46 + 4.23 Al(tot),
      // Al(tot) per 23 oxygens.
      return static_cast<double>(-3.46L + 4.23L * al);
    case BarometerEquation::kSchmidt1992:
      // Schmidt (1992): P [kbar] = -3.01 + 4.76 Al(tot), Al(tot) in atoms
      // per formula unit; the Anderson et al. (2008) sheet gives it for the
      // engine's Al.
      return static_cast<double>(-3.01L + 4.76L * al);
    case BarometerEquation::kAndersonSmith1995:
      return andersonSmithPressure(aluminium, celsius);
    case BarometerEquation::kMutch2016:
      // Mutch et al. (2016): P [kbar] = 0.5 + 0.331 Al(tot)
      //   + 0.995 Al(tot)^2. Their Al(tot) is per 23 oxygens with Fe3+
      // estimated after Holland & Blundy (1994) but weighted f = 2/3 fmin +
      // 1/3 fmax, with 13 (not 12.9) in the M1-M3 factor (their sheet, as
      // Thermobar implements it): 0-0.6 % above the engine's Al for the
      // Catalina hornblendes, up to 0.06 kbar.
      return static_cast<double>(0.5L + 0.331L * al + 0.995L * al * al);
  }
  return std::nan("");
}

}  // namespace thermometry
