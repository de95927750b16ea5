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
    ellipse,      // ellipse swatch
    text,         // words only, indented
  };
  Kind kind = Kind::text;
  std::size_t style = 0;  // thermometer or barometer index
  QString text;
};

// Only what the diagram shows gets a row.
std::vector<LegendRow> legendRows(const PtDiagram& diagram,
                                  const LegendOrder& order);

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
