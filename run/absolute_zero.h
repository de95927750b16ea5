// A temperature below absolute zero is no temperature: the thermometer's
// equilibrium constant lies where no pair of hornblende and plagioclase
// puts it (a plagioclase or another mineral taken for an amphibole, a
// column read into the wrong oxide). The report prints what the equations
// give, as always; a note beside it says that the number is not a
// temperature, in every output.
#pragma once

#include "base/notes.h"
#include "base/sample_record.h"
#include "science/evaluation.h"

namespace thermometry {

// True when a temperature shown is below absolute zero.
bool hasTemperatureBelowAbsoluteZero(const Evaluation& evaluation);

// Notes the lowest temperature shown below absolute zero, if any: on
// `notes` and in `sample.notes`.
void noteBelowAbsoluteZero(const Evaluation& evaluation, SampleRecord& sample,
                           NoteList& notes);

}  // namespace thermometry
