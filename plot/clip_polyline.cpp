#include "plot/clip_polyline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace plot {

namespace {

bool isFinite(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Liang & Barsky (1984): the part of segment a-b inside the frame, if any.
std::optional<std::pair<QPointF, QPointF>> clipSegment(const QPointF& a,
                                                       const QPointF& b,
                                                       const QRectF& frame) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double enter = 0, leave = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - frame.left(), frame.right() - a.x(),
                       a.y() - frame.top(), frame.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      enter = std::max(enter, r);
    } else {
      leave = std::min(leave, r);
    }
    if (enter > leave) return std::nullopt;
  }
  return std::pair{QPointF(a.x() + enter * dx, a.y() + enter * dy),
                   QPointF(a.x() + leave * dx, a.y() + leave * dy)};
}

}  // namespace

std::vector<QPolygonF> clipPolyline(const QPolygonF& polyline,
                                    const QRectF& frame) {
  std::vector<QPolygonF> parts;
  QPolygonF current;
  auto finish = [&] {
    if (current.size() >= 2) parts.push_back(current);
    current.clear();
  };
  for (qsizetype i = 1; i < polyline.size(); ++i) {
    const QPointF& a = polyline[i - 1];
    const QPointF& b = polyline[i];
    if (!isFinite(a) || !isFinite(b)) {
      finish();
      continue;
    }
    const auto inside = clipSegment(a, b, frame);
    if (!inside) {
      finish();
      continue;
    }
    if (current.isEmpty() || current.back() != inside->first) {
      finish();
      current << inside->first;
    }
    current << inside->second;
    if (inside->second != b) finish();
  }
  finish();
  return parts;
}

}  // namespace plot
