// The P-T diagram of a run: each sample's thermometer lines, the chosen
// barometers' curves for its aluminium, and where they meet. Samples are
// collected as they are written, up to a bound, so that memory stays flat
// for any number of samples; the diagram says how many it leaves out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plot/pt_diagram.h"
#include "run/run_batch.h"
#include "science/barometers.h"

class PtDiagramCollector final : public thermometry::SampleObserver {
 public:
  // More samples than this make a diagram no one can read.
  static constexpr std::size_t kMaxSamples = 100;

  explicit PtDiagramCollector(
      std::vector<const thermometry::Barometer*> barometers,
      plot::PtView view = plot::PtView::automatic);

  void sampleEvaluated(const thermometry::EvaluatedSample& evaluated) override;

  // The diagram of the samples collected so far.
  plot::PtDiagram diagram() const;

 private:
  std::vector<const thermometry::Barometer*> barometers_;
  plot::PtView view_;
  std::vector<plot::Sample> samples_;
  std::size_t seen_ = 0;
};
