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
#include "plot/pt_diagram_content.h"

namespace plot {

namespace {

constexpr double kOuterMargin = 8;  // between the page's edge and any ink
constexpr double kLegendGap = 12;   // between the frame and the legend
constexpr double kMajorTick = 4;    // tick lengths, inward
constexpr double kMinorTick = 2;
constexpr int kEllipsePoints = 120;
constexpr std::size_t kMostFilledEllipses = 6;

constexpr double kLabelFontSize = 6.5;  // numbers and shares in the frame
constexpr double kCaptionFontSize = 7;
constexpr double kKeyFontSize = 6.5;
constexpr double kBarCap = 2;  // half-length of a percentile bar's end
// Rings of places around a marker tried for its label, each a label's
// height farther out.
constexpr int kLabelRings = 8;

const QColor kGridColour(0xe0, 0xe0, 0xe0);
const QColor kTextColour(0x1a, 0x1a, 0x1a);
const QColor kLeaderColour(0x80, 0x80, 0x80);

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

int keyRows(const PtDiagram& diagram) {
  if (chosenView(diagram) != PtView::summary || diagram.samples.empty()) {
    return 0;
  }
  const int count = static_cast<int>(diagram.samples.size());
  return (count + kKeyColumns - 1) / kKeyColumns;
}

// Places labels in the frame where they touch no other label and no
// marker: around their marker, ring by ring; failing that (dozens of
// samples in a small region), the place in the first ring that overlaps
// least.
class LabelPlacer {
 public:
  explicit LabelPlacer(const QRectF& frame) : frame_(frame) {}

  void avoid(const QRectF& box) { taken_.push_back(box); }

  // Where a label `size` goes beside `anchor` (a marker `gap` wide);
  // `far` tells whether it needs a leader line back to the anchor.
  QRectF place(const QPointF& anchor, const QSizeF& size, double gap,
               bool* far) {
    std::optional<QRectF> fallback;
    double leastOverlap = 0;
    for (int ring = 0; ring < kLabelRings; ++ring) {
      const double d = gap / 2 + 1.5 + ring * size.height();
      const double w = size.width(), h = size.height();
      const double x = anchor.x(), y = anchor.y();
      // Right, left, above, below, the corners, then half-way between.
      const QRectF candidates[] = {
          {x + d, y - h / 2, w, h},
          {x - d - w, y - h / 2, w, h},
          {x - w / 2, y - d - h, w, h},
          {x - w / 2, y + d, w, h},
          {x + d, y - d - h, w, h},
          {x + d, y + d, w, h},
          {x - d - w, y - d - h, w, h},
          {x - d - w, y + d, w, h},
          {x + d, y - h, w, h},
          {x + d, y, w, h},
          {x - d - w, y - h, w, h},
          {x - d - w, y, w, h},
          {x, y - d - h, w, h},
          {x - w, y - d - h, w, h},
          {x, y + d, w, h},
          {x - w, y + d, w, h},
      };
      for (const QRectF& box : candidates) {
        if (!frame_.contains(box)) continue;
        if (ring == 0) {
          const double overlap = overlapArea(box);
          if (!fallback || overlap < leastOverlap) {
            fallback = box;
            leastOverlap = overlap;
          }
        }
        if (collides(box)) continue;
        *far = ring > 0;
        taken_.push_back(box);
        return box;
      }
    }
    QRectF box = fallback.value_or(QRectF(anchor.x() + gap / 2 + 1.5,
                                          anchor.y() - size.height() / 2,
                                          size.width(), size.height()));
    *far = false;
    taken_.push_back(box);
    return box;
  }

 private:
  double overlapArea(const QRectF& box) const {
    double area = 0;
    for (const QRectF& other : taken_) {
      const QRectF common = other.intersected(box);
      area += common.width() * common.height();
    }
    return area;
  }
  bool collides(const QRectF& box) const {
    return std::any_of(taken_.begin(), taken_.end(),
                       [&](const QRectF& o) { return o.intersects(box); });
  }
  QRectF frame_;
  std::vector<QRectF> taken_;
};

class DiagramPainter {
 public:
  DiagramPainter(QPainter& painter, const PtDiagram& diagram)
      : painter_(painter),
        diagram_(diagram),
        order_(diagram),
        view_(chosenView(diagram)),
        crowded_(view_ == PtView::summary ||
                 diagram.samples.size() > kMostLinedSamples),
        widths_(lineWidths(crowded_)),
        captions_(diagramCaptions(diagram, view_)),
        tickFont_(plotFont(painter.device(), kTickFontSize)),
        axisFont_(plotFont(painter.device(), kAxisTitleFontSize)),
        titleFont_(plotFont(painter.device(), kTitleFontSize, true)),
        nameFont_(plotFont(painter.device(), kSampleNameFontSize)),
        labelFont_(plotFont(painter.device(), kLabelFontSize)),
        captionFont_(plotFont(painter.device(), kCaptionFontSize)),
        keyFont_(plotFont(painter.device(), kKeyFontSize)) {}

