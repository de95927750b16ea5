// The P-T diagram as a file: SVG, PNG or PDF, chosen by the file name's
// extension. All three are painted by paintPtDiagram on a page of
// kPageWidth x kPageHeight points.
#pragma once

#include <QByteArray>
#include <QImage>
#include <string>
#include <vector>

#include "plot/paint_pt_diagram.h"
#include "plot/plot_format.h"
#include "plot/pt_diagram.h"
#include "plot/pt_mapping.h"

namespace plot {

// Pixels per inch of the PNG picture: print quality, 2100 x 1500 pixels
// for the page without captions or key.
inline constexpr int kPngDotsPerInch = 300;

// The diagram as a picture `dotsPerInch` pixels to the inch, with the
// mapping of the axes and the labels written in the frame, in its pixels.
struct PtPicture {
  QImage image;
  PtMapping mapping;
  std::vector<PlacedLabel> labels;
};
PtPicture renderPtDiagram(const PtDiagram& diagram,
                          int dotsPerInch = kPngDotsPerInch);

// The bytes of the file in the given format.
QByteArray encodePtDiagram(const PtDiagram& diagram, PlotFormat format);

// Writes the file the path's extension asks for. Throws PlotError for an
// unknown extension (before touching the file) or a file that cannot be
// written, with the path and the system's reason; the whole drawing is made
// before the file is opened. Each function here makes a QGuiApplication
// for the length of the call when the process has none
// (gui_application.h).
void writePtDiagram(const PtDiagram& diagram, const std::string& path);

}  // namespace plot
