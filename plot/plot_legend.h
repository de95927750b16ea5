// The legend beside the plot: which line, colour, pattern and marker is
// which thermometer and barometer, what the shading and the ellipses mean.
#pragma once

#include <QFont>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <vector>

#include "plot/plot_look.h"
#include "plot/plot_styles.h"
#include "plot/pt_diagram.h"

namespace plot {

struct LegendRow {
  enum class Kind {
    heading,
    thermometer,  // line swatch
    barometer,    // line swatch with the barometer's marker
    calibration,  // shaded box
    solution,     // marker filled as the thermometer says
    outside,      // a grey marker: outside the barometer's calibration
    ellipse,      // ellipse swatch
    bars,         // percentile bars
    text,         // words only, indented
  };
  Kind kind = Kind::text;
  std::size_t style = 0;  // thermometer or barometer index
  QString text;
  // Barometer rows: the line beside the marker (not in the summary view,
  // which draws no curves). Calibration rows: the barometers whose boxes
  // are drawn, one part of the swatch each in its colour.
  bool line = true;
  std::vector<std::size_t> barometers{};
};

// Only what the diagram shows gets a row, in the colours it is drawn in.
std::vector<LegendRow> legendRows(const PtDiagram& diagram,
                                  const LegendOrder& order, PtView view);

class Legend {
 public:
  Legend(std::vector<LegendRow> rows, const QPaintDevice* device,
         const LineWidths& widths);
  QSizeF size() const { return size_; }
  void draw(QPainter& painter, const QPointF& topLeft) const;

 private:
  std::vector<LegendRow> rows_;
  QFont font_;
  QFont headingFont_;
  LineWidths widths_;
  double rowHeight_ = 0;
  QSizeF size_;
};

}  // namespace plot
