// Site fractions, validity limits and the two thermometers.
#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using namespace thermometry;

// A formula close to the worked example's; the site quantities depend only
// on Si, Al, Ca, Na, K and the total.
struct Formula {
  double si = 6.657;
  double al = 1.570;
  double ca = 1.823;
  double na = 0.430;
  double k = 0.151;
  double total = 15.4337;
};

CationSet cationsOf(const Formula& f) {
  CationSet cations;
  cations.cat[kSi] = f.si;
  cations.cat[kAl] = f.al;
  cations.cat[kCa] = f.ca;
  cations.cat[kNa] = f.na;
  cations.cat[kK] = f.k;
  cations.total = f.total;
  return cations;
}

TEST(EvaluateSample, WorkedExample) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  const double wt[] = {45.0, 1.5, 9.0, 0, 0, 14.0, 0.3, 13.0, 11.5, 1.5, 0.8};
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = 0.65;
  CationSet cations;
  ThermometerResult result;
  result.suppressEdRi = true;
  result.warnings = "   stale";
  evaluateSample(table, sample, cations, result);

  const SiteFractions& s = result.sites;
  EXPECT_NEAR(s.cm, 0.02949, 5e-6);
  EXPECT_NEAR(s.xSiT1, 0.66428, 5e-6);
  EXPECT_NEAR(s.xAlT1, 0.33572, 5e-6);
  EXPECT_NEAR(s.xAlM2, 0.11338, 5e-6);
  EXPECT_NEAR(s.xKA, 0.15099, 5e-6);
  EXPECT_NEAR(s.xVacA, 0.56634, 5e-6);
  EXPECT_NEAR(s.xNaA, 0.28267, 5e-6);
  EXPECT_NEAR(s.xNaM4, 0.07380, 5e-6);
  EXPECT_NEAR(s.xCaM4, 0.91145, 5e-6);
  EXPECT_NEAR(result.kEdTr, 0.27177, 5e-6);
  EXPECT_NEAR(result.kEdRi, 0.036395, 5e-7);
  EXPECT_EQ(result.yplEdTr, 0.0);
  EXPECT_EQ(result.yplEdRi, 3.0);
  const double edTr[] = {792.67, 750.00, 707.32, 664.64};
  const double edRi[] = {734.53, 751.14, 767.75, 784.36};
  for (int column = 1; column <= 4; ++column) {
    EXPECT_NEAR(result.tEdTr[column], edTr[column - 1], 0.005) << column;
    EXPECT_NEAR(result.tEdRi[column], edRi[column - 1], 0.005) << column;
  }
  EXPECT_FALSE(result.suppressEdTr);
  EXPECT_FALSE(result.suppressEdRi);
  EXPECT_EQ(result.warnings, "");
}

// Catalina granite rim sc86-15 e1 with X(ab) 0.6, against the Anderson et
// al. (2008) example sheet at 2 and 8 kbar: ed-tr 943.105 and 885.044,
// ed-ri 831.417 and 857.757 degC. The sheet subtracts 273.15 and uses
// R = 0.0083144 and Na2O at 61.982 g/mol, which moves its figures by a few
// tenths of a degree.
TEST(EvaluateSample, AgreesWithPublishedCatalinaTemperatures) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  const double wt[] = {41.3, 3.17, 13.4, 0,    0,   11.2,
                       0.16, 13.7, 11.8, 2.77, 0.49};
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = 0.6;
  CationSet cations;
  ThermometerResult result;
  evaluateSample(table, sample, cations, result);
  EXPECT_NEAR(temperatureEdTr(result, 2), 943.105, 0.6);
  EXPECT_NEAR(temperatureEdTr(result, 8), 885.044, 0.6);
  EXPECT_NEAR(temperatureEdRi(result, 2), 831.417, 0.6);
  EXPECT_NEAR(temperatureEdRi(result, 8), 857.757, 0.6);
}

struct LimitCase {
  const char* description;
  Formula formula;
  double xab;
  const char* warnings;
  bool suppressEdTr;
  bool suppressEdRi;
};

