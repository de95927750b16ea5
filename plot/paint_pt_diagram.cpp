#include "plot/paint_pt_diagram.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "plot/clip_polyline.h"
#include "plot/error_ellipse.h"
#include "plot/plot_legend.h"
#include "plot/plot_look.h"
#include "plot/plot_styles.h"

namespace plot {

namespace {

constexpr double kOuterMargin = 8;  // between the page's edge and any ink
constexpr double kLegendGap = 12;   // between the frame and the legend
constexpr double kMajorTick = 4;    // tick lengths, inward
constexpr double kMinorTick = 2;
constexpr int kEllipsePoints = 120;
constexpr std::size_t kMostFilledEllipses = 6;

const QColor kGridColour(0xe0, 0xe0, 0xe0);
const QColor kTextColour(0x1a, 0x1a, 0x1a);

struct Ticks {
  std::vector<double> major;
  std::vector<double> minor;
};

Ticks ticksOf(const AxisScale& scale) {
  Ticks ticks;
  if (!(scale.step > 0) || !(scale.max > scale.min)) return ticks;
  const int divisions = std::max(1, scale.minorDivisions);
  const double minorStep = scale.step / divisions;
  const double first = std::ceil(scale.min / minorStep - 1e-9);
  const double last = std::floor(scale.max / minorStep + 1e-9);
  if (!(last - first < 1000)) return ticks;
  for (double k = first; k <= last; ++k) {
    const bool major = std::fmod(std::fabs(k), divisions) == 0;
    (major ? ticks.major : ticks.minor).push_back(k * minorStep);
  }
  return ticks;
}

// "650", "2.5", "−2": as many decimals as the step needs, a true minus.
QString tickLabel(double value, double step) {
  const int decimals =
      step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  if (std::fabs(value) < step * 1e-6) value = 0;
  QString text = QString::number(value, 'f', decimals);
  if (text.startsWith(QLatin1Char('-'))) text[0] = QChar(0x2212);
  return text;
}

QPolygonF toPage(const std::vector<PtPoint>& points, const PtMapping& map) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const PtPoint& p : points) polygon << map.toPage(p);
  return polygon;
}

void drawClippedPolyline(QPainter& painter, const QPolygonF& line,
                         const QRectF& frame) {
  for (const QPolygonF& part : clipPolyline(line, frame)) {
    painter.drawPolyline(part);
  }
}

bool isUsable(const PtSpread& s) {
  return std::isfinite(s.meanPressure) && std::isfinite(s.meanTemperature) &&
         std::isfinite(s.sdPressure) && std::isfinite(s.sdTemperature) &&
         std::isfinite(s.correlation);
}

class DiagramPainter {
 public:
  DiagramPainter(QPainter& painter, const PtDiagram& diagram)
      : painter_(painter),
        diagram_(diagram),
        order_(diagram),
        crowded_(diagram.samples.size() > kMostNamedSamples),
        widths_(lineWidths(crowded_)),
        tickFont_(plotFont(painter.device(), kTickFontSize)),
        axisFont_(plotFont(painter.device(), kAxisTitleFontSize)),
        titleFont_(plotFont(painter.device(), kTitleFontSize, true)),
        nameFont_(plotFont(painter.device(), kSampleNameFontSize)) {}

  PtMapping paint(const QRectF& page) {
    const QPaintDevice* device = painter_.device();
    const Legend legend(legendRows(diagram_, order_), device, widths_);
    const PtAxes axes = chooseAxes(diagram_);
    temperatureTicks_ = ticksOf(axes.temperature);
    pressureTicks_ = ticksOf(axes.pressure);
    map_ = PtMapping(axes, plotArea(page, legend, axes));
    frame_ = map_.plotArea();

    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.fillRect(page, Qt::white);
    drawGrid();
    drawCalibrations();
    drawEllipses();
    drawBarometerCurves();
    drawThermometerLines();
    drawMarkers();
    if (diagram_.samples.empty()) drawNothingToShow();
    if (!crowded_) drawSampleNames();
    drawFrameAndTicks();
    drawAxisTitles(page);
    legend.draw(painter_, QPointF(frame_.right() + kLegendGap, frame_.top()));
    drawTitle(page);
    painter_.restore();
    return map_;
  }

