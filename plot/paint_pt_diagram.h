// The P-T diagram painted on any QPainter: a picture, an SVG or PDF file, a
// widget. Temperature [degC] runs to the right on x, pressure [kbar] upward
// on y, the common orientation of P-T diagrams in petrology.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "plot/pt_diagram.h"
#include "plot/pt_mapping.h"

namespace plot {

// The page the files are drawn on [pt, 1/72 inch]: 7 x 5 inches for the
// plot and its legend, taller by the caption lines under it and, in the
// summary view, by the key of sample names (rounded up to a whole point).
inline constexpr double kPageWidth = 504;
inline constexpr double kPageHeight = 360;
inline constexpr double kCaptionLineHeight = 9.5;
inline constexpr double kKeyLineHeight = 8.5;
inline constexpr int kKeyColumns = 4;
QSizeF ptPageSize(const PtDiagram& diagram);

// A text written in the frame: a sample's name or number, or a share of
// valid draws; where it went and what it belongs to, in the painter's
// coordinates.
struct PlacedLabel {
  QString text;
  QRectF box;
  QPointF anchor;  // the marker or line point it names
};

// Paints the diagram to fill `page` (best of the size ptPageSize gives).
// One unit of the painter is one point of the printed page: fonts and line
// widths are given in those units. Text needs a QGuiApplication (see
// gui_application.h). Returns where the axes went, in the painter's
// coordinates; `labels`, when given, receives the labels written in the
// frame.
PtMapping paintPtDiagram(QPainter& painter, const QRectF& page,
                         const PtDiagram& diagram,
                         std::vector<PlacedLabel>* labels = nullptr);

}  // namespace plot
