// Values that no amphibole analysis or plagioclase can have, found in an
// analysis as read, whichever reader read it.
#pragma once

#include "base/notes.h"
#include "base/sample_record.h"

namespace thermometry {

// Values that no amphibole analysis or plagioclase can have, found in a
// sample as read: bits of SampleProblem. Also sets `oxideTotal`.
enum SampleProblem : unsigned {
  kXabAboveOne = 1u << 0,
  kXabBelowZero = 1u << 1,
  kTotalLow = 1u << 2,
  kTotalHigh = 1u << 3,
  kNegativeOxide = 1u << 4,
  kNotFinite = 1u << 5,
  kNotAmphibole = 1u << 6,  // a composition no amphibole has
  kFe2O3Trace = 1u << 7,    // Fe2O3 too small to be measured ferric iron
};
unsigned checkSample(SampleRecord& sample);
// Tells the problems found as notes on the sample at `sample.line`, and
// keeps their texts in `sample.notes`.
void noteSampleProblems(unsigned problems, SampleRecord& sample,
                        NoteList& notes);

}  // namespace thermometry
