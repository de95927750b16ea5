// Whole runs of the text format from memory to memory, for the tests of
// the run and of what observes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "outputs/sample_observer.h"
#include "readers/text/text_source.h"
#include "run/run_batch.h"

namespace testing_support {

struct RunOutcome {
  std::string report;
  std::string error;  // message of the error that ended the run, if any
  std::vector<thermometry::Note> notes;
};

// The files of a run of text-format bytes into `report`.
inline thermometry::RunFiles textRunFiles(std::string_view input,
                                          thermometry::OutputFile report,
                                          thermometry::NoteList& notes) {
  thermometry::RunFiles files;
  files.source = std::make_unique<thermometry::TextSampleSource>(
      thermometry::inputFromBytes(input), notes);
  files.report = std::move(report);
  return files;
}

// One batch run from bytes to bytes.
inline RunOutcome runOnBytes(std::string_view input,
                             const thermometry::RunSettings& settings = {}) {
  RunOutcome outcome;
  thermometry::NoteList notes;
  thermometry::RunFiles files =
      textRunFiles(input, thermometry::outputToString(outcome.report), notes);
  try {
    thermometry::runBatch(files, settings, notes);
  } catch (const thermometry::InOutError& error) {
    outcome.error = error.what();
  }
  outcome.notes = notes.all();
  return outcome;
}

// The same, telling `observer` of each sample.
inline RunOutcome runOnBytes(std::string_view input,
                             thermometry::SampleObserver& observer) {
  thermometry::RunSettings settings;
  settings.observers.push_back(&observer);
  return runOnBytes(input, settings);
}

}  // namespace testing_support
