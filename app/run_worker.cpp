// The worker thread of a Run.
#include "app/run_worker.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "files/byte_files.h"
#include "run/run_batch.h"

namespace tavrix {

namespace {

// Raised from the sample observer to end a run the user closed; runBatch
// closes both files on its way out.
struct RunStopped {};

// Counts the samples written, for the caption, and ends the run at the
// next sample once the window has closed.
class CountAndStop final : public thermometry::SampleObserver {
 public:
  CountAndStop(std::stop_token stop, RunCounts& counts)
      : stop_(std::move(stop)), counts_(counts) {}
  void sampleEvaluated(const thermometry::EvaluatedSample&) override {
    counts_.samples.fetch_add(1, std::memory_order_relaxed);
    if (stop_.stop_requested()) throw RunStopped{};
  }

 private:
  std::stop_token stop_;
  RunCounts& counts_;
};

RunOutcome work(std::stop_token stop, RunJob& job,
                const std::string& reportPath, const RunSteps& steps,
                const QFont& font, QThread* windowThread,
                const std::function<void()>& batchDone, RunCounts& counts) {
  RunOutcome outcome;
  CountAndStop observer(stop, counts);
  job.settings.observers.push_back(&observer);
  try {
    steps.runBatch(job);
  } catch (const RunStopped&) {
    outcome.end = RunOutcome::End::Stopped;
    return outcome;
  } catch (...) {
    outcome.end = RunOutcome::End::BatchFailed;
    outcome.failure = std::current_exception();
    outcome.samplesWritten = counts.samples.load();
    return outcome;
  }
  try {
    outcome.notes = job.notes.all();
    batchDone();
    counts.reportBytes =
        QFileInfo(QFile::decodeName(reportPath.c_str())).size();
    const std::unique_ptr<thermometry::ByteSource> source =
        steps.openReport(reportPath);
    outcome.report = readReportText(
        *source, font, [&stop] { return stop.stop_requested(); },
        [&counts](std::size_t bytes) {
          counts.reportBytesRead.fetch_add(static_cast<std::int64_t>(bytes),
                                           std::memory_order_relaxed);
        });
    source->close();
  } catch (...) {
    outcome.end = RunOutcome::End::LoadingFailed;
    outcome.failure = std::current_exception();
    outcome.report.reset();
    return outcome;
  }
  if (!outcome.report) {
    outcome.end = RunOutcome::End::Stopped;
    return outcome;
  }
  // Made here, used there: only its own thread may hand it over.
  outcome.report->document->moveToThread(windowThread);
  return outcome;
}

}  // namespace

void runJob(RunJob& job) {
  thermometry::runBatch(job.files, job.settings, job.notes);
}

RunWorker::RunWorker(std::unique_ptr<RunJob> job, std::string reportPath,
                     RunSteps steps, QFont font, QThread* windowThread,
                     RunProgress progress)
    : thread_([job = std::move(job), reportPath = std::move(reportPath),
               steps = std::move(steps), font = std::move(font), windowThread,
               progress = std::move(progress),
               counts = counts_](std::stop_token stop) {
        RunOutcome outcome =
            work(std::move(stop), *job, reportPath, steps, font, windowThread,
                 progress.batchDone, *counts);
        progress.finished(std::move(outcome));
      }) {}

void RunWorker::requestStop() { thread_.request_stop(); }

RunWorker::~RunWorker() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavrix
