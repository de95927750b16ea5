// Plagioclase on 8 oxygens and its end-member fractions.
#include "science/plagioclase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "base/oxides.h"

namespace {

using namespace thermometry;

PlagioclaseAnalysis analysisOf(
    std::initializer_list<std::pair<PlagioclaseOxide, double>> oxides) {
  PlagioclaseAnalysis analysis{};
  for (const auto& [oxide, wt] : oxides) {
    analysis[static_cast<std::size_t>(oxide)] = wt;
  }
  return analysis;
}

double cation(const PlagioclaseComposition& c, PlagioclaseOxide oxide) {
  return c.cations[static_cast<std::size_t>(oxide)];
}

using enum PlagioclaseOxide;

// The end members from their ideal formulae, weighed with the oxide table's
// molecular weights: anorthite CaAl2Si2O8 = CaO + Al2O3 + 2 SiO2, albite
// NaAlSi3O8 = 1/2 Na2O + 1/2 Al2O3 + 3 SiO2, orthoclase KAlSi3O8 likewise;
// celsian BaAl2Si2O8 and the Sr feldspar SrAl2Si2O8 with BaO 153.33 and SrO
// 103.62; and CaFe(3+)2Si2O8, iron given as Fe2O3. Each must come back as
// its formula, 5 cations on 8 oxygens; without Ca, Na and K the fractions
// are not numbers.
TEST(PlagioclaseFromOxides, EndMembersComeBackAsTheirFormulae) {
  struct EndMember {
    const char* name;
    PlagioclaseAnalysis analysis;
    double si, al, ca, na, k;
    PlagioclaseOxide other = kSiO2;  // a further cation and its number
    double otherCations = 0;
  };
  const EndMember members[] = {
      {"anorthite",
       analysisOf({{kCaO, 56.08}, {kAl2O3, 101.94}, {kSiO2, 2 * 60.09}}), 2, 2,
       1, 0, 0},
      {"albite",
       analysisOf(
           {{kNa2O, 61.98 / 2}, {kAl2O3, 101.94 / 2}, {kSiO2, 3 * 60.09}}),
       3, 1, 0, 1, 0},
      {"orthoclase",
       analysisOf({{kK2O, 94.2 / 2}, {kAl2O3, 101.94 / 2}, {kSiO2, 3 * 60.09}}),
       3, 1, 0, 0, 1},
      {"celsian",
       analysisOf({{kBaO, 153.33}, {kAl2O3, 101.94}, {kSiO2, 2 * 60.09}}), 2, 2,
       0, 0, 0, kBaO, 1},
      {"Sr feldspar",
       analysisOf({{kSrO, 103.62}, {kAl2O3, 101.94}, {kSiO2, 2 * 60.09}}), 2, 2,
       0, 0, 0, kSrO, 1},
      {"ferric anorthite",
       analysisOf({{kCaO, 56.08}, {kFe2O3, 159.7}, {kSiO2, 2 * 60.09}}), 2, 0,
       1, 0, 0, kFe2O3, 2},
  };
  for (const EndMember& m : members) {
    SCOPED_TRACE(m.name);
    const PlagioclaseComposition c = plagioclaseFromOxides(m.analysis);
    EXPECT_NEAR(cation(c, kSiO2), m.si, 1e-12);
    EXPECT_NEAR(cation(c, kAl2O3), m.al, 1e-12);
    EXPECT_NEAR(cation(c, kCaO), m.ca, 1e-12);
    EXPECT_NEAR(cation(c, kNa2O), m.na, 1e-12);
    EXPECT_NEAR(cation(c, kK2O), m.k, 1e-12);
    if (m.otherCations != 0) {
      EXPECT_NEAR(cation(c, m.other), m.otherCations, 1e-12);
    }
    EXPECT_NEAR(c.cationSum, 5, 1e-12);
    if (m.ca + m.na + m.k == 0) {
      EXPECT_TRUE(std::isnan(c.xAn));
      continue;
    }
    EXPECT_NEAR(c.xAn, m.ca, 1e-12);
    EXPECT_NEAR(c.xAb, m.na, 1e-12);
    EXPECT_NEAR(c.xOr, m.k, 1e-12);
  }
}

// The plagioclase analyses that the Catalina benchmark of Thermobar
// (Wieser et al. 2022; Holland_Blundy_RiMG069_Benchmark.xlsx, sheet
// Thermobar_format) sets beside the first eight Catalina hornblendes, FeOt
// taken as FeO. Expected values computed independently with Python in
// exact rational arithmetic (fractions.Fraction) from the decimal wt% and
// the molecular weights 60.09, 101.94, 71.85, 40.32, 56.08, 61.98, 94.2:
// moles = wt / M, factor = 8 / sum(moles x oxygens), cations = moles x
// cations per oxide x factor; then rounded to 12 decimals.
TEST(PlagioclaseFromOxides, BenchmarkAnalyses) {
  struct Row {
    const char* name;
    double wt[7];  // SiO2 Al2O3 FeOt MgO CaO Na2O K2O
    double si, al, ca, na, sum, xan, xab, xor_;
  };
  const Row rows[] = {
      {"87S35a3",
       {46.8, 34.2, 0.77, 0.08, 17.1, 1.61, 0.05},
       2.142393903220,
       1.845725648002,
       0.838771721457,
       0.142909129722,
       5.007657911333,
       0.851889976426,
       0.145144205551,
       0.002965818023},
      {"87S35a11",
       {47.4, 33, 0.79, 0.09, 16.6, 2.04, 0.07},
       2.182304993722,
       1.791177458322,
       0.818916066788,
       0.182115914912,
       5.015220061008,
       0.814725416969,
       0.181183970777,
       0.004090612254},
      {"87S35a10",
       {48.2, 32.3, 0.58, 0.04, 16, 2.18, 0.06},
       2.224277564578,
       1.757243865292,
       0.791145067541,
       0.195064870816,
       4.996399156949,
       0.799344442367,
       0.197086510154,
       0.003569047478},
      {"87S35a13",
       {50.9, 31, 0.59, 0.07, 14.2, 3.38, 0.07},
       2.316862878930,
       1.663534504191,
       0.692572259811,
       0.298318287308,
       5.002561518881,
       0.696083612090,
       0.299830765729,
       0.004085622182},
      {"85S52b14",
       {46.9, 32.9, 0.7, 0.1, 17.1, 1.66, 0.11},
       2.172341223854,
       1.796547355818,
       0.848683014829,
       0.149088421586,
       5.007179427467,
       0.845073138475,
       0.148454273432,
       0.006472588094},
      {"85S52b9",
       {47.8, 33, 0.63, 0.09, 16.4, 2.06, 0.12},
       2.194366696375,
       1.786005603391,
       0.806713554186,
       0.183370367319,
       5.007829783469,
       0.809049995699,
       0.183901453150,
       0.007048551151},
      {"beside sc86-16 f1",
       {46.6, 33.4, 0.46, 0.07, 17.2, 1.7, 0.04},
       2.156696905745,
       1.822372846609,
       0.852954460190,
       0.152557213536,
       5.009576181440,
       0.846291202345,
       0.151365440590,
       0.002343357065},
      {"beside sc86-16 l1a",
       {47.1, 32.6, 0.68, 0.07, 16.7, 2, 0.04},
       2.185851898877,
       1.783630937176,
       0.830444276632,
       0.179974281963,
       5.013503935512,
       0.819959550140,
       0.177702027008,
       0.002338422852},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PlagioclaseComposition c =
        plagioclaseFromOxides(analysisOf({{kSiO2, r.wt[0]},
                                          {kAl2O3, r.wt[1]},
                                          {kFeO, r.wt[2]},
                                          {kMgO, r.wt[3]},
                                          {kCaO, r.wt[4]},
                                          {kNa2O, r.wt[5]},
                                          {kK2O, r.wt[6]}}));
    EXPECT_NEAR(cation(c, kSiO2), r.si, 1e-11);
    EXPECT_NEAR(cation(c, kAl2O3), r.al, 1e-11);
    EXPECT_NEAR(cation(c, kCaO), r.ca, 1e-11);
    EXPECT_NEAR(cation(c, kNa2O), r.na, 1e-11);
    EXPECT_NEAR(c.cationSum, r.sum, 1e-11);
    EXPECT_NEAR(c.xAn, r.xan, 1e-11);
    EXPECT_NEAR(c.xAb, r.xab, 1e-11);
    EXPECT_NEAR(c.xOr, r.xor_, 1e-11);
    EXPECT_NEAR(c.xAn + c.xAb + c.xOr, 1, 1e-15);
  }
}

// Sr, Ba, Ti, Mn and Fe change the formula but not the fractions, which
// are Ca, Na and K alone.
TEST(PlagioclaseFromOxides, MinorOxidesCountInTheFormulaOnly) {
  const PlagioclaseAnalysis plain = analysisOf(
      {{kSiO2, 55.0}, {kAl2O3, 28.0}, {kCaO, 10.5}, {kNa2O, 5.6}, {kK2O, 0.3}});
  PlagioclaseAnalysis minor = plain;
  minor[static_cast<std::size_t>(kSrO)] = 0.2;
  minor[static_cast<std::size_t>(kBaO)] = 0.1;
  minor[static_cast<std::size_t>(kTiO2)] = 0.05;
  minor[static_cast<std::size_t>(kMnO)] = 0.02;
  minor[static_cast<std::size_t>(kFe2O3)] = 0.4;
  const PlagioclaseComposition a = plagioclaseFromOxides(plain);
  const PlagioclaseComposition b = plagioclaseFromOxides(minor);
  EXPECT_NEAR(b.xAn, a.xAn, 1e-15);
  EXPECT_NEAR(b.xAb, a.xAb, 1e-15);
  EXPECT_NEAR(b.xOr, a.xOr, 1e-15);
  EXPECT_GT(b.cationSum, a.cationSum);
}

TEST(PlagioclaseFromOxides, AnEmptyAnalysisIsNotANumber) {
  const PlagioclaseComposition c = plagioclaseFromOxides(PlagioclaseAnalysis{});
  EXPECT_TRUE(std::isnan(c.cationSum));
  EXPECT_TRUE(std::isnan(c.xAn));
  EXPECT_TRUE(std::isnan(c.xAb));
}

TEST(PlagioclaseFromOxides, OxideNames) {
  const std::pair<PlagioclaseOxide, std::string_view> names[] = {
      {kSiO2, "SiO2"}, {kTiO2, "TiO2"}, {kAl2O3, "Al2O3"}, {kFe2O3, "Fe2O3"},
      {kFeO, "FeO"},   {kMnO, "MnO"},   {kMgO, "MgO"},     {kCaO, "CaO"},
      {kSrO, "SrO"},   {kBaO, "BaO"},   {kNa2O, "Na2O"},   {kK2O, "K2O"},
  };
  ASSERT_EQ(std::size(names), kPlagioclaseOxideCount);
  for (const auto& [oxide, name] : names) {
    EXPECT_EQ(plagioclaseOxideName(oxide), name);
  }
}

}  // namespace
