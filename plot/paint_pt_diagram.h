// The P-T diagram painted on any QPainter: a picture, an SVG or PDF file, a
// widget. Temperature [degC] runs to the right on x, pressure [kbar] upward
// on y, the common orientation of P-T diagrams in petrology.
#pragma once

#include <QPainter>
#include <QRectF>

#include "plot/pt_diagram.h"
#include "plot/pt_mapping.h"

namespace plot {

// The page the files are drawn on [pt, 1/72 inch]: 7 x 5 inches.
inline constexpr double kPageWidth = 504;
inline constexpr double kPageHeight = 360;

// Paints the diagram to fill `page`. One unit of the painter is one point
// of the printed page: fonts and line widths are given in those units. Text
// needs a QGuiApplication (see gui_application.h). Returns where the axes
// went, in the painter's coordinates.
PtMapping paintPtDiagram(QPainter& painter, const QRectF& page,
                         const PtDiagram& diagram);

}  // namespace plot
