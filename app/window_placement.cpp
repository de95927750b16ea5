// Fitting the window to its screen.
#include "app/window_placement.h"

#include <algorithm>

namespace tavrix {

namespace {

struct Span {
  int start;
  int length;
};

// One axis: the client span [start, start + length) with `before` and
// `after` pixels of frame, inside [areaStart, areaStart + areaLength).
Span fitSpan(Span designed, int before, int after, int areaStart,
             int areaLength) {
  const int length =
      std::max(1, std::min(designed.length, areaLength - before - after));
  const int first = areaStart + before;
  const int last = areaStart + areaLength - after - length;
  return {std::max(first, std::min(designed.start, last)), length};
}

}  // namespace

QRect placeOnScreen(const QRect& designed, const QMargins& frame,
                    const QRect& available) {
  const Span x = fitSpan({designed.x(), designed.width()}, frame.left(),
                         frame.right(), available.x(), available.width());
  const Span y = fitSpan({designed.y(), designed.height()}, frame.top(),
                         frame.bottom(), available.y(), available.height());
  return QRect(x.start, y.start, x.length, y.length);
}

}  // namespace tavrix
