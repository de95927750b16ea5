// The text format read sample by sample: the header once, then each sample
// with its checks.
#include "readers/text/text_source.h"

#include <utility>

#include "readers/common/sample_checks.h"

namespace thermometry {

TextSampleSource::TextSampleSource(InputFile input, NoteList& notes)
    : input_(std::move(input)), notes_(notes) {
  initOxideTable(oxideTable_);
}

bool TextSampleSource::nextSample(SampleRecord& sample) {
  if (!headerRead_) {
    columns_ = readColumnMap(input_, oxideTable_, &headings_);
    checkColumnMap(columns_, headings_, notes_, uses_);
    headerRead_ = true;
  }
  if (readSample(input_, columns_, sample, &headings_)) return false;
  if (const unsigned problems = checkSample(sample); problems != 0) {
    // A line is counted only when a note needs it.
    sample.line = input_.markedLine();
    noteSampleProblems(problems, sample, notes_);
  }
  return true;
}

}  // namespace thermometry
