// How each thermometer and barometer looks. Every one differs in line
// pattern and marker as well as colour, so that the diagram reads when
// printed in black and white; the colours are Okabe & Ito's (2008), which
// people with the common colour-vision deficiencies tell apart.
#pragma once

#include <QColor>
#include <QList>
#include <cstddef>
#include <string>
#include <vector>

#include "plot/pt_diagram.h"

namespace plot {

enum class MarkerShape {
  circle,
  square,
  diamond,
  triangleUp,
  triangleDown,
  hexagon
};
// How a solution's marker is filled tells its thermometer.
enum class MarkerFill { solid, open, dotted };

struct ThermometerStyle {
  QColor colour;
  QList<qreal> dashes;  // in line widths; empty for a solid line
  MarkerFill fill;
};

struct BarometerStyle {
  QColor colour;
  QList<qreal> dashes;  // in line widths; empty for a solid line
  MarkerShape shape;
};

// Styles by position in the legend; past the last they repeat.
ThermometerStyle thermometerStyle(std::size_t index);
BarometerStyle barometerStyle(std::size_t index);
std::size_t distinctThermometerStyles();
std::size_t distinctBarometerStyles();

// The labels in legend order: the diagram's lists, then the labels only the
// samples use, in order of first appearance.
class LegendOrder {
 public:
  explicit LegendOrder(const PtDiagram& diagram);
  const std::vector<std::string>& thermometers() const { return thermometers_; }
  const std::vector<std::string>& barometers() const { return barometers_; }
  std::size_t thermometerIndex(const std::string& label) const;
  std::size_t barometerIndex(const std::string& label) const;

 private:
  std::vector<std::string> thermometers_;
  std::vector<std::string> barometers_;
};

}  // namespace plot
