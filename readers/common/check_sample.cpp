// Values that no amphibole analysis or plagioclase can have. They are not
// errors (the report shows what the numbers give), but a result computed
// from them must not pass for a sound one.
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "readers/common/sample_checks.h"

namespace thermometry {

namespace {

// An electron-microprobe analysis of amphibole leaves out its water (about
// 2 wt% as OH) and its halogens, so sound totals lie near 96-99 wt%. Below
// 90, an oxide is missing or was read as 0; above 102, no analytical error
// explains it.
constexpr double kLowestTotal = 90.0;    // [wt%]
constexpr double kHighestTotal = 102.0;  // [wt%]

constexpr NoteKind kXabAboveOneNote{"xab-above-1",
                                    "samples with X(ab) above 1"};
constexpr NoteKind kXabBelowZeroNote{"xab-below-0",
                                     "samples with X(ab) below 0"};
constexpr NoteKind kTotalLowNote{"total-low",
                                 "samples with an oxide total below 90 wt%"};
constexpr NoteKind kTotalHighNote{"total-high",
                                  "samples with an oxide total above 102 wt%"};
constexpr NoteKind kNegativeNote{"negative-oxide",
                                 "samples with a negative wt%"};
constexpr NoteKind kNotFiniteNote{"not-finite",
                                  "samples with Inf or Nan values"};

// A value as people read it: six significant digits at most.
std::string readable(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value,
                                    std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

void note(const NoteKind& kind, std::string text, SampleRecord& sample,
          NoteList& notes) {
  if (!sample.notes.empty()) sample.notes += "; ";
  sample.notes += text;
  notes.addSampleNote(kind, sample.line, sample.name, std::move(text));
}

}  // namespace

unsigned checkSample(SampleRecord& sample) {
  sample.notes.clear();
  double total = 0;
  bool negative = false;
  bool finite = std::isfinite(sample.xab);
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    const double wt = sample.wt[slot];
    total += wt;
    negative |= wt < 0;
    finite &= std::isfinite(wt);
  }
  sample.oxideTotal = total;
  unsigned problems = 0;
  if (sample.xab > 1) problems |= kXabAboveOne;
  if (sample.xab < 0) problems |= kXabBelowZero;
  if (total < kLowestTotal) problems |= kTotalLow;
  if (total > kHighestTotal) problems |= kTotalHigh;
  if (negative) problems |= kNegativeOxide;
  if (!finite) problems |= kNotFinite;
  return problems;
}

void noteSampleProblems(unsigned problems, SampleRecord& sample,
                        NoteList& notes) {
  if (problems & kXabAboveOne) {
    note(kXabAboveOneNote,
         "X(ab) is " + readable(sample.xab) +
             ", above 1: X(ab) is the albite fraction, 0 to 1 (a "
             "percentage?)",
         sample, notes);
  }
  if (problems & kXabBelowZero) {
    note(kXabBelowZeroNote,
         "X(ab) is " + readable(sample.xab) +
             ", below 0: X(ab) is the albite fraction, 0 to 1",
         sample, notes);
  }
  if (problems & kTotalLow) {
    note(kTotalLowNote,
         "oxide total is " + readable(sample.oxideTotal) +
             " wt%, below 90: an oxide missing or read as 0?",
         sample, notes);
  }
  if (problems & kTotalHigh) {
    note(kTotalHighNote,
         "oxide total is " + readable(sample.oxideTotal) +
             " wt%, above 102: a value in the wrong column or a typing "
             "error?",
         sample, notes);
  }
  if (problems & kNegativeOxide) {
    std::string oxides;
    for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
      if (!(sample.wt[slot] < 0)) continue;
      if (!oxides.empty()) oxides += ", ";
      oxides +=
          std::string(kOxideNames[slot]) + " " + readable(sample.wt[slot]);
    }
    note(kNegativeNote, "negative wt%: " + oxides, sample, notes);
  }
  if (problems & kNotFinite) {
    note(kNotFiniteNote, "Inf or Nan among its values", sample, notes);
  }
}

}  // namespace thermometry