 private:
  QRectF plotArea(const QRectF& page, const Legend& legend,
                  const PtAxes& axes) const {
    const QPaintDevice* device = painter_.device();
    const QFontMetricsF tick(tickFont_, device), axis(axisFont_, device),
        title(titleFont_, device);
    double pressureLabels = 0;
    for (double p : pressureTicks_.major) {
      pressureLabels =
          std::max(pressureLabels,
                   tick.horizontalAdvance(tickLabel(p, axes.pressure.step)));
    }
    // Half the last temperature label reaches past the frame.
    double lastLabel = 0;
    if (!temperatureTicks_.major.empty()) {
      lastLabel = tick.horizontalAdvance(tickLabel(
                      temperatureTicks_.major.back(), axes.temperature.step)) /
                  2;
    }
    const double left =
        page.left() + kOuterMargin + axis.height() + 6 + pressureLabels + 4;
    const double top = page.top() + kOuterMargin +
                       (diagram_.title.empty() ? 2 : title.height() + 6);
    const double bottom =
        page.bottom() - kOuterMargin - axis.height() - 4 - tick.height() - 3;
    double right = page.right() - kOuterMargin;
    if (legend.size().width() > 0) {
      right -= legend.size().width() + kLegendGap;
    } else {
      right -= lastLabel;
    }
    return QRectF(QPointF(left, top), QPointF(std::max(right, left + 1),
                                              std::max(bottom, top + 1)));
  }

  void drawGrid() {
    QPen pen(kGridColour, 0.4);
    pen.setCosmetic(false);
    painter_.setPen(pen);
    for (double t : temperatureTicks_.major) {
      const double x = map_.toPage(t, 0).x();
      if (x > frame_.left() + 0.5 && x < frame_.right() - 0.5) {
        painter_.drawLine(QLineF(x, frame_.top(), x, frame_.bottom()));
      }
    }
    for (double p : pressureTicks_.major) {
      const double y = map_.toPage(0, p).y();
      if (y > frame_.top() + 0.5 && y < frame_.bottom() - 0.5) {
        painter_.drawLine(QLineF(frame_.left(), y, frame_.right(), y));
      }
    }
  }

  void drawCalibrations() {
    for (const Barometer& barometer : diagram_.barometers) {
      if (!barometer.calibration) continue;
      const Calibration& c = *barometer.calibration;
      const AxisScale& t = map_.axes().temperature;
      const ValueRange temperature =
          c.temperature.value_or(ValueRange{t.min, t.max});
      const QRectF box = QRectF(map_.toPage(temperature.min, c.pressure.max),
                                map_.toPage(temperature.max, c.pressure.min))
                             .normalized()
                             .intersected(frame_);
      if (box.isEmpty()) continue;
      const BarometerStyle style =
          barometerStyle(order_.barometerIndex(barometer.label));
      // Faint: several boxes overlap, and the data go on top.
      QColor fill = style.colour;
      fill.setAlpha(0x0c);
      QColor edge = style.colour;
      edge.setAlpha(0xc0);
      QPen pen = barometerPen(style, 0.7);
      pen.setColor(edge);
      painter_.setPen(pen);
      painter_.setBrush(fill);
      painter_.drawRect(box);
    }
    painter_.setBrush(Qt::NoBrush);
  }

  void drawBarometerCurves() {
    for (const Sample& sample : diagram_.samples) {
      for (const BarometerCurve& curve : sample.barometers) {
        const BarometerStyle style =
            barometerStyle(order_.barometerIndex(curve.label));
        painter_.setPen(barometerPen(style, widths_.barometer));
        drawClippedPolyline(painter_, toPage(curve.points, map_), frame_);
      }
    }
  }

  void drawThermometerLines() {
    for (const Sample& sample : diagram_.samples) {
      for (const ThermometerLine& line : sample.thermometers) {
        const ThermometerStyle style =
            thermometerStyle(order_.thermometerIndex(line.label));
        painter_.setPen(thermometerPen(style, widths_.thermometer));
        drawClippedPolyline(painter_, toPage(line.points, map_), frame_);
      }
    }
  }

