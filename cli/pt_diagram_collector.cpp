// Each sample's part of the P-T diagram.
#include "cli/pt_diagram_collector.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/notes.h"
#include "base/oxides.h"
#include "run/run_batch.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo.h"

namespace {

using namespace thermometry;

// Temperatures at which a barometer's curve is drawn [degC]: wider than
// any hornblende-plagioclase temperature; the plot clips to its axes.
constexpr double kCurveFrom = 400.0;
constexpr double kCurveTo = 1200.0;
constexpr double kCurveStep = 10.0;

constexpr const char* kThermometerLabels[] = {"ed-tr", "ed-ri"};

plot::BarometerCurve curveFor(const Barometer& barometer, double aluminium) {
  plot::BarometerCurve curve;
  curve.label = std::string(barometer.name);
  // A barometer independent of T is a straight line: its ends suffice.
  const double step =
      barometer.dependsOnTemperature ? kCurveStep : kCurveTo - kCurveFrom;
  for (double t = kCurveFrom; t <= kCurveTo; t += step) {
    curve.points.push_back({barometerPressure(barometer, aluminium, t), t});
  }
  return curve;
}

}  // namespace

PtDiagramCollector::PtDiagramCollector(std::vector<const Barometer*> barometers)
    : barometers_(std::move(barometers)) {}

void PtDiagramCollector::sampleWritten(const BatchRun& run) {
  if (seen_++ >= kMaxSamples) return;
  const ThermometerResult& result = run.result;
  plot::Sample sample;
  sample.name = run.sample.name;
  const bool suppressed[] = {result.suppressEdTr, result.suppressEdRi};
  for (int t = 0; t < 2; ++t) {
    if (suppressed[t]) continue;
    const auto temperature = [&](double pressure) {
      return t == 0 ? temperatureEdTr(result, pressure)
                    : temperatureEdRi(result, pressure);
    };
    const double intercept = temperature(0);
    const double slope = (temperature(15) - intercept) / 15;
    if (!std::isfinite(intercept) || !std::isfinite(slope)) continue;
    sample.thermometers.push_back(
        plot::straightThermometerLine(kThermometerLabels[t], intercept, slope));
  }
  const double aluminium = run.cations.cat[kAl];
  for (std::size_t b = 0; b < barometers_.size(); ++b) {
    const Barometer* barometer = barometers_[b];
    if (std::isfinite(aluminium)) {
      sample.barometers.push_back(curveFor(*barometer, aluminium));
    }
    for (int t = 0; t < 2; ++t) {
      const PressureTemperature solution = solvePressureTemperature(
          *barometer, kThermometers[t], run.cations, result);
      if (!solution.found || solution.suppressed) continue;
      plot::SolvedPoint point;
      point.thermometer = kThermometerLabels[t];
      point.barometer = std::string(barometer->name);
      point.point = {solution.pressure, solution.temperature};
      // The Monte Carlo draws of the same pair, as an error ellipse.
      if (run.monteCarlo != nullptr && run.monteCarloResult != nullptr) {
        const SolutionSummary& spread =
            run.monteCarloResult->of(kThermometers[t]).withBarometer[b];
        if (spread.pressure.count > 1 && std::isfinite(spread.correlation)) {
          point.spread = plot::PtSpread{
              spread.pressure.mean, spread.temperature.mean, spread.pressure.sd,
              spread.temperature.sd, spread.correlation};
        }
      }
      sample.solutions.push_back(std::move(point));
    }
  }
  samples_.push_back(std::move(sample));
}

plot::PtDiagram PtDiagramCollector::diagram() const {
  plot::PtDiagram diagram;
  diagram.thermometers = {kThermometerLabels[0], kThermometerLabels[1]};
  for (const Barometer* barometer : barometers_) {
    plot::Barometer entry;
    entry.label = std::string(barometer->name);
    plot::Calibration calibration;
    calibration.pressure = {barometer->pressureMin, barometer->pressureMax};
    if (barometer->hasTemperatureRange) {
      calibration.temperature = plot::ValueRange{barometer->temperatureMin,
                                                 barometer->temperatureMax};
    }
    entry.calibration = calibration;
    diagram.barometers.push_back(std::move(entry));
  }
  diagram.samples = samples_;
  if (seen_ > kMaxSamples) {
    diagram.title = "The first " + std::to_string(kMaxSamples) + " of " +
                    groupedCount(static_cast<long>(seen_)) + " samples";
  }
  return diagram;
}
