// What the diagram shows of its data, decided without drawing: which view,
// which solutions are drawn and how their spread is, the numbers of the
// key and the caption lines. Plain data in and out, so that the choices
// are tested as data; the painter follows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plot/pt_diagram.h"

namespace plot {

// The automatic view draws lines for up to this many samples: beyond, about
// four lines and curves a sample can no longer be followed.
inline constexpr std::size_t kMostLinedSamples = 8;

// Below this share of valid draws the share is written beside the marker
// and the spread is drawn as percentile bars: the draws that found no
// solution are missing from one side of the distribution.
inline constexpr double kLeastValidShare = 0.9;

// How far a distribution may depart from a normal one and still be drawn
// as an ellipse: the mean off the middle of the 2.5-97.5% range by more
// than this share of its half-width, or that half-width off 1.96 standard
// deviations by more than this share. Both are several times what 1,000
// normal draws give by chance (about 0.05 and 0.04).
inline constexpr double kMostAsymmetry = 0.15;
inline constexpr double kMostWidthMismatch = 0.2;

PtView chosenView(const PtDiagram& diagram);

enum class SpreadShape { none, ellipse, percentileBars };
SpreadShape spreadShape(const PtSpread& spread);

// The range of a spread along each axis that the axes must hold: the
// percentiles when known, else the ellipse's shadow at `radius`.
struct SpreadExtent {
  ValueRange pressure;
  ValueRange temperature;
};
SpreadExtent spreadExtent(const PtSpread& spread, double radius);

// A solution is drawn when both its values are numbers and its pressure is
// not below 0 kbar; those below are counted in a caption instead.
bool isDrawn(const SolvedPoint& solution);

// The share of valid draws to write beside a marker, as "62%"; empty when
// there is no spread or the share is at least kLeastValidShare.
std::string validShareLabel(const SolvedPoint& solution);

// A sample's number in the key: its own, else its position from 1.
int sampleNumber(const PtDiagram& diagram, std::size_t index);

// The lines under the diagram that say what it leaves out: solutions below
// 0 kbar per thermometer and barometer ("2 ed-tr × Anderson & Smith 1995
// solutions below 0 kbar not shown"), then each suppressed thermometer
// with the samples it does not apply to, by name in the lines view and by
// number in the summary view ("ed-ri suppressed, not drawn: 3, 12").
std::vector<std::string> diagramCaptions(const PtDiagram& diagram, PtView view);

}  // namespace plot
