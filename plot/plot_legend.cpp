#include "plot/plot_legend.h"

#include <QFontMetricsF>
#include <algorithm>
#include <set>

#include "plot/error_ellipse.h"

namespace plot {

namespace {

constexpr double kPadding = 5;       // inside the legend's frame
constexpr double kSwatchWidth = 24;  // the sample of a line or mark
constexpr double kSwatchGap = 5;     // between the sample and its words
constexpr double kHeadingGap = 3;    // above a heading that follows a row

bool isSwatchRow(LegendRow::Kind kind) {
  return kind != LegendRow::Kind::heading;
}

}  // namespace

std::vector<LegendRow> legendRows(const PtDiagram& diagram,
                                  const LegendOrder& order) {
  using Kind = LegendRow::Kind;
  std::set<std::size_t> thermometersWithLines, thermometersSolved;
  std::set<std::size_t> barometersShown;
  bool anySpread = false;
  for (const Sample& sample : diagram.samples) {
    for (const ThermometerLine& line : sample.thermometers) {
      thermometersWithLines.insert(order.thermometerIndex(line.label));
    }
    for (const BarometerCurve& curve : sample.barometers) {
      barometersShown.insert(order.barometerIndex(curve.label));
    }
    for (const SolvedPoint& solution : sample.solutions) {
      thermometersSolved.insert(order.thermometerIndex(solution.thermometer));
      barometersShown.insert(order.barometerIndex(solution.barometer));
      anySpread = anySpread || solution.spread.has_value();
    }
  }
  bool anyCalibration = false;
  for (const Barometer& barometer : diagram.barometers) {
    if (!barometer.calibration) continue;
    anyCalibration = true;
    barometersShown.insert(order.barometerIndex(barometer.label));
  }

  std::vector<LegendRow> rows;
  if (diagram.samples.size() > kMostNamedSamples) {
    // Their names are left out of the plot; at least say how many.
    rows.push_back({Kind::heading, 0,
                    QStringLiteral("%1 samples").arg(diagram.samples.size())});
  }
  if (!thermometersWithLines.empty()) {
    rows.push_back({Kind::heading, 0, QStringLiteral("Thermometers")});
    for (std::size_t i : thermometersWithLines) {
      rows.push_back({Kind::thermometer, i,
                      QString::fromStdString(order.thermometers()[i])});
    }
  }
  if (!barometersShown.empty()) {
    rows.push_back({Kind::heading, 0, QStringLiteral("Barometers")});
    for (std::size_t i : barometersShown) {
      rows.push_back(
          {Kind::barometer, i, QString::fromStdString(order.barometers()[i])});
    }
    if (anyCalibration) {
      rows.push_back(
          {Kind::calibration, 0, QStringLiteral("calibrated range")});
    }
  }
  if (!thermometersSolved.empty()) {
    rows.push_back({Kind::heading, 0, QStringLiteral("Solutions")});
    for (std::size_t i : thermometersSolved) {
      rows.push_back({Kind::solution, i,
                      QString::fromStdString(order.thermometers()[i]) +
                          QStringLiteral(" \u00d7 barometer")});
    }
    if (anySpread) {
      const double r = diagram.ellipseRadius;
      rows.push_back({Kind::ellipse, 0,
                      QStringLiteral("%1\u03c3 Monte Carlo ellipse")
                          .arg(QString::number(r, 'g', 3))});
      rows.push_back(
          {Kind::text, 0,
           QStringLiteral("(%1% of draws)")
               .arg(QString::number(100 * ellipseCoverage(r), 'f', 1))});
    }
  }
  return rows;
}

Legend::Legend(std::vector<LegendRow> rows, const QPaintDevice* device,
               const LineWidths& widths)
    : rows_(std::move(rows)),
      font_(plotFont(device, kLegendFontSize)),
      headingFont_(plotFont(device, kLegendFontSize, true)),
      widths_(widths) {
  const QFontMetricsF metrics(font_, device);
  const QFontMetricsF headingMetrics(headingFont_, device);
  rowHeight_ = std::max(metrics.height() * 1.3, widths_.marker + 3);
  double textWidth = 0, height = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const LegendRow& row = rows_[i];
    if (isSwatchRow(row.kind)) {
      textWidth = std::max(textWidth, kSwatchWidth + kSwatchGap +
                                          metrics.horizontalAdvance(row.text));
    } else {
      textWidth =
          std::max(textWidth, headingMetrics.horizontalAdvance(row.text));
      if (i > 0) height += kHeadingGap;
    }
    height += rowHeight_;
  }
  size_ = rows_.empty()
              ? QSizeF(0, 0)
              : QSizeF(textWidth + 2 * kPadding, height + 2 * kPadding);
}

