// Coefficients of the temperature-dependent Al-in-hornblende barometer of
// Anderson & Smith (1995, American Mineralogist 80, 549-559), for its
// pressure and for its intersection with a thermometer:
//
//   P [kbar] = 4.76 Al - 3.01 - ((T - 675) / 85) (0.530 Al
//                                                 + 0.005294 (T - 675)),
//
// Al the total aluminium per formula unit, T in degC. At 675 degC it is the
// calibration of Schmidt (1992); the temperature term follows the
// experiments of Johnson & Rutherford (1989) at 760 degC. All steps are
// evaluated in extended precision.
#pragma once

namespace thermometry::anderson_smith_1995 {

inline constexpr long double kAluminium = 4.76L;      // [kbar per Al]
inline constexpr long double kConstant = 3.01L;       // [kbar], subtracted
inline constexpr long double kReferenceT = 675.0L;    // [degC]
inline constexpr int kTemperatureScale = 85;          // [degC]
inline constexpr long double kAluminiumT = 0.530L;    // [kbar per Al]
inline constexpr long double kQuadratic = 0.005294L;  // [kbar per degC]

}  // namespace thermometry::anderson_smith_1995
