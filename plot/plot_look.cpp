#include "plot/plot_look.h"

#include <QPaintDevice>
#include <QPolygonF>
#include <QStringList>
#include <cmath>
#include <numbers>

namespace plot {

namespace {

QPolygonF regularPolygon(const QPointF& centre, double radius, int corners,
                         double firstAngle) {
  QPolygonF polygon;
  for (int i = 0; i < corners; ++i) {
    const double angle = firstAngle + 2 * std::numbers::pi * i / corners;
    polygon << centre +
                   QPointF(radius * std::cos(angle), -radius * std::sin(angle));
  }
  return polygon;
}

QPen dashedPen(const QColor& colour, double width, const QList<qreal>& dashes) {
  QPen pen(colour, width);
  pen.setCosmetic(false);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  return pen;
}

}  // namespace

LineWidths lineWidths(bool crowded) {
  if (crowded) return {0.8, 0.6, 0.4, 4.0};
  return {1.4, 1.0, 0.6, 5.5};
}

QFont plotFont(const QPaintDevice* device, double size, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("FreeSans")});
  font.setStyleHint(QFont::SansSerif);
  // Points at the device's resolution give `size` units of the painter.
  font.setPointSizeF(size * 72.0 / device->logicalDpiY());
  font.setBold(bold);
  // The same shapes on screen, in SVG, PDF and a 300 dpi picture.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

QPen thermometerPen(const ThermometerStyle& style, double width) {
  return dashedPen(style.colour, width, style.dashes);
}

QPen barometerPen(const BarometerStyle& style, double width) {
  return dashedPen(style.colour, width, style.dashes);
}

QPen calibrationPen(const BarometerStyle& style) {
  QColor edge = style.colour;
  edge.setAlpha(0xc0);
  return dashedPen(edge, 0.7, style.dashes);
}

QColor calibrationFill(const BarometerStyle& style) {
  QColor fill = style.colour;
  fill.setAlpha(0x0c);
  return fill;
}

void drawMarker(QPainter& painter, const QPointF& centre, double size,
                MarkerShape shape, MarkerFill fill, const QColor& colour) {
  const double r = size / 2;
  painter.save();
  QPen outline(fill == MarkerFill::solid ? colour.darker(170) : colour,
               fill == MarkerFill::solid ? 0.5 : 0.9);
  outline.setCosmetic(false);
  outline.setJoinStyle(Qt::MiterJoin);
  painter.setPen(outline);
  painter.setBrush(fill == MarkerFill::solid ? QBrush(colour)
                                             : QBrush(Qt::white));
  switch (shape) {
    case MarkerShape::circle:
      painter.drawEllipse(centre, r, r);
      break;
    case MarkerShape::square:
      painter.drawRect(QRectF(centre.x() - r * 0.88, centre.y() - r * 0.88,
                              r * 1.76, r * 1.76));
      break;
    case MarkerShape::diamond:
      painter.drawPolygon(regularPolygon(centre, r * 1.2, 4, 0));
      break;
    case MarkerShape::triangleUp:
      painter.drawPolygon(regularPolygon(centre + QPointF(0, r * 0.15), r * 1.2,
                                         3, std::numbers::pi / 2));
      break;
    case MarkerShape::triangleDown:
      painter.drawPolygon(regularPolygon(centre - QPointF(0, r * 0.15), r * 1.2,
                                         3, -std::numbers::pi / 2));
      break;
    case MarkerShape::hexagon:
      painter.drawPolygon(regularPolygon(centre, r * 1.05, 6, 0));
      break;
  }
  if (fill == MarkerFill::dotted) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, r * 0.3, r * 0.3);
  }
  painter.restore();
}

}  // namespace plot
