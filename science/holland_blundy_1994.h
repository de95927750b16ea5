// Coefficients of the hornblende-plagioclase thermometers of Holland &
// Blundy (1994, Contrib. Mineral. Petrol. 116, 433-447), in one place for
// the evaluator and the pressure-temperature solver.
//
//   ed-tr, reaction A, edenite + 4 quartz = tremolite + albite:
//     T [K] = (-76.95 + 0.79 P + Y(ab) + 39.4 XNa(A) + 22.4 XK(A)
//              + (41.5 - 2.89 P) XAl(M2))
//             / (-0.0650 - R ln(27 XVac(A) XSi(T1) X(ab)
//                              / (256 XNa(A) XAl(T1))))
//   ed-ri, reaction B, edenite + albite = richterite + anorthite:
//     T [K] = (78.44 + Y(ab-an) - 33.6 XNa(M4) - (66.8 - 2.92 P) XAl(M2)
//              + 78.5 XAl(T1) + 9.4 XNa(A))
//             / (0.0721 - R ln(27 XNa(M4) XSi(T1) X(an)
//                              / (64 XCa(M4) XAl(T1) X(ab))))
//
// P in kbar; the numerator terms in kJ/mol, the denominators in kJ/(mol K).
// The plagioclase non-ideality terms are functions of X(ab) alone:
//   Y(ab)    = 12 (1 - X(ab))^2 - 3 for X(ab) <= 0.5, 0 above;
//   Y(ab-an) = 12 (2 X(ab) - 1) + 3 for X(ab) <= 0.5, 3 above.
//
// A coefficient that enters a step evaluated in extended precision is a
// long double literal; one that enters a double step is the double nearest
// its decimal, not a long double rounded to double (the two can differ in
// the last bit). Coefficients used both ways carry both forms, made from
// one literal.
#pragma once

#include <string_view>

namespace thermometry::holland_blundy_1994 {

// The paper, as the barometers' references are written.
inline constexpr std::string_view kReference =
    "Holland & Blundy (1994), Contributions to Mineralogy and Petrology 116, "
    "433-447";

// The same decimal as an 80-bit extended and as a double value.
struct Coefficient {
  long double extended;
  double plain;
};

#define THERMOMETRY_COEFFICIENT(decimal) \
  Coefficient { decimal##L, decimal }

// Gas constant R [kJ/(mol K)], as the calibration used it.
inline constexpr long double kGasConstant = 0.0083143L;

// Temperatures are computed in kelvin and reported in degC by subtracting
// 273 (not 273.15), as the reports always have.
inline constexpr int kKelvinOffset = 273;

// ---- ed-tr (reaction A). Numerator terms [kJ/mol], their pressure
// coefficients [kJ/(mol kbar)], the denominator's constant [kJ/(mol K)].
inline constexpr Coefficient kEdTrConstant = THERMOMETRY_COEFFICIENT(-76.95);
inline constexpr Coefficient kEdTrPressure = THERMOMETRY_COEFFICIENT(0.79);
inline constexpr long double kEdTrAlM2 = 41.5L;
inline constexpr long double kEdTrAlM2Pressure = 2.89L;  // subtracted
inline constexpr long double kEdTrNaA = 39.4L;
inline constexpr long double kEdTrKA = 22.4L;
inline constexpr Coefficient kEdTrEntropy = THERMOMETRY_COEFFICIENT(-0.065);
// K(ed-tr) = 27 XVac(A) XSi(T1) X(ab) / (256 XNa(A) XAl(T1)).
inline constexpr int kEdTrKNumerator = 27;
inline constexpr int kEdTrKDenominator = 256;

// ---- ed-ri (reaction B), in the same units.
inline constexpr Coefficient kEdRiConstant = THERMOMETRY_COEFFICIENT(78.44);
inline constexpr long double kEdRiNaM4 = 33.6L;  // subtracted
inline constexpr long double kEdRiAlM2 = 66.8L;  // subtracted
inline constexpr long double kEdRiAlM2Pressure = 2.92L;
inline constexpr Coefficient kEdRiAlT1 = THERMOMETRY_COEFFICIENT(78.5);
inline constexpr long double kEdRiNaA = 9.4L;
inline constexpr Coefficient kEdRiEntropy = THERMOMETRY_COEFFICIENT(0.0721);
// K(ed-ri) = 27 XNa(M4) XSi(T1) X(an) / (64 XCa(M4) XAl(T1) X(ab)).
inline constexpr int kEdRiKNumerator = 27;
inline constexpr int kEdRiKDenominator = 64;

// ---- plagioclase non-ideality [kJ/mol]: the 12 of both Y terms, and the
// 3 that ed-tr's subtracts and ed-ri's adds.
inline constexpr int kPlagioclaseInteraction = 12;
inline constexpr int kPlagioclaseOffset = 3;
// At and below this X(ab) the Y terms depend on X(ab); above it they are
// constant (0 for ed-tr, 3 for ed-ri). Compared in double precision.
inline constexpr double kAlbiteBreak = 0.5;

// ---- uncertainty the paper states [degC]: both thermometers "perform well
// (+-40 degC) in the range 400-1000 degC and 1-15 kbar" (abstract). It does
// not say how many standard deviations; the Monte Carlo takes it as one.
inline constexpr double kStatedUncertaintyEdTr = 40.0;
inline constexpr double kStatedUncertaintyEdRi = 40.0;

#undef THERMOMETRY_COEFFICIENT

}  // namespace thermometry::holland_blundy_1994
