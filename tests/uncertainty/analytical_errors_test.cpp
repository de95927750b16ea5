// One-sigma analytical errors: their text, defaults and overrides.
#include "uncertainty/analytical_errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/inout_error.h"
#include "base/oxides.h"

namespace {

using namespace thermometry;

TEST(AnalyticalErrors, ReadsRelativeAndAbsoluteErrors) {
  AnalyticalErrors errors = zeroAnalyticalErrors();
  parseAnalyticalErrors(" SiO2=0.5% , al2o3 = 0.02,Xab=0.01,XAN=1 %", errors);
  EXPECT_EQ(errors.sigma[kSiO2].value, 0.005);
  EXPECT_TRUE(errors.sigma[kSiO2].relative);
  EXPECT_EQ(errors.sigma[kAl2O3].value, 0.02);
  EXPECT_FALSE(errors.sigma[kAl2O3].relative);
  EXPECT_EQ(errors.sigma[kErrorXab].value, 0.01);
  EXPECT_FALSE(errors.sigma[kErrorXab].relative);
  EXPECT_EQ(errors.sigma[kErrorXan].value, 0.01);
  EXPECT_TRUE(errors.sigma[kErrorXan].relative);
  // Names not given keep theirs.
  EXPECT_EQ(errors.sigma[kNa2O].value, 0.0);
}

TEST(AnalyticalErrors, AbsoluteSigmaOfAValue) {
  EXPECT_EQ((Sigma{0.02, false}.of(45.0)), 0.02);
  EXPECT_DOUBLE_EQ((Sigma{0.01, true}.of(45.0)), 0.45);
  EXPECT_DOUBLE_EQ((Sigma{0.01, true}.of(-2.0)), 0.02);
}

TEST(AnalyticalErrors, RefusesWhatItCannotRead) {
  const struct {
    const char* text;
    const char* message;  // a part of the message
  } cases[] = {
      {"SiO3=1%", "unknown name 'SiO3'"},
      {"SiO2=1%,SiO2=2%", "SiO2 is given twice"},
      {"SiO2", "expected NAME=VALUE"},
      {"SiO2=", "'' is not a number"},
      {"SiO2=%", "'' is not a number"},
      {"SiO2=1,5", "expected NAME=VALUE"},
      {"SiO2=1.5.2", "'1.5.2' is not a number"},
      {"SiO2=0x10", "'0x10' is not a number"},
      {"SiO2=inf", "'inf' is not a number"},
      {"SiO2=nan", "'nan' is not a number"},
      {"SiO2=-1", "cannot be negative"},
      {"SiO2=1%%", "'1%' is not a number"},
      {"SiO2=1,", "empty item"},
      {"", "empty item"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AnalyticalErrors errors = defaultAnalyticalErrors();
    const AnalyticalErrors before = errors;
    try {
      parseAnalyticalErrors(c.text, errors);
      ADD_FAILURE() << "accepted";
    } catch (const InOutError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << error.what();
    }
    // A refused text changes nothing.
    EXPECT_EQ(formatAnalyticalErrors(errors), formatAnalyticalErrors(before));
  }
}

TEST(AnalyticalErrors, UnknownNameListsTheKnownOnes) {
  AnalyticalErrors errors;
  try {
    parseAnalyticalErrors("FeOt=2%", errors);
    FAIL();
  } catch (const InOutError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("(known: SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, "
                        "MgO, CaO, Na2O, K2O, Xab, Xan)"),
              std::string::npos)
        << error.what();
  }
}

TEST(AnalyticalErrors, DefaultsAreRelativeForOxidesAbsoluteForFractions) {
  const AnalyticalErrors errors = defaultAnalyticalErrors();
  EXPECT_EQ(formatAnalyticalErrors(errors),
            "SiO2=1%,TiO2=5%,Al2O3=2%,Cr2O3=10%,Fe2O3=5%,FeO=2%,MnO=10%,"
            "MgO=2%,CaO=2%,Na2O=5%,K2O=5%,Xab=0.01,Xan=0.01");
  // The text reads back as the same errors.
  AnalyticalErrors again = zeroAnalyticalErrors();
  parseAnalyticalErrors(formatAnalyticalErrors(errors), again);
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    EXPECT_DOUBLE_EQ(again.sigma[target].value, errors.sigma[target].value);
    EXPECT_EQ(again.sigma[target].relative, errors.sigma[target].relative);
  }
}

TEST(AnalyticalErrors, ASamplesOwnErrorsReplaceOnlyWhatTheyGive) {
  ErrorArray<std::optional<double>> own{};
  own[kNa2O] = 0.15;
  const AnalyticalErrors merged = withOwnErrors(defaultAnalyticalErrors(), own);
  EXPECT_EQ(merged.sigma[kNa2O].value, 0.15);
  EXPECT_FALSE(merged.sigma[kNa2O].relative);
  EXPECT_EQ(merged.sigma[kK2O].value, 0.05);
  EXPECT_TRUE(merged.sigma[kK2O].relative);
}

TEST(AnalyticalErrors, Names) {
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    EXPECT_EQ(findErrorTarget(errorTargetName(target)), target);
  }
  EXPECT_EQ(findErrorTarget("k2o"), kK2O);
  EXPECT_EQ(findErrorTarget("Xor"), 0);
  EXPECT_EQ(errorTargetName(0), "");
}

}  // namespace
