// What a run hands to its outputs for each sample: the analysis as read,
// everything evaluated from it, and its Monte Carlo uncertainty when the run
// draws one. Outputs only format it.
#pragma once

#include <cstdint>

#include "base/sample_record.h"
#include "science/evaluation.h"

namespace thermometry {

struct MonteCarloResult;

struct EvaluatedSample {
  const SampleRecord& sample;
  const Evaluation& evaluation;
  const MonteCarloResult* uncertainty = nullptr;  // when the run draws
  std::uint64_t index = 0;  // the sample's position in the run, from 0
};

// Told of each sample once its report block is written (the table, the
// diagram, progress).
class SampleObserver {
 public:
  virtual ~SampleObserver() = default;
  virtual void sampleEvaluated(const EvaluatedSample& evaluated) = 0;
};

}  // namespace thermometry