  void drawEllipses() {
    QPainterPath frame;
    frame.addRect(frame_);
    // Pale fills only while few: many overlapping fills hide the lines.
    std::size_t count = 0;
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        count += solution.spread.has_value();
      }
    }
    const bool filled = count <= kMostFilledEllipses;
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        if (!solution.spread || !isUsable(*solution.spread)) continue;
        QPainterPath ellipse;
        ellipse.addPolygon(
            toPage(ellipsePoints(*solution.spread, diagram_.ellipseRadius,
                                 kEllipsePoints),
                   map_));
        ellipse.closeSubpath();
        const BarometerStyle style =
            barometerStyle(order_.barometerIndex(solution.barometer));
        QColor edge = style.colour;
        edge.setAlpha(crowded_ ? 0x90 : 0xd0);
        QPen pen(edge, widths_.ellipse);
        pen.setCosmetic(false);
        painter_.setPen(pen);
        QColor fill = style.colour;
        fill.setAlpha(0x18);
        painter_.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter_.drawPath(ellipse.intersected(frame));
      }
    }
    painter_.setBrush(Qt::NoBrush);
  }

  void drawMarkers() {
    const QRectF inside = frame_.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        const QPointF centre = map_.toPage(solution.point);
        if (!inside.contains(centre)) continue;
        const BarometerStyle barometer =
            barometerStyle(order_.barometerIndex(solution.barometer));
        const ThermometerStyle thermometer =
            thermometerStyle(order_.thermometerIndex(solution.thermometer));
        drawMarker(painter_, centre, widths_.marker, barometer.shape,
                   thermometer.fill, barometer.colour);
      }
    }
  }

  // Where a sample's name goes: the top of its first thermometer line in
  // the frame, else its first solution.
  std::optional<QPointF> nameAnchor(const Sample& sample) const {
    for (const ThermometerLine& line : sample.thermometers) {
      std::optional<QPointF> top;
      for (const QPolygonF& part :
           clipPolyline(toPage(line.points, map_), frame_)) {
        for (const QPointF& p : part) {
          if (!top || p.y() < top->y()) top = p;
        }
      }
      if (top) return top;
    }
    for (const SolvedPoint& solution : sample.solutions) {
      const QPointF p = map_.toPage(solution.point);
      if (frame_.contains(p)) return p;
    }
    return std::nullopt;
  }

  void drawSampleNames() {
    const QFontMetricsF metrics(nameFont_, painter_.device());
    const double height = metrics.height() + 1;
    std::vector<QRectF> placed;
    painter_.setFont(nameFont_);
    for (const Sample& sample : diagram_.samples) {
      if (sample.name.empty()) continue;
      const std::optional<QPointF> anchor = nameAnchor(sample);
      if (!anchor) continue;
      const QString name =
          metrics.elidedText(QString::fromStdString(sample.name),
                             Qt::ElideRight, frame_.width() * 0.4);
      const double width = metrics.horizontalAdvance(name) + 3;
      QRectF box(anchor->x() + 3, std::max(anchor->y(), frame_.top() + 2),
                 width, height);
      if (box.right() > frame_.right() - 2) {
        box.moveRight(anchor->x() - 3);
      }
      const QRectF first = box;
      auto collides = [&](const QRectF& r) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const QRectF& o) { return o.intersects(r); });
      };
      while (collides(box) && box.bottom() + height < frame_.bottom()) {
        box.translate(0, height);
      }
      if (collides(box)) box = first;
      placed.push_back(box);
      if (box.top() - first.top() > 0.5) {
        QPen leader(QColor(0x80, 0x80, 0x80), 0.4);
        leader.setCosmetic(false);
        painter_.setPen(leader);
        const double x = box.left() > anchor->x() ? box.left() : box.right();
        painter_.drawLine(QLineF(*anchor, QPointF(x, box.center().y())));
      }
      painter_.setPen(Qt::NoPen);
      painter_.setBrush(QColor(255, 255, 255, 215));
      painter_.drawRect(box);
      painter_.setBrush(Qt::NoBrush);
      painter_.setPen(kTextColour);
      painter_.drawText(box, Qt::AlignCenter, name);
    }
  }

  void drawNothingToShow() {
    painter_.setFont(axisFont_);
    painter_.setPen(QColor(0x80, 0x80, 0x80));
    painter_.drawText(frame_, Qt::AlignCenter, QStringLiteral("No samples"));
  }

  void drawFrameAndTicks() {
    QPen tickPen(Qt::black, 0.5);
    tickPen.setCosmetic(false);
    tickPen.setCapStyle(Qt::FlatCap);
    painter_.setPen(tickPen);
    auto verticalTicks = [&](const std::vector<double>& values, double length) {
      for (double t : values) {
        const double x = map_.toPage(t, 0).x();
        painter_.drawLine(
            QLineF(x, frame_.bottom(), x, frame_.bottom() - length));
        painter_.drawLine(QLineF(x, frame_.top(), x, frame_.top() + length));
      }
    };
    auto horizontalTicks = [&](const std::vector<double>& values,
                               double length) {
      for (double p : values) {
        const double y = map_.toPage(0, p).y();
        painter_.drawLine(QLineF(frame_.left(), y, frame_.left() + length, y));
        painter_.drawLine(
            QLineF(frame_.right(), y, frame_.right() - length, y));
      }
    };
    verticalTicks(temperatureTicks_.major, kMajorTick);
    verticalTicks(temperatureTicks_.minor, kMinorTick);
    horizontalTicks(pressureTicks_.major, kMajorTick);
    horizontalTicks(pressureTicks_.minor, kMinorTick);

    QPen framePen(Qt::black, 0.8);
    framePen.setCosmetic(false);
    framePen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(framePen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(frame_);

    const QFontMetricsF metrics(tickFont_, painter_.device());
    painter_.setFont(tickFont_);
    painter_.setPen(kTextColour);
    const double h = metrics.height();
    for (double t : temperatureTicks_.major) {
      const double x = map_.toPage(t, 0).x();
      painter_.drawText(QRectF(x - 40, frame_.bottom() + 3, 80, h),
                        Qt::AlignHCenter | Qt::AlignTop,
                        tickLabel(t, map_.axes().temperature.step));
    }
    for (double p : pressureTicks_.major) {
      const double y = map_.toPage(0, p).y();
      painter_.drawText(QRectF(frame_.left() - 4 - 80, y - h / 2, 80, h),
                        Qt::AlignRight | Qt::AlignVCenter,
                        tickLabel(p, map_.axes().pressure.step));
    }
  }

  void drawAxisTitles(const QRectF& page) {
    const QFontMetricsF metrics(axisFont_, painter_.device());
    const double h = metrics.height();
    painter_.setFont(axisFont_);
    painter_.setPen(kTextColour);
    painter_.drawText(QRectF(frame_.left(), page.bottom() - kOuterMargin - h,
                             frame_.width(), h),
                      Qt::AlignCenter, QStringLiteral("Temperature (\u00b0C)"));
    painter_.save();
    painter_.translate(page.left() + kOuterMargin, frame_.center().y());
    painter_.rotate(-90);
    painter_.drawText(QRectF(-frame_.height() / 2, 0, frame_.height(), h),
                      Qt::AlignCenter, QStringLiteral("Pressure (kbar)"));
    painter_.restore();
  }

  void drawTitle(const QRectF& page) {
    if (diagram_.title.empty()) return;
    const QFontMetricsF metrics(titleFont_, painter_.device());
    painter_.setFont(titleFont_);
    painter_.setPen(kTextColour);
    const double width = page.right() - kOuterMargin - frame_.left();
    const QString title = metrics.elidedText(
        QString::fromStdString(diagram_.title), Qt::ElideRight, width);
    // Over the frame, unless it is wider.
    const double left = std::min(
        frame_.center().x() - metrics.horizontalAdvance(title) / 2,
        page.right() - kOuterMargin - metrics.horizontalAdvance(title));
    painter_.drawText(
        QRectF(std::max(left, frame_.left()), page.top() + kOuterMargin, width,
               metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
  }

  QPainter& painter_;
  const PtDiagram& diagram_;
  const LegendOrder order_;
  const bool crowded_;
  const LineWidths widths_;
  const QFont tickFont_, axisFont_, titleFont_, nameFont_;
  Ticks temperatureTicks_, pressureTicks_;
  PtMapping map_;
  QRectF frame_;
};

}  // namespace

PtMapping paintPtDiagram(QPainter& painter, const QRectF& page,
                         const PtDiagram& diagram) {
  return DiagramPainter(painter, diagram).paint(page);
}

}  // namespace plot