Formula withSi(double si) {
  Formula f;
  f.si = si;
  return f;
}
Formula withTotal(double total) {
  Formula f;
  f.total = total;
  return f;
}
// XVacA = 16 - total below 0.02, with enough Na to keep XNaM4 above 0.03.
Formula fullASite() {
  Formula f;
  f.na = 1.0;
  f.total = 15.99;
  return f;
}

TEST(EvaluateThermometers, ValidityLimits) {
  Formula lowSodiumA = withTotal(15.1);  // XNaA = total - 15 - K < 0.02
  lowSodiumA.si = 5.95;
  const LimitCase cases[] = {
      {"inside every limit", Formula{}, 0.65, "", false, false},
      {"Si just below 6.0", withSi(5.95), 0.65, "   Si<6.0", false, false},
      {"Si below 5.9", withSi(5.85), 0.65, "   Si<6.0", true, false},
      {"Si above 7.7", withSi(7.75), 0.65, "   Si>7.7", false, false},
      {"Si above 7.8", withSi(7.85), 0.65, "   Si>7.7", true, true},
      // Held in extended precision, 7.7 lies below the double 7.7, and 5.9
      // below the double 5.9; 7.8 lies above the double 7.8.
      {"Si of exactly 7.7", withSi(7.7), 0.65, "   Si>7.7", false, false},
      {"Si of exactly 5.9", withSi(5.9), 0.65, "   Si<6.0", false, false},
      {"Si of exactly 7.8", withSi(7.8), 0.65, "   Si>7.7", false, false},
      {"Si of exactly 6.0", withSi(6.0), 0.65, "", false, false},
      {"X(ab) of 0.9", Formula{}, 0.9, "   xAn<0.1", false, true},
      {"X(ab) of 0.1", Formula{}, 0.1, "", false, false},
      {"X(ab) below 0.1", Formula{}, 0.05, "   xAn>0.9", true, true},
      {"X(ab) above 0.9", Formula{}, 0.95, "   xAn<0.1", false, true},
      {"vacant A site below 0.02", fullASite(), 0.65, "", true, false},
      {"Na(A) below 0.02", withTotal(15.1), 0.65, "   XNaA<0.02", true, false},
      {"Na(M4) below 0.03", withTotal(15.55), 0.65, "   XNaM4<0.03", false,
       true},
      {"texts in order", lowSodiumA, 0.95, "   XNaA<0.02   Si<6.0   xAn<0.1",
       true, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.description);
    ThermometerResult result;
    result.warnings = "   left over";
    result.suppressEdTr = result.suppressEdRi = true;
    evaluateThermometers(cationsOf(c.formula), c.xab, result);
    EXPECT_EQ(result.warnings, c.warnings);
    EXPECT_EQ(result.suppressEdTr, c.suppressEdTr);
    EXPECT_EQ(result.suppressEdRi, c.suppressEdRi);
  }
}

TEST(EvaluateThermometers, LimitsRaiseTheSiteFractionsThatTheConstantsUse) {
  struct FloorCase {
    const char* description;
    Formula formula;
    double SiteFractions::*site;
    double floor;
  };
  const FloorCase cases[] = {
      {"vacant A site set to 0.001", fullASite(), &SiteFractions::xVacA, 0.001},
      {"Na(A) set to 0.02", withTotal(15.1), &SiteFractions::xNaA, 0.02},
      {"Na(M4) set to 0.03", withTotal(15.55), &SiteFractions::xNaM4, 0.03},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.description);
    ThermometerResult result;
    const double xab = 0.65;
    evaluateThermometers(cationsOf(c.formula), xab, result);
    const SiteFractions& s = result.sites;
    EXPECT_EQ(s.*c.site, c.floor);
    EXPECT_EQ(result.kEdTr,
              (s.xVacA * s.xSiT1 * xab * 27) / (s.xNaA * s.xAlT1 * 256));
    EXPECT_EQ(result.kEdRi, ((1 - xab) * (s.xNaM4 * s.xSiT1) * 27) /
                                (s.xCaM4 * s.xAlT1 * xab * 64));
  }
}

