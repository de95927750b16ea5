// The P-T diagram as a file, for a program that should not carry Qt: the
// drawing code is a module loaded the first time a diagram is asked for,
// so that a run without one starts as fast and as small as the engine
// alone. The module sits at a fixed place relative to the running program,
// in the build tree as when installed (plot/CMakeLists.txt). No Qt here.
#pragma once

#include <string>

#include "plot/pt_diagram.h"

namespace plot {

// Refuses, before a run starts, what would otherwise fail only at its end:
// a file name that does not end in .svg, .png or .pdf (any case; the same
// PlotError as writePtDiagram's), then a drawing module that is missing or
// cannot be loaded. Loads the module. Throws PlotError.
void checkPtDiagramFile(const std::string& path);

// writePtDiagram (write_pt_diagram.h) in the module: the same file, the
// same PlotError with the same message and osError.
void writePtDiagramFile(const PtDiagram& diagram, const std::string& path);

}  // namespace plot