void Legend::draw(QPainter& painter, const QPointF& topLeft) const {
  using Kind = LegendRow::Kind;
  if (rows_.empty()) return;
  painter.save();
  QPen framePen(QColor(0x99, 0x99, 0x99), 0.5);
  framePen.setCosmetic(false);
  painter.setPen(framePen);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(topLeft, size_));

  double y = topLeft.y() + kPadding;
  const double left = topLeft.x() + kPadding;
  const double textLeft = left + kSwatchWidth + kSwatchGap;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const LegendRow& row = rows_[i];
    if (row.kind == Kind::heading && i > 0) y += kHeadingGap;
    const QRectF rowRect(left, y, size_.width() - 2 * kPadding, rowHeight_);
    const QPointF middle(left + kSwatchWidth / 2, rowRect.center().y());
    const QLineF swatchLine(left, middle.y(), left + kSwatchWidth, middle.y());
    painter.setBrush(Qt::NoBrush);
    switch (row.kind) {
      case Kind::heading:
      case Kind::text:
        break;
      case Kind::thermometer:
        painter.setPen(
            thermometerPen(thermometerStyle(row.style), widths_.thermometer));
        painter.drawLine(swatchLine);
        break;
      case Kind::barometer: {
        const BarometerStyle style = barometerStyle(row.style);
        painter.setPen(barometerPen(style, widths_.barometer));
        painter.drawLine(swatchLine);
        drawMarker(painter, middle, widths_.marker, style.shape,
                   MarkerFill::solid, style.colour);
        break;
      }
      case Kind::calibration: {
        // As the boxes are drawn, in a neutral grey.
        QPen edge(QColor(0x66, 0x66, 0x66), 0.7);
        edge.setCosmetic(false);
        edge.setDashPattern({5, 2.5});
        painter.setPen(edge);
        painter.setBrush(QColor(0x80, 0x80, 0x80, 0x18));
        painter.drawRect(QRectF(left + 2, rowRect.top() + 1.5, kSwatchWidth - 4,
                                rowHeight_ - 3));
        break;
      }
      case Kind::solution:
        drawMarker(painter, middle, widths_.marker, MarkerShape::circle,
                   thermometerStyle(row.style).fill, QColor(0x33, 0x33, 0x33));
        break;
      case Kind::ellipse: {
        QPen pen(QColor(0x33, 0x33, 0x33), widths_.ellipse);
        pen.setCosmetic(false);
        painter.setPen(pen);
        painter.setBrush(QColor(0x80, 0x80, 0x80, 0x30));
        painter.save();
        painter.translate(middle);
        painter.rotate(-25);
        painter.drawEllipse(QPointF(0, 0), kSwatchWidth / 2 - 1,
                            rowHeight_ / 2 - 1);
        painter.restore();
        painter.drawEllipse(middle, 1.2, 1.2);
        break;
      }
    }
    painter.setPen(Qt::black);
    painter.setFont(row.kind == Kind::heading ? headingFont_ : font_);
    const double x = row.kind == Kind::heading ? left : textLeft;
    painter.drawText(QRectF(x, rowRect.top(), rowRect.right() - x, rowHeight_),
                     Qt::AlignLeft | Qt::AlignVCenter, row.text);
    y += rowHeight_;
  }
  painter.restore();
}

}  // namespace plot
