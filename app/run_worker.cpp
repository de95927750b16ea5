// The worker thread of a Run.
#include "app/run_worker.h"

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

class StopAtNextSample final : public thermometry::SampleObserver {
 public:
  explicit StopAtNextSample(std::stop_token stop) : stop_(std::move(stop)) {}
  void sampleEvaluated(const thermometry::EvaluatedSample&) override {
    if (stop_.stop_requested()) throw RunStopped{};
  }

 private:
  std::stop_token stop_;
};

RunOutcome work(std::stop_token stop, RunJob& job,
                const std::string& reportPath, const RunSteps& steps,
                const QFont& font, QThread* windowThread,
                const std::function<void()>& batchDone) {
  RunOutcome outcome;
  StopAtNextSample observer(stop);
  job.settings.observers.push_back(&observer);
  try {
    steps.runBatch(job);
  } catch (const RunStopped&) {
    outcome.end = RunOutcome::End::Stopped;
    return outcome;
  } catch (...) {
    outcome.end = RunOutcome::End::BatchFailed;
    outcome.failure = std::current_exception();
    return outcome;
  }
  try {
    outcome.notes = job.notes.all();
    batchDone();
    const std::unique_ptr<thermometry::ByteSource> source =
        steps.openReport(reportPath);
    outcome.report = readReportText(*source, font,
                                    [&stop] { return stop.stop_requested(); });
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
               progress = std::move(progress)](std::stop_token stop) {
        RunOutcome outcome = work(std::move(stop), *job, reportPath, steps,
                                  font, windowThread, progress.batchDone);
        progress.finished(std::move(outcome));
      }) {}

void RunWorker::requestStop() { thread_.request_stop(); }

RunWorker::~RunWorker() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavrix
