#include "plot/plot_legend.h"

#include <QFontMetricsF>
#include <algorithm>
#include <set>

#include "plot/error_ellipse.h"
#include "plot/pt_diagram_content.h"

namespace plot {

namespace {

constexpr double kPadding = 5;       // inside the legend's frame
constexpr double kSwatchWidth = 24;  // the sample of a line or mark
constexpr double kSwatchGap = 5;     // between the sample and its words
constexpr double kHeadingGap = 3;    // above a heading that follows a row

// The barometer whose colour and shape a row's swatch takes.
BarometerStyle swatchStyle(const LegendRow& row) {
  return barometerStyle(row.barometers.empty() ? 0 : row.barometers.front());
}

bool isSwatchRow(LegendRow::Kind kind) {
  return kind != LegendRow::Kind::heading;
}

}  // namespace

std::vector<LegendRow> legendRows(const PtDiagram& diagram,
                                  const LegendOrder& order, PtView view) {
  using Kind = LegendRow::Kind;
  const bool lines = view == PtView::lines;
  std::set<std::size_t> thermometersWithLines, thermometersSolved;
  std::set<std::size_t> barometersShown;
  bool anyEllipse = false, anyBars = false, anyOutside = false,
       anyShare = false;
  std::size_t firstSolved = 0;
  bool solved = false;
  for (const Sample& sample : diagram.samples) {
    if (lines) {
      for (const ThermometerLine& line : sample.thermometers) {
        thermometersWithLines.insert(order.thermometerIndex(line.label));
      }
      for (const BarometerCurve& curve : sample.barometers) {
        barometersShown.insert(order.barometerIndex(curve.label));
      }
    }
    for (const SolvedPoint& solution : sample.solutions) {
      if (!isDrawn(solution)) continue;
      const std::size_t barometer = order.barometerIndex(solution.barometer);
      if (!solved || barometer < firstSolved) firstSolved = barometer;
      solved = true;
      thermometersSolved.insert(order.thermometerIndex(solution.thermometer));
      barometersShown.insert(barometer);
      anyOutside = anyOutside || solution.outsideCalibration;
      anyShare = anyShare || !validShareLabel(solution).empty();
      if (solution.spread) {
        const SpreadShape shape = spreadShape(*solution.spread);
        anyEllipse = anyEllipse || shape == SpreadShape::ellipse;
        anyBars = anyBars || shape == SpreadShape::percentileBars;
      }
    }
  }
  std::vector<std::size_t> calibrated;
  for (const Barometer& barometer : diagram.barometers) {
    if (!barometer.calibration) continue;
    const std::size_t index = order.barometerIndex(barometer.label);
    calibrated.push_back(index);
    barometersShown.insert(index);
  }

  std::vector<LegendRow> rows;
  if (!lines) {
    // Their names are in the key under the plot; say how many.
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
      LegendRow row{Kind::barometer, i,
                    QString::fromStdString(order.barometers()[i])};
      row.line = lines;
      rows.push_back(row);
    }
    if (!calibrated.empty()) {
      LegendRow row{Kind::calibration, 0, QStringLiteral("calibrated range")};
      row.barometers = calibrated;
      rows.push_back(row);
    }
  }
  if (!thermometersSolved.empty()) {
    // Swatches in the first solved barometer's colour and shape, as the
    // markers are drawn.
    rows.push_back({Kind::heading, 0, QStringLiteral("Solutions")});
    for (std::size_t i : thermometersSolved) {
      rows.push_back({Kind::solution, i,
                      QString::fromStdString(order.thermometers()[i]) +
                          QStringLiteral(" \u00d7 barometer")});
      rows.back().barometers = {firstSolved};
    }
    if (anyOutside) {
      rows.push_back({Kind::outside, 0, QStringLiteral("outside calibration")});
      rows.back().barometers = {firstSolved};
    }
    if (anyEllipse) {
      const double r = diagram.ellipseRadius;
      rows.push_back({Kind::ellipse, 0,
                      QStringLiteral("%1\u03c3 Monte Carlo ellipse")
                          .arg(QString::number(r, 'g', 3))});
      rows.back().barometers = {firstSolved};
      rows.push_back(
          {Kind::text, 0,
           QStringLiteral("(%1% of draws)")
               .arg(QString::number(100 * ellipseCoverage(r), 'f', 1))});
    }
    if (anyBars) {
      rows.push_back(
          {Kind::bars, 0, QStringLiteral("2.5\u201397.5% of draws")});
      rows.back().barometers = {firstSolved};
      rows.push_back({Kind::text, 0, QStringLiteral("(skewed or truncated)")});
    }
    if (anyShare) {
      rows.push_back({Kind::text, 0, QStringLiteral("62%: share of draws")});
      rows.push_back(
          {Kind::text, 0,
           QStringLiteral("solved (if < %1%)").arg(100 * kLeastValidShare)});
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
        if (row.line) {
          painter.setPen(barometerPen(style, widths_.barometer));
          painter.drawLine(swatchLine);
        }
        drawMarker(painter, middle, widths_.marker, style.shape,
                   MarkerFill::solid, style.colour);
        break;
      }
      case Kind::calibration: {
        // One part of the swatch per barometer, as its box is drawn.
        const double width = (kSwatchWidth - 4) /
                             std::max<std::size_t>(1, row.barometers.size());
        double x = left + 2;
        for (std::size_t b : row.barometers) {
          const BarometerStyle style = barometerStyle(b);
          painter.setPen(calibrationPen(style));
          painter.setBrush(calibrationFill(style));
          painter.drawRect(
              QRectF(x, rowRect.top() + 1.5, width - 1, rowHeight_ - 3));
          x += width;
        }
        break;
      }
      case Kind::solution: {
        const BarometerStyle style = swatchStyle(row);
        drawMarker(painter, middle, widths_.marker, style.shape,
                   thermometerStyle(row.style).fill, style.colour);
        break;
      }
      case Kind::outside:
        drawMarker(painter, middle, widths_.marker, swatchStyle(row).shape,
                   MarkerFill::solid, kOutsideCalibrationColour);
        break;
      case Kind::bars: {
        QPen pen(swatchStyle(row).colour, widths_.ellipse + 0.1);
        pen.setCosmetic(false);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const double h = rowHeight_ / 2 - 1, w = kSwatchWidth / 2 - 2;
        painter.drawLine(
            QLineF(middle.x() - w, middle.y(), middle.x() + w, middle.y()));
        painter.drawLine(
            QLineF(middle.x(), middle.y() - h, middle.x(), middle.y() + h));
        for (const double sign : {-1.0, 1.0}) {
          painter.drawLine(QLineF(middle.x() + sign * w, middle.y() - 2,
                                  middle.x() + sign * w, middle.y() + 2));
          painter.drawLine(QLineF(middle.x() - 2, middle.y() + sign * h,
                                  middle.x() + 2, middle.y() + sign * h));
        }
        break;
      }
      case Kind::ellipse: {
        QColor colour = swatchStyle(row).colour;
        QPen pen(colour, widths_.ellipse);
        pen.setCosmetic(false);
        painter.setPen(pen);
        colour.setAlpha(0x30);
        painter.setBrush(colour);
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
