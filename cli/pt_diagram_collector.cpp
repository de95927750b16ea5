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

PtDiagramCollector::PtDiagramCollector(std::vector<const Barometer*> barometers,
                                       plot::PtView view)
    : barometers_(std::move(barometers)), view_(view) {}

void PtDiagramCollector::sampleEvaluated(const EvaluatedSample& evaluated) {
  if (seen_++ >= kMaxSamples) return;
  const Evaluation& evaluation = evaluated.evaluation;
  const ThermometerResult& result = evaluation.thermometers;
  plot::Sample sample;
  sample.name = evaluated.sample.name;
  // The key numbers samples as the table's rows.
  sample.number = static_cast<int>(seen_);
  for (const Thermometer thermometer : kThermometers) {
    if (isSuppressed(result, thermometer)) {
      sample.suppressedThermometers.emplace_back(
          kThermometerLabels[indexOf(thermometer)]);
      continue;
    }
    const TemperatureLine line = temperatureLine(result, thermometer);
    const double intercept = static_cast<double>(line.intercept);
    const double slope = static_cast<double>(line.slope);
    if (!std::isfinite(intercept) || !std::isfinite(slope)) continue;
    sample.thermometers.push_back(plot::straightThermometerLine(
        std::string(kThermometerLabels[indexOf(thermometer)]), intercept,
        slope));
  }
  const double aluminium = evaluation.formula.cations.cat[kAl];
  for (std::size_t b = 0; b < barometers_.size(); ++b) {
    const Barometer* barometer = barometers_[b];
    if (std::isfinite(aluminium)) {
      sample.barometers.push_back(curveFor(*barometer, aluminium));
    }
    for (const Thermometer thermometer : kThermometers) {
      const PressureTemperature& solution = evaluation.solution(b, thermometer);
      if (!solution.found || solution.suppressed) continue;
      plot::SolvedPoint point;
      point.thermometer = kThermometerLabels[indexOf(thermometer)];
      point.barometer = std::string(barometer->name);
      point.point = {solution.pressure, solution.temperature};
      point.outsideCalibration =
          solution.outsidePressureRange || solution.outsideTemperatureRange;
      // The Monte Carlo draws of the same pair: the table's mean, sd,
      // correlation, percentiles and valid count.
      if (evaluated.uncertainty != nullptr) {
        const MonteCarloResult& draws = *evaluated.uncertainty;
        const SolutionSummary& spread = draws.of(thermometer).withBarometer[b];
        if (spread.pressure.count > 1) {
          point.spread = plot::PtSpread{
              spread.pressure.mean,
              spread.temperature.mean,
              spread.pressure.sd,
              spread.temperature.sd,
              spread.correlation,
              plot::ValueRange{spread.pressure.p2_5, spread.pressure.p97_5},
              plot::ValueRange{spread.temperature.p2_5,
                               spread.temperature.p97_5},
              static_cast<double>(spread.pressure.count) / draws.draws};
        }
      }
      sample.solutions.push_back(std::move(point));
    }
  }
  samples_.push_back(std::move(sample));
}

plot::PtDiagram PtDiagramCollector::diagram() const {
  plot::PtDiagram diagram;
  diagram.view = view_;
  diagram.thermometers = {std::string(kThermometerLabels[0]),
                          std::string(kThermometerLabels[1])};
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
