// Progress of a long run on a terminal: samples done and rate, on one line
// of standard error that is rewritten in place and cleared at the end.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "outputs/sample_observer.h"

class ProgressMeter final : public thermometry::SampleObserver {
 public:
  ProgressMeter(std::FILE* terminal, std::string label);
  ~ProgressMeter() override;
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  void sampleEvaluated(const thermometry::EvaluatedSample&) override;

  // Worth showing: standard error is a terminal that the report does not go
  // to, and the input is large enough to take a while.
  static bool wanted(const std::string& inputPath, bool reportOnStandardOutput);

 private:
  using Clock = std::chrono::steady_clock;
  void show();

  std::FILE* terminal_;
  std::string label_;
  long long samples_ = 0;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  bool shown_ = false;
};
