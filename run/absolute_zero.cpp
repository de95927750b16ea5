// Temperatures below absolute zero, found among those an output shows.
#include "run/absolute_zero.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "science/thermometers.h"

namespace thermometry {

namespace {

constexpr double kAbsoluteZero = -273.15;  // [degC]

const NoteKind kBelowAbsoluteZero{
    "below-absolute-zero", "samples with a temperature below absolute zero"};

// The lowest of the temperatures shown, with where it stands.
struct Lowest {
  double temperature = kAbsoluteZero;
  Thermometer thermometer = Thermometer::kEdTr;
  double pressure = 0.0;  // [kbar]
  bool found = false;

  void consider(double t, Thermometer by, double at) {
    if (!(t < temperature)) return;  // NaN is no temperature either way
    temperature = t;
    thermometer = by;
    pressure = at;
    found = true;
  }
};

std::string pressureText(double kbar) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", kbar);
  return text;
}

// The lowest temperature an output shows, when below absolute zero.
Lowest lowestShown(const Evaluation& evaluation,
                   const std::optional<double>& samplePressure) {
  const ThermometerResult& result = evaluation.thermometers;
  Lowest lowest;
  for (const Thermometer thermometer : kThermometers) {
    const bool edTr = thermometer == Thermometer::kEdTr;
    if (edTr ? result.suppressEdTr : result.suppressEdRi) continue;
    const auto& temperatures = edTr ? result.tEdTr : result.tEdRi;
    for (std::size_t at = 1; at <= 4; ++at) {
      lowest.consider(temperatures[at], thermometer, 5.0 * (at - 1));
    }
    const std::size_t index = edTr ? 0 : 1;
    if (evaluation.atSamplePressure) {
      lowest.consider((*evaluation.atSamplePressure)[index], thermometer,
                      samplePressure.value_or(0.0));
    }
  }
  return lowest;
}

}  // namespace

bool hasTemperatureBelowAbsoluteZero(const Evaluation& evaluation) {
  return lowestShown(evaluation, std::nullopt).found;
}

void noteBelowAbsoluteZero(const Evaluation& evaluation, SampleRecord& sample,
                           NoteList& notes) {
  const Lowest lowest = lowestShown(evaluation, sample.pressure);
  if (!lowest.found) return;
  char degrees[32];
  std::snprintf(degrees, sizeof degrees, "%.0f", lowest.temperature);
  std::string text =
      std::string(lowest.thermometer == Thermometer::kEdTr ? "ed-tr"
                                                           : "ed-ri") +
      " gives " + degrees + " degC at " + pressureText(lowest.pressure) +
      " kbar, below absolute zero: not a temperature (is it an amphibole "
      "with its plagioclase?)";
  if (!sample.notes.empty()) sample.notes += "; ";
  sample.notes += text;
  notes.addSampleNote(kBelowAbsoluteZero, sample.line, sample.name,
                      std::move(text));
}

}  // namespace thermometry
