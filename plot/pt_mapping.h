// Where a temperature and a pressure fall on the page: temperature to the
// right on x, pressure upward on y, both linear.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "plot/axis_scale.h"

namespace plot {

class PtMapping {
 public:
  PtMapping() = default;
  // `plotArea`: the frame of the axes, in the painter's coordinates (y down).
  PtMapping(const PtAxes& axes, const QRectF& plotArea);

  QPointF toPage(double temperature, double pressure) const;
  QPointF toPage(const PtPoint& point) const {
    return toPage(point.temperature, point.pressure);
  }
  // The same mapping after the page is scaled and moved (no rotation), e.g.
  // into an image's pixels.
  PtMapping transformed(const QTransform& transform) const;

  const PtAxes& axes() const { return axes_; }
  const QRectF& plotArea() const { return plotArea_; }

 private:
  PtAxes axes_;
  QRectF plotArea_;
};

}  // namespace plot
