// Site fractions, validity limits and the two thermometers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/evaluation.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace {

using namespace thermometry;

// A formula close to the worked example's; the site quantities depend only
// on Si, Al, Ca, Na, K and the total.
struct Cations {
  double si = 6.657;
  double al = 1.570;
  double ca = 1.823;
  double na = 0.430;
  double k = 0.151;
  double total = 15.4337;
};

CationSet cationsOf(const Cations& f) {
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
  // A record that held another sample's results before.
  Evaluation evaluation;
  evaluation.thermometers.suppressEdRi = true;
  evaluation.thermometers.warnings = "   stale";
  evaluateSample(table, sample, EvaluationSettings{}, evaluation);
  const ThermometerResult& result = evaluation.thermometers;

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
  Evaluation evaluation;
  evaluateSample(table, sample, EvaluationSettings{}, evaluation);
  cations = evaluation.formula.cations;
  result = evaluation.thermometers;
  EXPECT_NEAR(temperatureEdTr(result, 2), 943.105, 0.6);
  EXPECT_NEAR(temperatureEdTr(result, 8), 885.044, 0.6);
  EXPECT_NEAR(temperatureEdRi(result, 2), 831.417, 0.6);
  EXPECT_NEAR(temperatureEdRi(result, 8), 857.757, 0.6);
}

struct LimitCase {
  const char* description;
  Cations formula;
  double xab;
  const char* warnings;
  bool suppressEdTr;
  bool suppressEdRi;
};

Cations withSi(double si) {
  Cations f;
  f.si = si;
  return f;
}
Cations withTotal(double total) {
  Cations f;
  f.total = total;
  return f;
}
// XVacA = 16 - total below 0.02, with enough Na to keep XNaM4 above 0.03.
Cations fullASite() {
  Cations f;
  f.na = 1.0;
  f.total = 15.99;
  return f;
}