  PtMapping paint(const QRectF& page, std::vector<PlacedLabel>* labels) {
    const QPaintDevice* device = painter_.device();
    const Legend legend(legendRows(diagram_, order_, view_), device, widths_);
    const PtAxes axes = chooseAxes(diagram_);
    temperatureTicks_ = ticksOf(axes.temperature);
    pressureTicks_ = ticksOf(axes.pressure);
    // Captions and the key take the page's foot; the plot the rest.
    const double foot = captions_.size() * kCaptionLineHeight +
                        keyRows(diagram_) * kKeyLineHeight +
                        (keyRows(diagram_) > 0 ? kKeyLineHeight / 2 : 0);
    QRectF plotPage = page;
    plotPage.setBottom(std::max(page.top() + 1, page.bottom() - foot));
    map_ = PtMapping(axes, plotArea(plotPage, legend, axes));
    frame_ = map_.plotArea();
    labels_ = labels;

    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.fillRect(page, Qt::white);
    drawGrid();
    drawCalibrations();
    drawSpreads();
    if (view_ == PtView::lines) {
      drawBarometerCurves();
      drawThermometerLines();
    }
    drawMarkers();
    if (diagram_.samples.empty()) drawNothingToShow();
    LabelPlacer placer(frame_);
    avoidMarkers(placer);
    drawShareLabels(placer);
    if (view_ == PtView::lines) {
      drawSampleNames(placer);
    } else {
      drawSampleNumbers(placer);
    }
    drawFrameAndTicks();
    drawAxisTitles(plotPage);
    legend.draw(painter_, QPointF(frame_.right() + kLegendGap, frame_.top()));
    drawTitle(page);
    drawFoot(page, plotPage.bottom());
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
      painter_.setPen(calibrationPen(style));
      painter_.setBrush(calibrationFill(style));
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

  QColor solutionColour(const SolvedPoint& solution) const {
    if (solution.outsideCalibration) return kOutsideCalibrationColour;
    return barometerStyle(order_.barometerIndex(solution.barometer)).colour;
  }

  // Error ellipses where the draws look normal, percentile bars where they
  // are skewed or truncated; only for solutions that are drawn.
  void drawSpreads() {
    QPainterPath frame;
    frame.addRect(frame_);
    // Pale fills only while few: many overlapping fills hide the lines.
    std::size_t count = 0;
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        count += isDrawn(solution) && solution.spread &&
                 spreadShape(*solution.spread) == SpreadShape::ellipse;
      }
    }
    const bool filled = count <= kMostFilledEllipses;
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        if (!isDrawn(solution) || !solution.spread) continue;
        const PtSpread& spread = *solution.spread;
        const QColor colour = solutionColour(solution);
        switch (spreadShape(spread)) {
          case SpreadShape::none:
            break;
          case SpreadShape::ellipse:
            drawEllipse(spread, colour, filled, frame);
            break;
          case SpreadShape::percentileBars:
            drawPercentileBars(solution, colour);
            break;
        }
      }
    }
    painter_.setBrush(Qt::NoBrush);
  }

  void drawEllipse(const PtSpread& spread, const QColor& colour, bool filled,
                   const QPainterPath& frame) {
    QPainterPath ellipse;
    ellipse.addPolygon(toPage(
        ellipsePoints(spread, diagram_.ellipseRadius, kEllipsePoints), map_));
    ellipse.closeSubpath();
    // Faint in the summary view, where dozens overlap.
    QColor edge = colour;
    edge.setAlpha(view_ == PtView::summary ? 0x50 : crowded_ ? 0x90 : 0xd0);
    QPen pen(edge, view_ == PtView::summary ? 0.3 : widths_.ellipse);
    pen.setCosmetic(false);
    painter_.setPen(pen);
    QColor fill = colour;
    fill.setAlpha(0x18);
    painter_.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter_.drawPath(ellipse.intersected(frame));
  }

  // 2.5-97.5% of the draws in T at the solution's P and in P at its T,
  // with short ends; cut at the frame.
  void drawPercentileBars(const SolvedPoint& solution, const QColor& colour) {
    const PtSpread& spread = *solution.spread;
    QColor ink = colour;
    ink.setAlpha(crowded_ ? 0xb0 : 0xe0);
    QPen pen(ink, widths_.ellipse + 0.1);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    const PtPoint& at = solution.point;
    const ValueRange& t = *spread.temperaturePercentiles;
    const ValueRange& p = *spread.pressurePercentiles;
    const QPointF west = map_.toPage(t.min, at.pressure);
    const QPointF east = map_.toPage(t.max, at.pressure);
    const QPointF south = map_.toPage(at.temperature, p.min);
    const QPointF north = map_.toPage(at.temperature, p.max);
    QPolygonF bars[] = {
        QPolygonF{west, east},
        QPolygonF{south, north},
        QPolygonF{west + QPointF(0, -kBarCap), west + QPointF(0, kBarCap)},
        QPolygonF{east + QPointF(0, -kBarCap), east + QPointF(0, kBarCap)},
        QPolygonF{south + QPointF(-kBarCap, 0), south + QPointF(kBarCap, 0)},
        QPolygonF{north + QPointF(-kBarCap, 0), north + QPointF(kBarCap, 0)},
    };
    for (const QPolygonF& bar : bars) {
      drawClippedPolyline(painter_, bar, frame_);
    }
  }

  void drawMarkers() {
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        if (!isDrawn(solution)) continue;
        const QPointF centre = map_.toPage(solution.point);
        if (!inFrame(centre)) continue;
        const BarometerStyle barometer =
            barometerStyle(order_.barometerIndex(solution.barometer));
        const ThermometerStyle thermometer =
            thermometerStyle(order_.thermometerIndex(solution.thermometer));
        drawMarker(painter_, centre, widths_.marker, barometer.shape,
                   thermometer.fill, solutionColour(solution));
      }
    }
  }

  bool inFrame(const QPointF& point) const {
    return frame_.adjusted(-0.5, -0.5, 0.5, 0.5).contains(point);
  }

  void avoidMarkers(LabelPlacer& placer) const {
    const double r = widths_.marker / 2 + 0.5;
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        if (!isDrawn(solution)) continue;
        const QPointF c = map_.toPage(solution.point);
        placer.avoid(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
      }
    }
  }

  // Writes `text` beside `anchor`, on a white ground, with a leader line
  // when it had to go farther out.
  void writeLabel(LabelPlacer& placer, const QFont& font, const QString& text,
                  const QPointF& anchor) {
    const QFontMetricsF metrics(font, painter_.device());
    const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
    bool far = false;
    const QRectF box = placer.place(anchor, size, widths_.marker, &far);
    if (far) {
      QPen leader(kLeaderColour, 0.4);
      leader.setCosmetic(false);
      painter_.setPen(leader);
      const QPointF end(std::clamp(anchor.x(), box.left(), box.right()),
                        std::clamp(anchor.y(), box.top(), box.bottom()));
      painter_.drawLine(QLineF(anchor, end));
    }
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor(255, 255, 255, 215));
    painter_.drawRect(box);
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(kTextColour);
    painter_.setFont(font);
    painter_.drawText(box, Qt::AlignCenter, text);
    if (labels_ != nullptr) labels_->push_back({text, box, anchor});
  }

  void drawShareLabels(LabelPlacer& placer) {
    for (const Sample& sample : diagram_.samples) {
      for (const SolvedPoint& solution : sample.solutions) {
        if (!isDrawn(solution)) continue;
        const std::string share = validShareLabel(solution);
        const QPointF anchor = map_.toPage(solution.point);
        if (share.empty() || !inFrame(anchor)) continue;
        writeLabel(placer, labelFont_, QString::fromStdString(share), anchor);
      }
    }
  }

  // Each name beside its own first solution in the frame; a sample without
  // one is named at the top of its first thermometer line.
  void drawSampleNames(LabelPlacer& placer) {
    const QFontMetricsF metrics(nameFont_, painter_.device());
    for (const Sample& sample : diagram_.samples) {
      if (sample.name.empty()) continue;
      const std::optional<QPointF> anchor = nameAnchor(sample);
      if (!anchor) continue;
      const QString name =
          metrics.elidedText(QString::fromStdString(sample.name),
                             Qt::ElideRight, frame_.width() * 0.4);
      writeLabel(placer, nameFont_, name, *anchor);
    }
  }

  std::optional<QPointF> nameAnchor(const Sample& sample) const {
    for (const SolvedPoint& solution : sample.solutions) {
      if (!isDrawn(solution)) continue;
      const QPointF p = map_.toPage(solution.point);
      if (inFrame(p)) return p;
    }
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
    return std::nullopt;
  }

  // The sample's number beside each of its markers: the key under the plot
  // names it.
  void drawSampleNumbers(LabelPlacer& placer) {
    for (std::size_t i = 0; i < diagram_.samples.size(); ++i) {
      const QString number = QString::number(sampleNumber(diagram_, i));
      for (const SolvedPoint& solution : diagram_.samples[i].solutions) {
        if (!isDrawn(solution)) continue;
        const QPointF anchor = map_.toPage(solution.point);
        if (!inFrame(anchor)) continue;
        writeLabel(placer, labelFont_, number, anchor);
      }
    }
  }

  // Caption lines, then the key of the summary view, under the plot.
  void drawFoot(const QRectF& page, double top) {
    const double left = page.left() + kOuterMargin;
    const double width = page.width() - 2 * kOuterMargin;
    double y = top;
    painter_.setPen(kTextColour);
    painter_.setFont(captionFont_);
    const QFontMetricsF captionMetrics(captionFont_, painter_.device());
    for (const std::string& caption : captions_) {
      const QString text = captionMetrics.elidedText(
          QString::fromStdString(caption), Qt::ElideRight, width);
      painter_.drawText(QRectF(left, y, width, kCaptionLineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, text);
      y += kCaptionLineHeight;
    }
    const int rows = keyRows(diagram_);
    if (rows == 0) return;
    y += kKeyLineHeight / 2;
    painter_.setFont(keyFont_);
    const QFontMetricsF keyMetrics(keyFont_, painter_.device());
    const double columnWidth = width / kKeyColumns;
    const double numberWidth =
        keyMetrics.horizontalAdvance(QStringLiteral("000")) + 3;
    for (std::size_t i = 0; i < diagram_.samples.size(); ++i) {
      // Down the columns, as a reader runs through a key.
      const int row = static_cast<int>(i) % rows;
      const int column = static_cast<int>(i) / rows;
      const double x = left + column * columnWidth;
      const double rowTop = y + row * kKeyLineHeight;
      painter_.drawText(QRectF(x, rowTop, numberWidth - 3, kKeyLineHeight),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QString::number(sampleNumber(diagram_, i)));
      const QString name = keyMetrics.elidedText(
          QString::fromStdString(diagram_.samples[i].name), Qt::ElideRight,
          columnWidth - numberWidth - 4);
      painter_.drawText(QRectF(x + numberWidth, rowTop,
                               columnWidth - numberWidth, kKeyLineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, name);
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
  const PtView view_;
  const bool crowded_;
  const LineWidths widths_;
  const std::vector<std::string> captions_;
  const QFont tickFont_, axisFont_, titleFont_, nameFont_, labelFont_,
      captionFont_, keyFont_;
  Ticks temperatureTicks_, pressureTicks_;
  PtMapping map_;
  QRectF frame_;
  std::vector<PlacedLabel>* labels_ = nullptr;
};

}  // namespace

QSizeF ptPageSize(const PtDiagram& diagram) {
  const std::size_t captions =
      diagramCaptions(diagram, chosenView(diagram)).size();
  const int rows = keyRows(diagram);
  // Whole points, so that an SVG's size in millimetres (whole units)
  // matches its view box.
  return QSizeF(
      kPageWidth,
      std::ceil(kPageHeight + captions * kCaptionLineHeight +
                rows * kKeyLineHeight + (rows > 0 ? kKeyLineHeight / 2 : 0)));
}

PtMapping paintPtDiagram(QPainter& painter, const QRectF& page,
                         const PtDiagram& diagram,
                         std::vector<PlacedLabel>* labels) {
  return DiagramPainter(painter, diagram).paint(page, labels);
}

}  // namespace plot
