// The Al-in-hornblende barometers: their table, their lookup by code, and
// their pressures against published and independently computed values.
#include "science/barometers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "science/pressure_temperature.h"
#include "tests/support/catalina_sheet.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::evaluateAnalysis;
using testing_support::kCatalinaSheet;

const Barometer& barometer(std::string_view code) {
  const Barometer* found = findBarometer(code);
  if (found == nullptr) {
    ADD_FAILURE() << "no barometer " << code;
    return barometers().front();
  }
  return *found;
}

TEST(Barometers, LookupByCodeIgnoresCase) {
  const std::string_view codes[] = {"HZ86", "H87",  "JR89",
                                    "S92",  "AS95", "M16"};
  ASSERT_EQ(barometers().size(), std::size(codes));
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(barometers()[i].code, codes[i]);  // publication order
    EXPECT_EQ(findBarometer(codes[i]), &barometers()[i]);
    std::string lower(codes[i]);
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(findBarometer(lower), &barometers()[i]);
    const std::span<const Barometer> one = selectBarometers(lower);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(&one.front(), &barometers()[i]);
  }
  for (const std::string_view unknown : {"", "AS9", "AS955", "all ", "S 92"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(findBarometer(unknown), nullptr);
    EXPECT_TRUE(selectBarometers(unknown).empty());
  }
  for (const std::string_view all : {"all", "ALL", "All"}) {
    const std::span<const Barometer> every = selectBarometers(all);
    EXPECT_EQ(every.data(), barometers().data());
    EXPECT_EQ(every.size(), barometers().size());
  }
  EXPECT_EQ(findBarometer("all"), nullptr);
}

// What the papers state: only Anderson & Smith (1995) depends on T; the
// uncertainties and calibration ranges beside each equation.
TEST(Barometers, TheirPapersStatements) {
  struct Statement {
    std::string_view code;
    bool dependsOnTemperature;
    double uncertainty;
    bool relative;
    double pressureMin, pressureMax;
    bool hasTemperatureRange;
    double temperatureMin, temperatureMax;
  };
  const Statement statements[] = {
      {"HZ86", false, 3.0, false, 2.0, 8.0, false, 0, 0},
      {"H87", false, 1.0, false, 2.0, 8.0, false, 0, 0},
      {"JR89", false, 0.5, false, 2.0, 8.0, true, 740, 780},
      {"S92", false, 0.6, false, 2.5, 13.0, true, 655, 700},
      {"AS95", true, 0.6, false, 2.0, 13.0, true, 675, 760},
      {"M16", false, 0.16, true, 0.8, 10.0, true, 650, 800},
  };
  for (const Statement& s : statements) {
    SCOPED_TRACE(s.code);
    const Barometer& b = barometer(s.code);
    EXPECT_EQ(b.dependsOnTemperature, s.dependsOnTemperature);
    EXPECT_EQ(b.uncertainty, s.uncertainty);
    EXPECT_EQ(b.relativeUncertainty, s.relative);
    EXPECT_EQ(b.pressureMin, s.pressureMin);
    EXPECT_EQ(b.pressureMax, s.pressureMax);
    EXPECT_EQ(b.hasTemperatureRange, s.hasTemperatureRange);
    if (s.hasTemperatureRange) {
      EXPECT_EQ(b.temperatureMin, s.temperatureMin);
      EXPECT_EQ(b.temperatureMax, s.temperatureMax);
    }
    EXPECT_FALSE(b.reference.empty());
  }
}

// The sheet of Anderson et al. (2008) gives the Schmidt (1992) pressure of
// each Catalina analysis. Its Al agrees with the engine's recalculation
// (the sheet's Na2O weight does not move Al) to 1e-5 Al for twelve rows,
// which the 4 printed decimals of P cover; for sc86-15 b1 the sheet's
// ferric-iron factor is 1.00008 times this recalculation's, Al 2e-4 higher:
// 0.0009 kbar. Hence 0.001 kbar.
TEST(BarometerPressure, SchmidtPressuresOfThePublishedSheet) {
  const Barometer& schmidt = barometer("S92");
  for (const auto& row : kCatalinaSheet) {
    SCOPED_TRACE(row.name);
    const auto e = evaluateAnalysis(row.wt, row.xab);
    EXPECT_NEAR(barometerPressure(schmidt, e.cations.cat[kAl], 700),
                row.schmidtPressure, 0.001);
  }
}

// The sheet's Anderson & Smith (1995) pressure at the temperature its
// iteration ends on: the barometer itself, at 613-898 degC. The same Al
// agreement as above; the 3 decimals of T add at most 2e-5 kbar.
TEST(BarometerPressure, AndersonSmithPressuresOfThePublishedSheet) {
  const Barometer& andersonSmith = barometer("AS95");
  for (const auto& row : kCatalinaSheet) {
    SCOPED_TRACE(row.name);
    const auto e = evaluateAnalysis(row.wt, row.xab);
    const double al = e.cations.cat[kAl];
    EXPECT_NEAR(barometerPressure(andersonSmith, al, row.iteratedEdRi),
                row.iteratedPressure, 0.001);
    EXPECT_EQ(barometerPressure(andersonSmith, al, row.iteratedEdRi),
              andersonSmithPressure(al, row.iteratedEdRi));
  }
}

