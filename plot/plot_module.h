// The drawing module's one entry point. The command line loads the module
// (Qt Gui and Svg and everything they pull in) only when a run asks for a
// diagram, so that a run without one maps none of Qt. The entry point has C
// linkage, so that dlsym finds it by a plain name, and lets no exception
// out; it takes the diagram as the plain data of pt_diagram.h, which the
// program and the module are compiled from in the same build.
//
// The build names the entry point TAVRIX_PLOT_ENTRY_POINT, a name that
// carries a digest of this header and of pt_diagram.h: a module left over
// from a build that laid the data out otherwise lacks the name and is
// refused, instead of misreading the diagram.
#pragma once

#include "plot/pt_diagram.h"

#ifndef TAVRIX_PLOT_ENTRY_POINT
#error "the build defines TAVRIX_PLOT_ENTRY_POINT (plot/CMakeLists.txt)"
#endif

extern "C" {

// Writes `diagram` to `path` as the path's extension asks (writePtDiagram).
// Returns 0 when the file is written. Otherwise returns 1, with *message
// the user's text, allocated with malloc for the caller to free (null when
// even that allocation failed), and *osError the system's error number, or
// 0 when the error is not the system's.
using TavrixPlotWritePtDiagram = int(const plot::PtDiagram* diagram,
                                     const char* path, char** message,
                                     int* osError) noexcept;
}

namespace plot {

#define TAVRIX_PLOT_NAME_TEXT(name) #name
#define TAVRIX_PLOT_NAME(name) TAVRIX_PLOT_NAME_TEXT(name)
inline constexpr const char* kPlotModuleEntryPoint =
    TAVRIX_PLOT_NAME(TAVRIX_PLOT_ENTRY_POINT);
#undef TAVRIX_PLOT_NAME
#undef TAVRIX_PLOT_NAME_TEXT

}  // namespace plot
