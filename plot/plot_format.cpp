#include "plot/plot_format.h"

#include "plot/plot_error.h"

namespace plot {

namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

PlotFormat plotFormatForPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash)
          ? std::string()
          : lowerCase(path.substr(dot));
  if (extension == ".svg") return PlotFormat::svg;
  if (extension == ".png") return PlotFormat::png;
  if (extension == ".pdf") return PlotFormat::pdf;
  throw PlotError("Cannot draw the diagram to '" + path +
                  "': the file name must end in .svg, .png or .pdf");
}

}  // namespace plot
