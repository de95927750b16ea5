// Thirteen rim analyses of hornblende from the Catalina granite (Santa
// Catalina Mountains, Arizona) with the results that the example sheet of
// Anderson et al. (2008, Reviews in Mineralogy and Geochemistry 69,
// 121-142) gives for them: the Schmidt (1992) pressure, and ed-ri iterated
// with the Anderson & Smith (1995) barometer. Oxides as published, total
// iron as FeO; X(ab) is the sheet's example input. The sheet's conventions
// differ from this program's: T [degC] = T [K] - 273.15, R = 0.0083144,
// Na2O at 61.982 g/mol.
#pragma once

#include <array>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/evaluation.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace testing_support {

struct CatalinaRow {
  const char* name;
  std::array<double, 11> wt;  // SiO2 ... K2O [wt%]
  double xab;
  double schmidtPressure;   // [kbar]
  double iteratedEdRi;      // [degC]
  double iteratedPressure;  // [kbar]
};

inline constexpr CatalinaRow kCatalinaSheet[] = {
    {"sc86-15 b1 (rim)",
     {40.7, 3.04, 14, 0, 0, 10.6, 0.13, 14.7, 11.9, 2.74, 0.46},
     0.8,
     8.3117,
     792.015,
     5.7235},
    {"sc86-15 c1 (rim)",
     {39.8, 2.72, 13.6, 0, 0, 11.4, 0.14, 14.2, 12, 2.67, 0.49},
     0.7,
     8.1765,
     835.92,
     4.2056},
    {"sc86-15 e1 (rim)",
     {41.3, 3.17, 13.4, 0, 0, 11.2, 0.16, 13.7, 11.8, 2.77, 0.49},
     0.6,
     7.9364,
     839.694,
     3.8855},
    {"sc86-15 f1 (rim)",
     {41.1, 2.71, 13.4, 0, 0, 13, 0.19, 13.4, 11.6, 2.76, 0.46},
     0.5,
     7.892,
     897.98,
     1.6109},
    {"sc86-15 g1 (rim)",
     {42.4, 2.75, 12.7, 0, 0, 10, 0.15, 15.1, 11.8, 2.39, 0.82},
     0.7,
     7.2585,
     798.22,
     4.6554},
    {"sc86-15 l1 (rim)",
     {42, 2.62, 13.1, 0, 0, 10.8, 0.2, 14.6, 11.7, 2.52, 0.73},
     0.8,
     7.5941,
     765.254,
     5.8331},
    {"sc86-16 f1 (rim)",
     {48.66, 0.64, 5.84, 0, 0, 14.31, 0.89, 14.39, 11.66, 1.24, 0.59},
     0.9,
     1.7437,
     612.686,
     1.8898},
    {"sc86-16 l1a (rim)",
     {48.59, 0.6, 5.2, 0, 0, 13.68, 0.87, 14.49, 11.06, 1.11, 0.56},
     0.8,
     1.2944,
     666.351,
     1.3385},
    {"sc86-16 l1b (rim)",
     {49.21, 0.81, 5.79, 0, 0, 14.24, 0.81, 14.23, 11.41, 1.29, 0.64},
     0.722,
     1.6808,
     715.94,
     1.3248},
    {"sc86-16 h1 (rim)",
     {48.8, 0.58, 5.32, 0, 0, 13.48, 0.85, 14.61, 11.64, 1.08, 0.53},
     0.715,
     1.359,
     695.746,
     1.2135},
    {"sc86-17 o1.1 (rim)",
     {48.88, 0.75, 5.69, 0, 0, 14.53, 0.81, 14.27, 12.01, 1.2, 0.68},
     0.768,
     1.6099,
     668.987,
     1.644},
    {"sc86-17 o1.2 (rim)",
     {47.27, 0.75, 6.07, 0, 0, 14.34, 0.73, 14.01, 11.76, 1.34, 0.69},
     0.748,
     2.0208,
     684.297,
     1.9542},
    {"sc86-17 i1 (rim)",
     {46.97, 1.29, 7.14, 0, 0, 14.76, 0.693, 13.54, 11.88, 1.53, 0.9},
     0.715,
     2.8241,
     735.725,
     2.1303},
};

struct EvaluatedAnalysis {
  thermometry::CationSet cations;
  thermometry::ThermometerResult result;
};

// The analysis through the whole engine: formula, limits, thermometers.
inline EvaluatedAnalysis evaluateAnalysis(const std::array<double, 11>& wt,
                                          double xab) {
  thermometry::OxideTable table;
  thermometry::initOxideTable(table);
  thermometry::SampleRecord sample;
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = xab;
  EvaluatedAnalysis evaluated;
  thermometry::Evaluation evaluation;
  thermometry::evaluateSample(table, sample, thermometry::EvaluationSettings{},
                              evaluation);
  evaluated.cations = evaluation.formula.cations;
  evaluated.result = evaluation.thermometers;
  return evaluated;
}

}  // namespace testing_support