TEST(EvaluateThermometers, ValidityLimits) {
  Cations lowSodiumA = withTotal(15.1);  // XNaA = total - 15 - K < 0.02
  lowSodiumA.si = 5.95;
  const LimitCase cases[] = {
      {"inside every limit", Cations{}, 0.65, "", false, false},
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
      {"X(ab) of 0.9", Cations{}, 0.9, "   xAn<0.1", false, true},
      {"X(ab) of 0.1", Cations{}, 0.1, "", false, false},
      {"X(ab) below 0.1", Cations{}, 0.05, "   xAn>0.9", true, true},
      {"X(ab) above 0.9", Cations{}, 0.95, "   xAn<0.1", false, true},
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

// A site driven below zero would make its equilibrium constant negative and
// its temperatures not a number; the limits raise it to its floor first, so
// the constants and temperatures that use it stay finite.
TEST(EvaluateThermometers, LimitsRaiseTheSiteFractionsThatTheConstantsUse) {
  struct FloorCase {
    const char* description;
    Cations formula;
    double SiteFractions::*site;
    double floor;
    Thermometer thermometer;
  };
  Cations overfull;  // XVac(A) = 16 - total = -0.05
  overfull.na = 1.2;
  overfull.total = 16.05;
  Cations sodiumPoorA = withTotal(14.9);    // XNa(A) = total - 15 - K < 0
  Cations calciumRichM4 = withTotal(15.6);  // XNa(M4) = (15 + K + Na - T)/2
  calciumRichM4.na = 0.3;
  const FloorCase cases[] = {
      {"vacant A site", overfull, &SiteFractions::xVacA, 0.001,
       Thermometer::kEdTr},
      {"Na(A)", sodiumPoorA, &SiteFractions::xNaA, 0.02, Thermometer::kEdTr},
      {"Na(M4)", calciumRichM4, &SiteFractions::xNaM4, 0.03,
       Thermometer::kEdRi},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.description);
    ThermometerResult result;
    evaluateThermometers(cationsOf(c.formula), 0.65, result);
    EXPECT_EQ(result.sites.*c.site, c.floor);
    const double k =
        c.thermometer == Thermometer::kEdTr ? result.kEdTr : result.kEdRi;
    EXPECT_GT(k, 0.0);
    EXPECT_TRUE(std::isfinite(k));
    EXPECT_TRUE(std::isfinite(temperatureAt(result, c.thermometer, 5)));
  }
}

// Holland & Blundy (1994): Y(ab) = 12 (1 - X(ab))^2 - 3 and
// Y(ab-an) = 12 (2 X(ab) - 1) + 3 kJ/mol for X(ab) <= 0.5, 0 and 3 above:
// at X(ab) 0.3 they are 2.88 and -1.8 kJ/mol, and both forms meet their
// constants at 0.5.
TEST(EvaluateThermometers, PlagioclaseTermsMeetAtHalf) {
  struct PlagioclaseCase {
    double xab;
    double yplEdTr;
    double yplEdRi;
  };
  const PlagioclaseCase cases[] = {
      {0.5, 0.0, 3.0},
      {0.3, 2.88, -1.8},
      {0.7, 0.0, 3.0},
  };
  for (const PlagioclaseCase& c : cases) {
    SCOPED_TRACE(c.xab);
    ThermometerResult result;
    evaluateThermometers(cationsOf(Cations{}), c.xab, result);
    EXPECT_NEAR(result.yplEdTr, c.yplEdTr, 1e-12);
    EXPECT_NEAR(result.yplEdRi, c.yplEdRi, 1e-12);
  }
}

TEST(EvaluateThermometers, DegenerateConstantsPassIntoTheTemperatures) {
  struct DegenerateCase {
    const char* description;
    Cations formula;
    double edRi;  // every ed-ri temperature; NaN for not a number
  };
  Cations noCalcium;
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
  evaluateThermometers(cationsOf(Cations{}), 0.4, result);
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
  Cations f;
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

// The labels are the report's warning texts without their three spaces;
// the silent limits are named in the same manner.
TEST(ValidityLimits, LabelsInTestOrder) {
  struct Label {
    ValidityLimit limit;
    std::string_view label;
    bool warns;
  };
  const Label labels[] = {
      {ValidityLimit::kLowVacantA, "XVacA<0.02", false},
      {ValidityLimit::kLowSodiumA, "XNaA<0.02", true},
      {ValidityLimit::kLowSodiumM4, "XNaM4<0.03", true},
      {ValidityLimit::kSiliconBelow6, "Si<6.0", true},
      {ValidityLimit::kSiliconBelow59, "Si<5.9", false},
      {ValidityLimit::kSiliconAbove77, "Si>7.7", true},
      {ValidityLimit::kSiliconAbove78, "Si>7.8", false},
      {ValidityLimit::kAnorthiteAbove09, "xAn>0.9", true},
      {ValidityLimit::kAnorthiteBelow01, "xAn<0.1", true},
  };
  ASSERT_EQ(std::size(labels), kValidityLimitCount);
  for (std::size_t i = 0; i < kValidityLimitCount; ++i) {
    SCOPED_TRACE(labels[i].label);
    EXPECT_EQ(bitOf(labels[i].limit), i);
    EXPECT_EQ(validityLimitLabel(labels[i].limit), labels[i].label);
    EXPECT_EQ(validityLimitWarns(labels[i].limit), labels[i].warns);
  }
}

// The labels of the flags set, in test order, separated by blanks.
std::string firedLabels(const ThermometerResult& result) {
  std::string labels;
  for (std::size_t i = 0; i < kValidityLimitCount; ++i) {
    if (!result.limits.test(i)) continue;
    if (!labels.empty()) labels += ' ';
    labels += validityLimitLabel(static_cast<ValidityLimit>(i));
  }
  return labels;
}

// The report's text, rebuilt from the flags that warn.
std::string warningsFromFlags(const ThermometerResult& result) {
  std::string text;
  for (std::size_t i = 0; i < kValidityLimitCount; ++i) {
    const auto limit = static_cast<ValidityLimit>(i);
    if (result.limits.test(i) && validityLimitWarns(limit)) {
      text += "   ";
      text += validityLimitLabel(limit);
    }
  }
  return text;
}

TEST(ValidityLimits, FlagsNameEveryLimitThatFired) {
  struct FlagCase {
    const char* description;
    Cations formula;
    double xab;
    const char* fired;
  };
  Cations everything = withTotal(15.1);  // Na(A) low
  everything.si = 5.85;                  // Si below 6.0 and 5.9
  const FlagCase cases[] = {
      {"inside every limit", Cations{}, 0.65, ""},
      {"vacant A site, silent", fullASite(), 0.65, "XVacA<0.02"},
      {"Na(A)", withTotal(15.1), 0.65, "XNaA<0.02"},
      {"Na(M4)", withTotal(15.55), 0.65, "XNaM4<0.03"},
      {"Si between 5.9 and 6.0", withSi(5.95), 0.65, "Si<6.0"},
      {"Si below 5.9", withSi(5.85), 0.65, "Si<6.0 Si<5.9"},
      {"Si between 7.7 and 7.8", withSi(7.75), 0.65, "Si>7.7"},
      {"Si above 7.8", withSi(7.85), 0.65, "Si>7.7 Si>7.8"},
      {"X(ab) below 0.1", Cations{}, 0.05, "xAn>0.9"},
      {"X(ab) of 0.9", Cations{}, 0.9, "xAn<0.1"},
      {"X(ab) of 0.1", Cations{}, 0.1, ""},
      {"several", everything, 0.95, "XNaA<0.02 Si<6.0 Si<5.9 xAn<0.1"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.description);
    ThermometerResult result;
    result.limits.set();  // left over from an earlier analysis
    evaluateThermometers(cationsOf(c.formula), c.xab, result);
    EXPECT_EQ(firedLabels(result), c.fired);
    EXPECT_EQ(result.warnings, warningsFromFlags(result));
  }
}

// A measured X(an) enters K(ed-ri) only: K(ed-ri) = 27 XNa(M4) XSi(T1) X(an)
// / (64 XCa(M4) XAl(T1) X(ab)), Holland & Blundy (1994) reaction B, as
// Thermobar's T_HB1994_B also has it; the Y terms take X(ab).
// Catalina sc86-15 e1 with the plagioclase that the Thermobar benchmark
// sets beside it (87S35a10: SiO2 48.2 Al2O3 32.3 FeOt 0.58 MgO 0.04 CaO 16
// Na2O 2.18 K2O 0.06), X(an) 0.7993444423672819, X(ab) 0.19708651015437764,
// X(or) 0.0036. Expected temperatures from an independent Python
// evaluation of the recalculation and of the paper's equations in double
// precision (R 0.0083143, T - 273): ed-ri 926.362488515, 952.029895933,
// 977.697303351 and 1003.364710770 degC at 0, 5, 10 and 15 kbar, where
// 1 - X(ab) would give 926.863858325 ... 1003.898269839. ed-tr is the same
// either way: 1221.942745816 ... 1024.786083554.
TEST(EvaluateThermometers, MeasuredAnorthiteEntersEdRi) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  const double wt[] = {41.3, 3.17, 13.4, 0,    0,   11.2,
                       0.16, 13.7, 11.8, 2.77, 0.49};
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  const CationSet cations = recalculateFormula(table, sample.wt).cations;
  const double xan = 0.7993444423672819, xab = 0.19708651015437764;
  ThermometerResult measured, oneMinus;
  evaluateThermometers(cations, xab, xan, measured);
  evaluateThermometers(cations, xab, oneMinus);
  const double edRi[] = {926.362488515, 952.029895933, 977.697303351,
                         1003.364710770};
  const double edRiOneMinus[] = {926.863858325, 952.541995497, 978.220132668,
                                 1003.898269839};
  const double edTr[] = {1221.942745816, 1156.223858396, 1090.504970975,
                         1024.786083554};
  for (int column = 1; column <= 4; ++column) {
    SCOPED_TRACE(column);
    EXPECT_NEAR(measured.tEdRi[column], edRi[column - 1], 1e-6);
    EXPECT_NEAR(oneMinus.tEdRi[column], edRiOneMinus[column - 1], 1e-6);
    EXPECT_NEAR(measured.tEdTr[column], edTr[column - 1], 1e-6);
    EXPECT_EQ(measured.tEdTr[column], oneMinus.tEdTr[column]);
  }
  EXPECT_EQ(measured.yplEdRi, oneMinus.yplEdRi);
  EXPECT_EQ(measured.warnings, "");
}

// Given X(an) = 1 - X(ab), formed as the text format forms it, the measured
// form computes the same constants and temperatures bit for bit.
TEST(EvaluateThermometers, OneMinusAlbiteIsTheMeasuredFormsSpecialCase) {
  for (const double xab : {0.2, 0.3, 0.5, 0.65, 0.8}) {
    SCOPED_TRACE(xab);
    ThermometerResult text, measured;
    evaluateThermometers(cationsOf(Cations{}), xab, text);
    evaluateThermometers(cationsOf(Cations{}), xab, 1 - xab, measured);
    EXPECT_EQ(measured.kEdRi, text.kEdRi);
    EXPECT_EQ(measured.rlnkEdRi, text.rlnkEdRi);
    for (int column = 1; column <= 4; ++column) {
      EXPECT_EQ(measured.tEdTr[column], text.tEdTr[column]);
      EXPECT_EQ(measured.tEdRi[column], text.tEdRi[column]);
    }
  }
}

// With a measured X(an) the plagioclase limits test X(an), with the same
// extended thresholds: an X(an) read as 0.9 lies above the extended 0.9,
// one read as 0.1 does not lie below the extended 0.1.
TEST(EvaluateThermometers, MeasuredAnorthiteLimits) {
  struct AnorthiteCase {
    double xab, xan;
    const char* warnings;
    bool suppressEdTr, suppressEdRi;
  };
  const AnorthiteCase cases[] = {
      {0.3, 0.69, "", false, false},
      {0.04, 0.95, "   xAn>0.9", true, true},
      {0.1, 0.9, "   xAn>0.9", true, true},
      {0.9, 0.1, "", false, false},
      {0.85, 0.05, "   xAn<0.1", false, true},
      // X(ab) alone no longer decides: a potassic plagioclase's X(ab) of
      // 0.05 with X(an) 0.5 passes, X(ab) 0.95 with X(an) 0.2 too.
      {0.05, 0.5, "", false, false},
      {0.95, 0.2, "", false, false},
  };
  for (const AnorthiteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xab << " " << c.xan);
    ThermometerResult result;
    evaluateThermometers(cationsOf(Cations{}), c.xab, c.xan, result);
    EXPECT_EQ(result.warnings, c.warnings);
    EXPECT_EQ(result.suppressEdTr, c.suppressEdTr);
    EXPECT_EQ(result.suppressEdRi, c.suppressEdRi);
  }
}

}  // namespace
