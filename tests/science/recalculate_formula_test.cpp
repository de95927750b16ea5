// Oxide table, cations per 23 oxygens and the ferric-iron estimate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"

namespace {

using namespace thermometry;

OxideTable filledTable() {
  OxideTable table;
  initOxideTable(table);
  return table;
}

// wt% in slot order SiO2 ... K2O.
SampleRecord analysis(const std::array<double, 11>& wt, double xab = 0.65) {
  SampleRecord sample;
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = xab;
  return sample;
}

constexpr std::array<double, 11> kWorkedExample = {
    45.0, 1.5, 9.0, 0.0, 0.0, 14.0, 0.3, 13.0, 11.5, 1.5, 0.8};

TEST(OxideTable, HoldsTheElevenOxides) {
  OxideTable table;
  table.displayName[12] = "spare";
  table.molecularWeight[18] = 7;
  initOxideTable(table);
  EXPECT_EQ(table.displayName[kFeO], "  FeO");
  EXPECT_EQ(table.displayName[kAl2O3], "Al2O3");
  EXPECT_EQ(table.displayName[kSiO2], " SiO2");
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    EXPECT_EQ(table.displayName[slot].size(), 5u) << slot;
  }
  // One oxygen and two cations in Na2O and K2O; the reverse in SiO2, TiO2.
  EXPECT_EQ(table.oxygensPerUnit[kNa2O], 1);
  EXPECT_EQ(table.cationsPerUnit[kNa2O], 2);
  EXPECT_EQ(table.oxygensPerUnit[kK2O], 1);
  EXPECT_EQ(table.cationsPerUnit[kK2O], 2);
  EXPECT_EQ(table.oxygensPerUnit[kSiO2], 2);
  EXPECT_EQ(table.cationsPerUnit[kTiO2], 1);
  // The historical weights, not current atomic weights.
  EXPECT_EQ(table.molecularWeight[kTiO2], 79.9);
  EXPECT_EQ(table.molecularWeight[kFe2O3], 159.7);
  EXPECT_EQ(table.molecularWeight[kK2O], 94.2);
  EXPECT_EQ(table.molecularWeight[kNa2O], 61.98);
  // The spare slots are left as they were.
  EXPECT_EQ(table.displayName[12], "spare");
  EXPECT_EQ(table.molecularWeight[18], 7);
  const OxideTable again = [&] {
    OxideTable copy = table;
    initOxideTable(copy);
    return copy;
  }();
  EXPECT_EQ(again.molecularWeight, table.molecularWeight);
  EXPECT_EQ(again.displayName, table.displayName);
}

TEST(OxidesToCations, NormalisesToTheOxygenBasis) {
  const OxideTable table = filledTable();
  SlotArray<double> wt{};
  wt[kSiO2] = 60.09;  // one mole of SiO2: two oxygens
  wt[kMgO] = 40.32;   // one mole of MgO: one oxygen
  const CationSet cations = oxidesToCations(table, wt, 11, 23.0);
  EXPECT_DOUBLE_EQ(cations.cat[kSi], 23.0 / 3);
  EXPECT_DOUBLE_EQ(cations.cat[kMg], 23.0 / 3);
  EXPECT_DOUBLE_EQ(cations.total, 46.0 / 3);
  EXPECT_FALSE(cations.ferricEstimated);
}

// Worked example of the recalculation: cations to three decimals and the
// rewritten iron oxides to two.
TEST(RecalculateFormula, WorkedExample) {
  const OxideTable table = filledTable();
  SampleRecord sample = analysis(kWorkedExample);
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  const double expected[] = {6.657, 0.167, 1.570, 0.000, 0.496, 1.236,
                             0.038, 2.866, 1.823, 0.430, 0.151};
  for (OxideSlot slot = 1; slot <= 11; ++slot) {
    EXPECT_NEAR(cations.cat[slot], expected[slot - 1], 0.0005) << slot;
  }
  EXPECT_NEAR(cations.total, 15.4337, 0.00005);
  ASSERT_TRUE(cations.ferricEstimated);
  EXPECT_NEAR(cations.ferricFactor, 0.98921, 0.000005);
  EXPECT_NEAR(formula.wt[kFe2O3], 4.46, 0.005);
  EXPECT_NEAR(formula.wt[kFeO], 9.99, 0.005);
  // The analysis itself is left as read.
  EXPECT_EQ(sample.wt[kFe2O3], 0.0);
  EXPECT_EQ(sample.wt[kFeO], 14.0);
  EXPECT_EQ(formula.wt[kSiO2], 45.0);
}

// Published Catalina granite rim analysis sc86-15 e1 (Anderson et al. 2008
// example sheet): ferric-iron factor 0.991305, Si 6.01203, Fe3+ 0.39997,
// computed there with Na2O at 61.982 g/mol, hence the tolerance.
TEST(RecalculateFormula, AgreesWithPublishedCatalinaRecalculation) {
  const OxideTable table = filledTable();
  SampleRecord sample = analysis(
      {41.3, 3.17, 13.4, 0, 0, 11.2, 0.16, 13.7, 11.8, 2.77, 0.49}, 0.6);
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  EXPECT_NEAR(cations.ferricFactor, 0.991305, 2e-5);
  EXPECT_NEAR(cations.cat[kSi], 6.01203, 2e-4);
  EXPECT_NEAR(cations.cat[kFe3], 0.39997, 2e-4);
}

