#include "plot/pt_mapping.h"

namespace plot {

PtMapping::PtMapping(const PtAxes& axes, const QRectF& plotArea)
    : axes_(axes), plotArea_(plotArea) {}

QPointF PtMapping::toPage(double temperature, double pressure) const {
  const AxisScale& t = axes_.temperature;
  const AxisScale& p = axes_.pressure;
  return {plotArea_.left() +
              (temperature - t.min) / (t.max - t.min) * plotArea_.width(),
          plotArea_.bottom() -
              (pressure - p.min) / (p.max - p.min) * plotArea_.height()};
}

PtMapping PtMapping::transformed(const QTransform& transform) const {
  return PtMapping(axes_, transform.mapRect(plotArea_));
}

}  // namespace plot
