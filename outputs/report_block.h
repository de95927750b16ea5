// The report: its title and one evaluated sample's block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/report_title.h"  // kReportTitle, for the writers
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "science/evaluation.h"

namespace thermometry {

// Appends one evaluated sample's block to `out`: name, oxide rows of the
// first `count` slots (the formula's wt% and cations), X(ab), warnings and
// temperatures.
void writeSampleReport(std::string& out, const OxideTable& table,
                       const SampleRecord& sample, const Evaluation& evaluation,
                       int count = kOxideCount);
// Room that writeSampleBlock needs for this sample's block.
std::size_t sampleBlockBound(const SampleRecord& sample,
                             const Evaluation& evaluation,
                             int count = kOxideCount);
// The same block written at `at`, which has room for sampleBlockBound
// bytes; returns its end.
char* writeSampleBlock(char* at, const OxideTable& table,
                       const SampleRecord& sample, const Evaluation& evaluation,
                       int count = kOxideCount);
// One empty line, then the sample's block, written in place in the
// report's buffer.
void writeReportBlock(OutputFile& output, const OxideTable& table,
                      const SampleRecord& sample, const Evaluation& evaluation);

}  // namespace thermometry
