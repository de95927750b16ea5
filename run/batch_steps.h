// The steps of a batch run shared by its two ways of writing the report:
// every sample on the calling thread (run_batch.cpp), or formatted and
// written on a second thread (report_pipeline.cpp).
#pragma once

#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "run/run_batch.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace thermometry {

// The title, the oxide table and a clean state for a new input.
void startReport(BatchRun& run);
// Reads the next sample into run.sample, with its notes, draws its
// uncertainty when asked and counts it; false at the end of the input. The
// caller evaluates it (evaluateSample).
bool readNextSample(BatchRun& run);
// One empty line, then the sample's block, written in place in the output
// buffer.
void writeBlock(OutputFile& output, const OxideTable& table,
                const SampleRecord& sample, const CationSet& cations,
                const ThermometerResult& result);

}  // namespace thermometry
