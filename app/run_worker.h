// The working half of a Run: the batch run over the two open files and the
// reading of the report into a document, on a thread of their own, so that
// the window stays painted while they work.
#pragma once

#include <QFont>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/report_text.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "run/run_batch.h"

class QThread;

namespace tavrix {

// How a Run's working half ended, handed back to the window's thread.
struct RunOutcome {
  enum class End {
    Shown,          // report read; its document belongs to the window's thread
    BatchFailed,    // the report file may be incomplete
    LoadingFailed,  // the report file is complete, it could not be read
    Stopped,        // the window closed during the run
  };
  End end = End::Shown;
  std::exception_ptr failure;
  std::int64_t samplesWritten = 0;       // blocks in the report (BatchFailed)
  std::vector<thermometry::Note> notes;  // the input's notes (Shown)
  std::unique_ptr<ReportText> report;    // Shown
};

// One input's run: its open files, what it computes, and the notes its
// source writes while it reads. Made on the window's thread, run on the
// worker's; it stays where it was made, so the source's notes stay put.
struct RunJob {
  thermometry::NoteList notes;
  thermometry::RunFiles files;
  thermometry::RunSettings settings;
};

// The batch run of a job: runBatch over its files.
void runJob(RunJob& job);

// The two steps of the working half that tests replace.
struct RunSteps {
  std::function<void(RunJob&)> runBatch;
  std::function<std::unique_ptr<thermometry::ByteSource>(const std::string&)>
      openReport;
};

// Told on the worker thread: `batchDone` once the report file is complete
// and is about to be read back, `finished` as the thread's last call.
struct RunProgress {
  std::function<void()> batchDone;
  std::function<void(RunOutcome)> finished;
};

// How far a Run has got, written by the worker, read by the window's
// thread for the caption.
struct RunCounts {
  std::atomic<std::int64_t> samples{0};          // samples written
  std::atomic<std::int64_t> reportBytes{-1};     // size, once complete
  std::atomic<std::int64_t> reportBytesRead{0};  // read back so far
};

class RunWorker {
 public:
  // Starts at once on a new thread; `job` has both files open. The report's
  // document is made with `font` and handed to `windowThread`.
  RunWorker(std::unique_ptr<RunJob> job, std::string reportPath, RunSteps steps,
            QFont font, QThread* windowThread, RunProgress progress);
  // Asks the run to stop at the next sample (the report keeps the samples
  // written so far) or the next piece of the report being read.
  void requestStop();
  const RunCounts& counts() const { return *counts_; }
  // Stops the run if it is still going and waits for its thread.
  ~RunWorker();

 private:
  std::shared_ptr<RunCounts> counts_ = std::make_shared<RunCounts>();
  std::jthread thread_;
};

}  // namespace tavrix