// Each equation by hand, for published analyses: P from the sheet's own Al
// (read back from its Schmidt pressure, Al = (P + 3.01) / 4.76) with the
// coefficients as printed in each paper, computed with Python and rounded to
// 4 decimals:
//   HZ86 -3.92 + 5.03 Al; H87 -4.76 + 5.64 Al; JR89 -3.46 + 4.23 Al;
//   M16 0.5 + 0.331 Al + 0.995 Al^2.
// The engine's Al differs from the sheet's by 2e-4 at most (above), times
// a slope of at most 5.64: 0.0012 kbar.
TEST(BarometerPressure, EachEquationForPublishedAnalyses) {
  struct HandComputed {
    const char* name;
    double sheetAl;
    double hz86, h87, jr89, m16;  // [kbar]
  };
  const HandComputed cases[] = {
      {"sc86-15 b1 (rim)", 2.37851, 8.0439, 8.6548, 6.6011, 6.9163},
      {"sc86-15 e1 (rim)", 2.29966, 7.6473, 8.2101, 6.2676, 6.5232},
      {"sc86-16 l1a (rim)", 0.90429, 0.6286, 0.3402, 0.3651, 1.6130},
      {"sc86-17 i1 (rim)", 1.22565, 2.2450, 2.1527, 1.7245, 2.4004},
  };
  for (const HandComputed& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* row = std::find_if(
        std::begin(kCatalinaSheet), std::end(kCatalinaSheet),
        [&](const auto& r) { return std::string_view(r.name) == c.name; });
    ASSERT_NE(row, std::end(kCatalinaSheet));
    const double al = evaluateAnalysis(row->wt, row->xab).cations.cat[kAl];
    EXPECT_NEAR(al, c.sheetAl, 2e-4);
    // T is ignored by all four: any T gives the same P.
    for (const double celsius : {600.0, 800.0}) {
      EXPECT_NEAR(barometerPressure(barometer("HZ86"), al, celsius), c.hz86,
                  0.0012);
      EXPECT_NEAR(barometerPressure(barometer("H87"), al, celsius), c.h87,
                  0.0012);
      EXPECT_NEAR(barometerPressure(barometer("JR89"), al, celsius), c.jr89,
                  0.0012);
      EXPECT_NEAR(barometerPressure(barometer("M16"), al, celsius), c.m16,
                  0.0012);
    }
  }
}

// Thermobar's own test values (Unit_tests/test_amp.py, amphibole SiO2 40.57
// TiO2 2.45 Al2O3 12.82 FeOt 13.11 MnO 0.26 MgO 13.02 CaO 11.63 Na2O 2.20
// K2O 0.92 Cr2O3 0.01): Anderson & Smith (1995) at 1100 K, 4.199270205779337
// kbar, and Mutch et al. (2016), 6.251692054556109 kbar. Each takes its own
// Al: on 23 oxygens with all iron as FeO, 2.267247901487703; after Mutch's
// ferric-iron estimate, 2.24370179588602 (both recomputed with Python from
// Thermobar's molecular weights and normalisations, reproducing its two
// test values to 1e-14). Given the same Al, the equations agree.
TEST(BarometerPressure, AgreesWithThermobarForTheSameAluminium) {
  EXPECT_NEAR(
      barometerPressure(barometer("AS95"), 2.267247901487703, 1100 - 273.15),
      4.199270205779337, 1e-12);
  EXPECT_NEAR(barometerPressure(barometer("M16"), 2.24370179588602, 0),
              6.251692054556109, 1e-12);
}

// Anderson & Smith (1995) built their equation on Schmidt's (1992) at
// 675 degC: there the two curves meet, for any Al.
TEST(BarometerPressure, AndersonSmithIsSchmidtAt675) {
  for (const double al : {0.8, 1.5, 2.4}) {
    SCOPED_TRACE(al);
    EXPECT_NEAR(barometerPressure(barometer("AS95"), al, 675),
                barometerPressure(barometer("S92"), al, 675), 1e-12);
    // Above 675 degC the temperature term lowers P: at a higher T the
    // same Al means a lower pressure.
    EXPECT_LT(barometerPressure(barometer("AS95"), al, 760),
              barometerPressure(barometer("S92"), al, 760));
  }
}

TEST(BarometerPressure, NotANumberPassesOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Barometer& b : barometers()) {
    SCOPED_TRACE(b.code);
    EXPECT_TRUE(std::isnan(barometerPressure(b, nan, 700)));
  }
  EXPECT_TRUE(std::isnan(barometerPressure(barometer("AS95"), 2.0, nan)));
}

}  // namespace
