// Headings of real exports and of the peer library's convention, and what
// each means.
#include "readers/tables/heading.h"

#include <gtest/gtest.h>

#include <string_view>

#include "base/oxides.h"

namespace {

using namespace tables;
using K = HeadingKind;
using I = IronBasis;

struct Case {
  const char* heading;
  HeadingKind kind;
  int index = 0;
  IronBasis iron = I::asGiven;
  bool isError = false;
};

TEST(ClassifyHeading, AmphiboleOxidesWithUnitsSuffixesAndTotalIron) {
  const Case cases[] = {
      {"SiO2", K::amphiboleOxide, thermometry::kSiO2},
      {"sio2", K::amphiboleOxide, thermometry::kSiO2},
      {" SiO2 (wt%) ", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2 wt%", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2 wt.%", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2 (wt.%)", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2 [wt%]", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2%", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2_Amp", K::amphiboleOxide, thermometry::kSiO2},
      {"SiO2_amp", K::amphiboleOxide, thermometry::kSiO2},
      {"TiO2_Hbl", K::amphiboleOxide, thermometry::kTiO2},
      {"Al2O3", K::amphiboleOxide, thermometry::kAl2O3},
      {"Cr2O3_Amp", K::amphiboleOxide, thermometry::kCr2O3},
      {"Fe2O3", K::amphiboleOxide, thermometry::kFe2O3},
      {"FeO", K::amphiboleOxide, thermometry::kFeO},
      {"MnO", K::amphiboleOxide, thermometry::kMnO},
      {"MGO", K::amphiboleOxide, thermometry::kMgO},
      {"CaO", K::amphiboleOxide, thermometry::kCaO},
      {"Na2O\xC2\xA0(wt%)", K::amphiboleOxide, thermometry::kNa2O},
      {"K2O_Amp", K::amphiboleOxide, thermometry::kK2O},
      {"FeOt", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeOT", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeO*", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeO(t)", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeOtot", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeOt_Amp", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"FeO* (wt%)", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO},
      {"Fe2O3t", K::amphiboleOxide, thermometry::kFe2O3, I::totalAsFe2O3},
      {"Fe2O3*", K::amphiboleOxide, thermometry::kFe2O3, I::totalAsFe2O3},
      {"Fe2O3T_Hbl", K::amphiboleOxide, thermometry::kFe2O3, I::totalAsFe2O3},
      {"SiO2_err", K::amphiboleOxide, thermometry::kSiO2, I::asGiven, true},
      {"SiO2_Amp_err", K::amphiboleOxide, thermometry::kSiO2, I::asGiven, true},
      {"SiO2_err_Amp", K::amphiboleOxide, thermometry::kSiO2, I::asGiven, true},
      {"FeOt_Amp_Err", K::amphiboleOxide, thermometry::kFeO, I::totalAsFeO,
       true},
      {"MgO sd", K::amphiboleOxide, thermometry::kMgO, I::asGiven, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const HeadingMeaning meaning = classifyHeading(c.heading);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.index, c.index);
    EXPECT_EQ(meaning.iron, c.iron);
    EXPECT_EQ(meaning.isError, c.isError);
  }
}

TEST(ClassifyHeading, PlagioclaseNamesPressure) {
  const Case cases[] = {
      {"XAb", K::plagioclaseFraction, kXab},
      {"X(ab)", K::plagioclaseFraction, kXab},
      {"Xab", K::plagioclaseFraction, kXab},
      {"X An", K::plagioclaseFraction, kXan},
      {"X(an)", K::plagioclaseFraction, kXan},
      {"XAn", K::plagioclaseFraction, kXan},
      {"XOr", K::plagioclaseFraction, kXor},
      {"X(or)", K::plagioclaseFraction, kXor},
      {"An_Plag", K::plagioclaseFraction, kXan},
      {"XAb_err", K::plagioclaseFraction, kXab, I::asGiven, true},
      {"XAn_err", K::plagioclaseFraction, kXan, I::asGiven, true},
      {"SiO2_Plag", K::plagioclaseOxide, kPlagSiO2},
      {"Al2O3_Pl", K::plagioclaseOxide, kPlagAl2O3},
      {"FeOt_Plag", K::plagioclaseOxide, kPlagFeO, I::totalAsFeO},
      {"CaO_Plag", K::plagioclaseOxide, kPlagCaO},
      {"Na2O_Plag", K::plagioclaseOxide, kPlagNa2O},
      {"K2O_Plag", K::plagioclaseOxide, kPlagK2O},
      {"MgO_Plag", K::plagioclaseOxide, kPlagMgO},
      {"TiO2_Plag", K::plagioclaseOxide, kPlagTiO2},
      {"MnO_Plag", K::plagioclaseOxide, kPlagMnO},
      {"BaO_Plag", K::plagioclaseOxide, kPlagBaO},
      {"SrO_Plag", K::plagioclaseOxide, kPlagSrO},
      {"CaO_Plag_err", K::plagioclaseOxide, kPlagCaO, I::asGiven, true},
      {"Sample", K::analysisName},
      {"Sample_ID", K::analysisName},
      {"Sample ID", K::analysisName},
      {"Sample_ID_Amp", K::analysisName},
      {"Name", K::analysisName},
      {"Label", K::analysisName},
      {"Comment", K::analysisName},
      {"Point", K::analysisName},
      {"Sample_Amp", K::analysisName},
      {"Sample_Plag", K::plagioclaseName},
      {"Total", K::amphiboleTotal},
      {"Total_Amp", K::amphiboleTotal},
      {"Sum", K::amphiboleTotal},
      {"P_kbar", K::pressure},
      {"P (kbar)", K::pressure},
      {"P_MPa", K::pressure},
      {"P_GPa", K::pressure},
      {"P_kbar_err", K::pressure, 0, I::asGiven, true},
      {"Mineral", K::mineral},
      {"Phase", K::mineral},
      {"Min", K::mineral},
      {" MINERAL ", K::mineral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const HeadingMeaning meaning = classifyHeading(c.heading);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.index, c.index);
    EXPECT_EQ(meaning.iron, c.iron);
    EXPECT_EQ(meaning.isError, c.isError);
  }
}

TEST(ClassifyHeading, PressureUnitsConvertToKbarInOneRounding) {
  struct UnitCase {
    const char* heading;
    double value;
    double kbar;
  };
  const UnitCase cases[] = {
      {"P_kbar", 5.0, 5.0},          {"P (kbar)", 0.3, 0.3},
      {"P_MPa", 250.0, 2.5},         {"P_MPa", 30.0, 0.3},
      {"P_GPa", 0.25, 2.5},          {"P_GPa", 1.5, 15.0},
      {"Pressure_bar", 3000.0, 3.0},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.heading);
    const HeadingMeaning meaning = classifyHeading(c.heading);
    ASSERT_EQ(meaning.kind, K::pressure);
    EXPECT_EQ(pressureInKbar(c.value, meaning.pressureUnit), c.kbar);
  }
}

TEST(ClassifyHeading, IgnoredColumnsSayWhy) {
  struct IgnoredCase {
    const char* heading;
    const char* reasonPart;
  };
  const IgnoredCase cases[] = {
      {"SiO2_Liq", "melt"},
      {"CaO_Cpx", "clinopyroxene"},
      {"MgO_Opx", "orthopyroxene"},
      {"FeOt_Ol", "olivine"},
      {"Al2O3_Sp", "spinel"},
      {"K2O_Bt", "biotite"},
      {"Na2O_Kspar", "alkali feldspar"},
      {"MnO_Gt", "garnet"},
      {"Sample_Liq", "melt"},
      {"Total_Plag", "total"},
      {"F", "halogen"},
      {"Cl", "halogen"},
      {"H2O", "volatile"},
      {"OH", "volatile"},
      {"BaO", "does not use"},
      {"SrO_Amp", "does not use"},
      {"NiO", "does not use"},
      {"ZnO", "does not use"},
      {"P2O5", "does not use"},
      {"V2O3", "does not use"},
      {"Cr2O3_Plag", "does not use"},
      {"T_K", "temperature"},
      {"P", "without its unit"},
      {"An", "fraction or a percentage"},
      {"An (mol%)", "mole percent"},
      {"Rb (ppm)", "ppm"},
      {"Mg#", "unknown"},
      {"Date", "unknown"},
      {"Sample_err", "error column"},
      {"", "no heading"},
      {"  ", "no heading"},
  };
  for (const IgnoredCase& c : cases) {
    SCOPED_TRACE(c.heading);
    const HeadingMeaning meaning = classifyHeading(c.heading);
    EXPECT_EQ(meaning.kind, K::ignored);
    EXPECT_NE(meaning.reason.find(c.reasonPart), std::string_view::npos)
        << meaning.reason;
  }
}

TEST(ClassifyHeading, NamePriorityAndPhase) {
  EXPECT_LT(classifyHeading("Sample").namePriority,
            classifyHeading("Comment").namePriority);
  EXPECT_LT(classifyHeading("Comment").namePriority,
            classifyHeading("Point").namePriority);
  EXPECT_TRUE(classifyHeading("SiO2_Amp").phaseNamed);
  EXPECT_FALSE(classifyHeading("SiO2").phaseNamed);
}

TEST(ClassifyHeading, QuantityNamesForNotes) {
  EXPECT_EQ(quantityName(classifyHeading("SiO2_Amp")), "SiO2");
  EXPECT_EQ(quantityName(classifyHeading("FeO*")), "FeOt");
  EXPECT_EQ(quantityName(classifyHeading("CaO_Plag")), "CaO of plagioclase");
  EXPECT_EQ(quantityName(classifyHeading("X(ab)")), "X(ab)");
  EXPECT_EQ(quantityName(classifyHeading("SiO2_err")),
            "the 1-sigma error of SiO2");
}

TEST(IsHeaderRow, NeedsThreeAmphiboleOxides) {
  TableRow row;
  for (const char* cell :
       {"Sample", "SiO2", "Al2O3_Plag", "FeOt", "SiO2_err"}) {
    row.addCell(cell);
  }
  EXPECT_EQ(countAmphiboleOxideHeadings(row), 2);
  EXPECT_FALSE(isHeaderRow(row));
  row.addCell("MgO (wt%)");
  EXPECT_TRUE(isHeaderRow(row));
}

}  // namespace
