// The file's type from its name alone, in any case; the command line checks
// it before a run starts, so a wrong name must be refused here and a right
// one in any spelling let through.
#include "plot/plot_format.h"

#include <gtest/gtest.h>

#include <string>

#include "plot/plot_error.h"

namespace plot {
namespace {

TEST(PlotFormatForPath, TakesTheExtensionInAnyCase) {
  const struct {
    const char* path;
    PlotFormat format;
  } cases[] = {
      {"pt.svg", PlotFormat::svg},          {"PT.SVG", PlotFormat::svg},
      {"out/run.1.Svg", PlotFormat::svg},   {"pt.png", PlotFormat::png},
      {"a.pdf.d/pt.PNG", PlotFormat::png},  {"pt.pdf", PlotFormat::pdf},
      {"/tmp/x.y/pt.pDf", PlotFormat::pdf}, {".pdf", PlotFormat::pdf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plotFormatForPath(c.path), c.format) << c.path;
  }
}

TEST(PlotFormatForPath, RefusesAnyOtherNameSayingWhich) {
  for (const char* path : {"pt.bmp", "pt", "pt.svg.txt", "pt.", "svg",
                           ".png.d/pt", "pt.jpeg", "pt.svgz", ""}) {
    try {
      plotFormatForPath(path);
      ADD_FAILURE() << "no error for '" << path << "'";
    } catch (const PlotError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot draw the diagram to '" + std::string(path) +
                    "': the file name must end in .svg, .png or .pdf");
      EXPECT_EQ(error.osError(), 0);
    }
  }
}

}  // namespace
}  // namespace plot