TEST(RecalculateFormula, GivenFerricIronKeepsTheNormalisersFormula) {
  const OxideTable table = filledTable();
  for (double fe2o3 : {0.0001, 0.5, 3.0}) {
    SCOPED_TRACE(fe2o3);
    std::array<double, 11> wt = kWorkedExample;
    wt[kFe2O3 - 1] = fe2o3;
    SampleRecord sample = analysis(wt);
    const Formula formula = recalculateFormula(table, sample.wt);
    const CationSet& cations = formula.cations;
    const CationSet plain = oxidesToCations(table, sample.wt, 11, 23.0);
    EXPECT_FALSE(cations.ferricEstimated);
    EXPECT_EQ(cations.cat, plain.cat);
    EXPECT_EQ(cations.total, plain.total);
    EXPECT_EQ(formula.wt[kFe2O3], fe2o3);
    EXPECT_EQ(formula.wt[kFeO], 14.0);
  }
}

TEST(RecalculateFormula, TinyFerricIronStillStartsTheEstimate) {
  // Below 0.0001 wt% the given Fe2O3 is scaled, then replaced; FeO alone
  // stands for the total iron.
  const OxideTable table = filledTable();
  std::array<double, 11> wt = kWorkedExample;
  wt[kFe2O3 - 1] = 0.00005;
  SampleRecord sample = analysis(wt);
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  ASSERT_TRUE(cations.ferricEstimated);
  EXPECT_EQ(cations.cat[kFe3], (1 - cations.ferricFactor) * 46);
  const double iron = cations.cat[kFe3] + cations.cat[kFe2];
  EXPECT_DOUBLE_EQ(formula.wt[kFeO], cations.cat[kFe2] / iron * 14.0);
}

TEST(RecalculateFormula, IronFreeAnalysisKeepsFactorOne) {
  const OxideTable table = filledTable();
  SampleRecord sample =
      analysis({50.0, 0.5, 8.0, 0, 0, 0, 0.1, 20.0, 12.0, 1.5, 0.5});
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  const CationSet plain = oxidesToCations(table, sample.wt, 11, 23.0);
  EXPECT_EQ(cations.ferricFactor, 1.0);
  EXPECT_EQ(cations.cat[kFe3], 0.0);
  EXPECT_EQ(cations.cat[kFe2], 0.0);
  EXPECT_EQ(cations.cat[kSi], plain.cat[kSi]);
  EXPECT_EQ(formula.wt[kFe2O3], 0.0);
  EXPECT_EQ(formula.wt[kFeO], 0.0);
}

TEST(RecalculateFormula, IronLimitBelowTheMinimumFactorGivesNegativeFe2) {
  // A cation-rich, iron-rich formula: the upper bound on the factor lies
  // below the iron limit, so the factor is the iron limit, all iron becomes
  // Fe3+ and Fe2+ is -Fe^2/46, not set to zero.
  const OxideTable table = filledTable();
  SampleRecord sample =
      analysis({38.0, 0.5, 8.0, 0, 0, 16.0, 0.3, 22.0, 12.0, 1.5, 0.5});
  const CationSet plain = oxidesToCations(table, sample.wt, 11, 23.0);
  const double iron = plain.cat[kFe2];
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  ASSERT_TRUE(cations.ferricEstimated);
  EXPECT_EQ(cations.ferricFactor, 1 - iron / 46);
  EXPECT_NEAR(cations.cat[kFe3], iron, 1e-12);
  EXPECT_NEAR(cations.cat[kFe2], -iron * iron / 46, 1e-12);
  EXPECT_LT(formula.wt[kFeO], 0);
  EXPECT_GT(formula.wt[kFe2O3], 1.111341 * 16.0);
}

TEST(RecalculateFormula, NegativeCalciumDoesNotBoundTheFactor) {
  // Ca at or below 0.01 does not give the factor 2/Ca: taken, a negative Ca
  // would make the factor negative.
  const OxideTable table = filledTable();
  SampleRecord sample =
      analysis({45.0, 1.5, 9.0, 0, 0, 14.0, 0.3, 13.0, -0.5, 1.5, 0.8});
  const double ironLimit =
      1 - oxidesToCations(table, sample.wt, 11, 23.0).cat[kFe2] / 46;
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  // Taken, 2/Ca would pull the factor down to the iron limit.
  EXPECT_GT(cations.ferricFactor, ironLimit);
}

TEST(RecalculateFormula, AllZeroAnalysisGivesNotANumber) {
  const OxideTable table = filledTable();
  SampleRecord sample = analysis({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Formula formula = recalculateFormula(table, sample.wt);
  const CationSet& cations = formula.cations;
  for (OxideSlot slot = 1; slot <= 11; ++slot) {
    EXPECT_TRUE(std::isnan(cations.cat[slot])) << slot;
  }
  EXPECT_TRUE(std::isnan(cations.ferricFactor));
  EXPECT_TRUE(std::isnan(cations.total));
}

}  // namespace
