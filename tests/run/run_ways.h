// A run on one thread or pipelined, into memory or into a device that fills
// up, with everything its caller can see afterwards: for tests that hold
// the two ways of writing a report to the same bytes, notes and failures.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/text/text_source.h"
#include "run/report_pipeline.h"
#include "run/run_batch.h"
#include "tests/support/test_support.h"

namespace run_testing {

// One sample a batch: a hand-over per sample; two a batch, two batches: the
// reader waits for the writer all the time; and the run's own.
inline const thermometry::PipelineShape kShapes[] = {
    {1, 2}, {2, 2}, {3, 4}, thermometry::PipelineShape{}};

// Bytes read from memory; counts its closings.
class CountedSource final : public thermometry::ByteSource {
 public:
  CountedSource(std::string_view bytes, int& closed)
      : bytes_(bytes), closed_(closed) {}
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size() - at_);
    bytes_.copy(reinterpret_cast<char*>(buffer), count, at_);
    at_ += count;
    return count;
  }
  void close() override { ++closed_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  int& closed_;
};

// Everything a run leaves that its caller may read.
struct Outcome {
  std::string report;
  std::string error;
  int osError = 0;
  std::string notes;
  int inputClosings = 0;
  int reportClosings = 0;  // of a FillingSink device
  bool reportOpen = false;
};

inline std::string notesText(const thermometry::NoteList& notes) {
  std::string text;
  for (const thermometry::Note& note : notes.all()) {
    text +=
        std::to_string(note.line) + " " + note.sample + ": " + note.text + "\n";
  }
  return text;
}

// Runs `input` on one thread (no shape) or pipelined, into memory or, with
// a capacity, into a device that fills up after that many bytes.
inline Outcome runOnce(const std::string& input,
                       const thermometry::PipelineShape* shape,
                       std::size_t capacity = 0, bool failOnClose = false) {
  using namespace thermometry;
  Outcome outcome;
  NoteList notes;
  RunFiles files;
  files.source = std::make_unique<TextSampleSource>(
      InputFile(std::make_unique<CountedSource>(input, outcome.inputClosings)),
      notes);
  if (capacity == 0) {
    files.report = outputToString(outcome.report);
  } else {
    files.report = OutputFile(std::make_unique<testing_support::FillingSink>(
        outcome.report, capacity, failOnClose, outcome.reportClosings));
  }
  try {
    if (shape != nullptr) {
      runBatchPipelined(files, RunSettings{}, notes, *shape);
    } else {
      runBatchOnOneThread(files, RunSettings{}, notes);
    }
  } catch (const InOutError& error) {
    outcome.error = error.what();
    outcome.osError = error.osError();
  }
  outcome.notes = notesText(notes);
  outcome.reportOpen = files.report.isOpen();
  return outcome;
}

inline void expectSameOutcome(const Outcome& pipelined,
                              const Outcome& oneThread) {
  EXPECT_EQ(pipelined.error, oneThread.error);
  EXPECT_EQ(pipelined.osError, oneThread.osError);
  EXPECT_EQ(pipelined.report, oneThread.report);
  EXPECT_EQ(pipelined.notes, oneThread.notes);
  EXPECT_EQ(pipelined.inputClosings, 1);
  EXPECT_EQ(pipelined.reportClosings, oneThread.reportClosings);
  EXPECT_FALSE(pipelined.reportOpen);
}

// `count` samples, each with X(ab) above 1 so that each adds a note (the
// fourth and later only to a count), and an unreadable number in sample
// `bad` (none when 0).
inline std::string noisyInput(int count, int bad) {
  std::string input(testing_support::kHeader);
  for (int i = 1; i <= count; ++i) {
    input += "s" + std::to_string(i) + "\n";
    input += i == bad ? "45.0 1.5 9.0 0.0 0.0 14,0 0.3 13.0 11.5 1.5 0.8 1.2\n"
                      : "45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 " +
                            std::to_string(1.0 + i / 1000.0) + "\n";
  }
  return input + "*\n";
}

}  // namespace run_testing