TEST(EvaluateThermometers, PlagioclaseTermsMeetAtHalf) {
  struct PlagioclaseCase {
    double xab;
    double yplEdTr;
    double yplEdRi;
  };
  const PlagioclaseCase cases[] = {
      {0.5, 0.0, 3.0},
      {0.3, ((1 - 0.3) * (1 - 0.3)) * 12 - 3, ((2 * 0.3 - 1) * 12) + 3},
      {0.7, 0.0, 3.0},
  };
  for (const PlagioclaseCase& c : cases) {
    SCOPED_TRACE(c.xab);
    ThermometerResult result;
    evaluateThermometers(cationsOf(Formula{}), c.xab, result);
    EXPECT_EQ(result.yplEdTr, c.yplEdTr);
    EXPECT_EQ(result.yplEdRi, c.yplEdRi);
  }
}

TEST(EvaluateThermometers, DegenerateConstantsPassIntoTheTemperatures) {
  struct DegenerateCase {
    const char* description;
    Formula formula;
    double edRi;  // every ed-ri temperature; NaN for not a number
  };
  Formula noCalcium;
  noCalcium.ca = 0;  // K(ed-ri) infinite
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DegenerateCase cases[] = {
      {"no Ca", noCalcium, -273},
      {"Si of exactly 4", withSi(4), -273},  // K(ed-ri) = 0
      {"Si below 4", withSi(3.9), nan},      // K(ed-ri) < 0
  };
  for (const DegenerateCase& c : cases) {
    SCOPED_TRACE(c.description);
    ThermometerResult result;
    evaluateThermometers(cationsOf(c.formula), 0.65, result);
    EXPECT_FALSE(result.suppressEdRi);
    for (int column = 1; column <= 4; ++column) {
      if (std::isnan(c.edRi)) {
        EXPECT_TRUE(std::isnan(result.tEdRi[column]));
      } else {
        EXPECT_EQ(result.tEdRi[column], c.edRi);
      }
    }
  }
  ThermometerResult belowFour;
  evaluateThermometers(cationsOf(withSi(3.9)), 0.65, belowFour);
  EXPECT_EQ(belowFour.warnings, "   Si<6.0");
  EXPECT_TRUE(belowFour.suppressEdTr);
}

TEST(EvaluateThermometers, AnyPressureGivesTheColumnsAtTheirPressures) {
  ThermometerResult result;
  evaluateThermometers(cationsOf(Formula{}), 0.4, result);
  for (int column = 1; column <= 4; ++column) {
    const double pressure = 5 * column - 5;
    EXPECT_EQ(temperatureEdTr(result, pressure), result.tEdTr[column]);
    EXPECT_EQ(temperatureEdRi(result, pressure), result.tEdRi[column]);
  }
  // Linear in pressure: halfway between 5 and 10 kbar, halfway in T.
  EXPECT_NEAR(temperatureEdTr(result, 7.5),
              (result.tEdTr[2] + result.tEdTr[3]) / 2, 1e-9);
  EXPECT_NEAR(temperatureEdRi(result, 7.5),
              (result.tEdRi[2] + result.tEdRi[3]) / 2, 1e-9);
}

TEST(EvaluateThermometers, NotANumberSitesAreNeitherRaisedNorFlagged) {
  Formula f;
  f.total = std::numeric_limits<double>::quiet_NaN();
  ThermometerResult result;
  evaluateThermometers(cationsOf(f), 0.65, result);
  EXPECT_TRUE(std::isnan(result.sites.xVacA));
  EXPECT_TRUE(std::isnan(result.sites.xNaA));
  EXPECT_TRUE(std::isnan(result.sites.xNaM4));
  EXPECT_EQ(result.warnings, "");
  EXPECT_FALSE(result.suppressEdTr);
  EXPECT_TRUE(std::isnan(result.tEdTr[1]));
}

}  // namespace
