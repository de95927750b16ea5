#include "plot/pt_diagram_content.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "plot/error_ellipse.h"

namespace plot {

namespace {

// Half-width of the central 95% of a normal distribution, in standard
// deviations.
constexpr double kNormal95 = 1.959964;

// Samples named in one caption before "and N more".
constexpr std::size_t kMostNamesInCaption = 6;
constexpr std::size_t kMostNumbersInCaption = 24;

bool isFinite(const ValueRange& r) {
  return std::isfinite(r.min) && std::isfinite(r.max);
}

// Whether the draws along one axis look normal enough for an ellipse.
bool looksNormal(const ValueRange& percentiles, double mean, double sd) {
  const double half = (percentiles.max - percentiles.min) / 2;
  if (!(half > 0) || !(sd > 0)) return false;
  const double middle = (percentiles.max + percentiles.min) / 2;
  return std::fabs(middle - mean) <= kMostAsymmetry * half &&
         std::fabs(half / (kNormal95 * sd) - 1) <= kMostWidthMismatch;
}

bool hasEllipse(const PtSpread& s) {
  return std::isfinite(s.meanPressure) && std::isfinite(s.meanTemperature) &&
         std::isfinite(s.sdPressure) && std::isfinite(s.sdTemperature) &&
         std::isfinite(s.correlation);
}

bool hasPercentiles(const PtSpread& s) {
  return s.pressurePercentiles && s.temperaturePercentiles &&
         isFinite(*s.pressurePercentiles) &&
         isFinite(*s.temperaturePercentiles);
}

std::string percentText(double share) {
  // Rounded down, so that 89.6% of draws never reads "90%".
  const int percent = static_cast<int>(std::floor(share * 100));
  return std::to_string(percent) + "%";
}

std::string listed(const std::vector<std::string>& items, std::size_t most) {
  std::string text;
  const std::size_t shown = items.size() > most ? most - 1 : items.size();
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  if (shown < items.size()) {
    text += " and " + std::to_string(items.size() - shown) + " more";
  }
  return text;
}

}  // namespace

PtView chosenView(const PtDiagram& diagram) {
  if (diagram.view != PtView::automatic) return diagram.view;
  return diagram.samples.size() <= kMostLinedSamples ? PtView::lines
                                                     : PtView::summary;
}

SpreadShape spreadShape(const PtSpread& spread) {
  const bool ellipse = hasEllipse(spread);
  if (!hasPercentiles(spread)) {
    return ellipse ? SpreadShape::ellipse : SpreadShape::none;
  }
  if (!ellipse || spread.validShare < kLeastValidShare ||
      !looksNormal(*spread.pressurePercentiles, spread.meanPressure,
                   spread.sdPressure) ||
      !looksNormal(*spread.temperaturePercentiles, spread.meanTemperature,
                   spread.sdTemperature)) {
    return SpreadShape::percentileBars;
  }
  return SpreadShape::ellipse;
}

SpreadExtent spreadExtent(const PtSpread& spread, double radius) {
  if (hasPercentiles(spread)) {
    return {*spread.pressurePercentiles, *spread.temperaturePercentiles};
  }
  const EllipseBounds bounds = ellipseBounds(spread, radius);
  return {bounds.pressure, bounds.temperature};
}

bool isDrawn(const SolvedPoint& solution) {
  return std::isfinite(solution.point.temperature) &&
         std::isfinite(solution.point.pressure) && solution.point.pressure >= 0;
}

std::string validShareLabel(const SolvedPoint& solution) {
  if (!solution.spread || !(solution.spread->validShare < kLeastValidShare)) {
    return {};
  }
  return percentText(solution.spread->validShare);
}

int sampleNumber(const PtDiagram& diagram, std::size_t index) {
  const int own = diagram.samples[index].number;
  return own > 0 ? own : static_cast<int>(index) + 1;
}

std::vector<std::string> diagramCaptions(const PtDiagram& diagram,
                                         PtView view) {
  // Pairs in order of first appearance.
  std::vector<std::pair<std::string, std::size_t>> below;
  std::vector<std::pair<std::string, std::vector<std::string>>> suppressed;
  for (std::size_t i = 0; i < diagram.samples.size(); ++i) {
    const Sample& sample = diagram.samples[i];
    for (const SolvedPoint& solution : sample.solutions) {
      if (!(solution.point.pressure < 0)) continue;
      const std::string pair =
          solution.thermometer + " \u00d7 " + solution.barometer;
      auto found = std::find_if(below.begin(), below.end(),
                                [&](const auto& p) { return p.first == pair; });
      if (found == below.end()) {
        below.emplace_back(pair, 1);
      } else {
        ++found->second;
      }
    }
    for (const std::string& label : sample.suppressedThermometers) {
      auto found =
          std::find_if(suppressed.begin(), suppressed.end(),
                       [&](const auto& p) { return p.first == label; });
      if (found == suppressed.end()) {
        suppressed.push_back({label, {}});
        found = suppressed.end() - 1;
      }
      found->second.push_back(view == PtView::summary
                                  ? std::to_string(sampleNumber(diagram, i))
                                  : sample.name);
    }
  }
  std::vector<std::string> captions;
  for (const auto& [pair, count] : below) {
    captions.push_back(std::to_string(count) + " " + pair +
                       (count == 1 ? " solution" : " solutions") +
                       " below 0 kbar not shown");
  }
  for (const auto& [label, samples] : suppressed) {
    captions.push_back(label + " suppressed, not drawn: " +
                       listed(samples, view == PtView::summary
                                           ? kMostNumbersInCaption
                                           : kMostNamesInCaption));
  }
  return captions;
}

}  // namespace plot
