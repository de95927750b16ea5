#include "plot/plot_styles.h"

#include <algorithm>
#include <array>

namespace plot {

namespace {

const std::array<ThermometerStyle, 3> kThermometerStyles = {{
    {QColor(0x00, 0x00, 0x00), {}, MarkerFill::solid},
    {QColor(0x4d, 0x4d, 0x4d), {5, 2.5}, MarkerFill::open},
    {QColor(0x00, 0x00, 0x00), {1, 2}, MarkerFill::dotted},
}};

const std::array<BarometerStyle, 6> kBarometerStyles = {{
    {QColor(0x00, 0x72, 0xb2), {}, MarkerShape::circle},         // blue
    {QColor(0xd5, 0x5e, 0x00), {5, 2.5}, MarkerShape::square},   // vermilion
    {QColor(0x00, 0x9e, 0x73), {1.2, 2}, MarkerShape::diamond},  // green
    {QColor(0xcc, 0x79, 0xa7), {7, 2, 1.2, 2}, MarkerShape::triangleUp},
    {QColor(0xe6, 0x9f, 0x00), {11, 3}, MarkerShape::triangleDown},  // orange
    {QColor(0x56, 0xb4, 0xe9), {7, 2, 1.2, 2, 1.2, 2}, MarkerShape::hexagon},
}};

void addOnce(std::vector<std::string>& labels, const std::string& label) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
    labels.push_back(label);
  }
}

std::size_t indexOf(const std::vector<std::string>& labels,
                    const std::string& label) {
  return static_cast<std::size_t>(
      std::find(labels.begin(), labels.end(), label) - labels.begin());
}

}  // namespace

ThermometerStyle thermometerStyle(std::size_t index) {
  return kThermometerStyles[index % kThermometerStyles.size()];
}

BarometerStyle barometerStyle(std::size_t index) {
  return kBarometerStyles[index % kBarometerStyles.size()];
}

std::size_t distinctThermometerStyles() { return kThermometerStyles.size(); }
std::size_t distinctBarometerStyles() { return kBarometerStyles.size(); }

LegendOrder::LegendOrder(const PtDiagram& diagram) {
  for (const std::string& label : diagram.thermometers) {
    addOnce(thermometers_, label);
  }
  for (const Barometer& barometer : diagram.barometers) {
    addOnce(barometers_, barometer.label);
  }
  for (const Sample& sample : diagram.samples) {
    for (const ThermometerLine& line : sample.thermometers) {
      addOnce(thermometers_, line.label);
    }
    for (const BarometerCurve& curve : sample.barometers) {
      addOnce(barometers_, curve.label);
    }
    for (const SolvedPoint& solution : sample.solutions) {
      addOnce(thermometers_, solution.thermometer);
      addOnce(barometers_, solution.barometer);
    }
  }
}

std::size_t LegendOrder::thermometerIndex(const std::string& label) const {
  return indexOf(thermometers_, label);
}

std::size_t LegendOrder::barometerIndex(const std::string& label) const {
  return indexOf(barometers_, label);
}

}  // namespace plot
