// Which kind of file a diagram is written as, from its name alone: no Qt, so
// that a front end can refuse a wrong name before its run starts.
#pragma once

#include <string>

namespace plot {

enum class PlotFormat { svg, png, pdf };

// From the extension, in any case: ".svg", ".png", ".pdf". Throws
// PlotError for any other.
PlotFormat plotFormatForPath(const std::string& path);

}  // namespace plot
