// Progress line of tavrix-batch.
#include "cli/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "outputs/sample_observer.h"

namespace {

// Inputs below this size finish before a progress line would help [bytes].
constexpr off_t kLargeInput = 8 * 1024 * 1024;
// Reading the clock every sample would cost more than the sample itself.
constexpr long long kSamplesBetweenClockReadings = 4096;
constexpr auto kRefreshInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressMeter::ProgressMeter(std::FILE* terminal, std::string label)
    : terminal_(terminal),
      label_(std::move(label)),
      start_(Clock::now()),
      lastShown_(start_) {}

ProgressMeter::~ProgressMeter() {
  if (!shown_) return;
  // Clear the line so that messages and the prompt start clean.
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
}

void ProgressMeter::sampleEvaluated(const thermometry::EvaluatedSample&) {
  ++samples_;
  if (samples_ % kSamplesBetweenClockReadings != 0) return;
  const Clock::time_point now = Clock::now();
  if (now - lastShown_ < kRefreshInterval) return;
  lastShown_ = now;
  show();
}

void ProgressMeter::show() {
  const double seconds =
      std::chrono::duration<double>(lastShown_ - start_).count();
  const double rate = seconds > 0 ? samples_ / seconds : 0;
  std::fprintf(terminal_, "\r\033[K%s: %lld samples, %.0f samples/s",
               label_.c_str(), samples_, rate);
  std::fflush(terminal_);
  shown_ = true;
}

bool ProgressMeter::wanted(const std::string& inputPath,
                           bool reportOnStandardOutput) {
  if (!::isatty(STDERR_FILENO)) return false;
  if (reportOnStandardOutput && ::isatty(STDOUT_FILENO)) return false;
  struct stat status {};
  return ::stat(inputPath.c_str(), &status) == 0 &&
         status.st_size >= kLargeInput;
}
