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
#include "science/formula.h"

namespace thermometry {

namespace {

// An electron-microprobe analysis of amphibole leaves out its water (about
// 2 wt% as OH) and its halogens, so sound totals lie near 96-99 wt%. Below
// 90, an oxide is missing or was read as 0; above 102, no analytical error
// explains it.
constexpr double kLowestTotal = 90.0;    // [wt%]
constexpr double kHighestTotal = 102.0;  // [wt%]

// Compositions no amphibole has. An amphibole is A(0-1) B2 C5 T8 O22 W2
// (Hawthorne et al. 2012, Am. Mineral. 97, 2031-2048): T holds 8 Si and Al,
// and at least 3 of the 5 C cations are Mg, Fe or Mn (the rest Al, Fe3+,
// Ti). On 23 oxygens, about 850 g/mol, three such cations are some 10-14
// wt% of MgO + FeO; eight T cations with at most 2.5 Al give some 35-61
// wt% SiO2 (tremolite 59, glaucophane 61); K sits on A, at most one per
// formula (about 5.5 wt% K2O, potassic-richterite). The bounds below lie
// well outside those, so no amphibole is flagged, and catch the minerals a
// probe run analyses beside it (Deer, Howie & Zussman 1992): plagioclase
// and the other feldspars (Al2O3 18-36 wt%, MgO + FeO below 1 wt%),
// quartz (SiO2 near 100), biotite (K2O 8-10 wt%), the Fe-Ti oxides (SiO2
// near 0).
constexpr double kLeastMgFeMn = 5.0;      // MgO + FeO + Fe2O3 + MnO [wt%]
constexpr double kMostSiO2 = 66.0;        // [wt%]
constexpr double kLeastSiO2 = 30.0;       // [wt%]
constexpr double kMostK2O = 7.0;          // [wt%]
constexpr double kFeldsparAl2O3 = 17.0;   // [wt%], least in any feldspar
constexpr double kFeldsparAlkalis = 8.0;  // CaO + Na2O + K2O [wt%]
// Below this total most oxides are missing and the total's own note
// tells what is wrong.
constexpr double kLeastTotalJudged = 50.0;  // [wt%]

// Any Fe2O3 given switches the ferric-iron estimate off, as the method
// prescribes. Below this the value is no measured ferric iron: Mossbauer
// spectroscopy resolves Fe3+/(Fe2+ + Fe3+) to some 0.02-0.03, wet
// chemistry Fe2O3 to some 0.1-0.2 wt%, which at a hornblende's 10-15 wt%
// of total iron is 0.2-0.4 wt% Fe2O3. A column of 0.01 or 0.00 is a
// spreadsheet's rounding or a placeholder, and it moves the temperatures
// by tens to hundreds of degrees.
constexpr double kLeastMeasuredFe2O3 = 0.1;  // [wt%]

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
constexpr NoteKind kFe2O3TraceNote{
    "fe2o3-trace",
    "samples whose trace of Fe2O3 switched the ferric-iron estimate off"};
constexpr NoteKind kNotAmphiboleNote{
    "not-amphibole", "samples whose composition cannot be an amphibole"};

// A value as people read it: six significant digits at most.
std::string readable(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value,
                                    std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

double mgFeMn(const SampleRecord& sample) {
  return sample.wt[kMgO] + sample.wt[kFeO] + sample.wt[kFe2O3] +
         sample.wt[kMnO];
}

// What the composition looks like when it cannot be an amphibole; empty
// when it can.
std::string notAmphibole(const SampleRecord& sample) {
  const auto& wt = sample.wt;
  const double octahedral = mgFeMn(sample);
  if (octahedral < kLeastMgFeMn) {
    const bool feldspar = wt[kAl2O3] >= kFeldsparAl2O3 &&
                          wt[kCaO] + wt[kNa2O] + wt[kK2O] >= kFeldsparAlkalis;
    return std::string(feldspar ? "looks like a feldspar (plagioclase?)"
                                : "cannot be an amphibole") +
           ": MgO + FeO + MnO is " + readable(octahedral) + " wt%" +
           (feldspar ? " and Al2O3 " + readable(wt[kAl2O3]) + " wt%" : "") +
           ", while an amphibole holds some 10 wt% or more";
  }
  if (wt[kSiO2] > kMostSiO2) {
    return "cannot be an amphibole: SiO2 is " + readable(wt[kSiO2]) +
           " wt%, more than any amphibole holds (at most about 61 wt%)";
  }
  if (wt[kSiO2] < kLeastSiO2) {
    return "cannot be an amphibole: SiO2 is " + readable(wt[kSiO2]) +
           " wt%, less than any amphibole holds (some 35 wt% or more)";
  }
  if (wt[kK2O] > kMostK2O) {
    return "looks like a mica (biotite?): K2O is " + readable(wt[kK2O]) +
           " wt%, more than any amphibole holds (at most about 6 wt%)";
  }
  return {};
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
  if (!estimatesFerricIron(sample.wt) &&
      sample.wt[kFe2O3] < kLeastMeasuredFe2O3) {
    problems |= kFe2O3Trace;
  }
  if (finite && total >= kLeastTotalJudged && !notAmphibole(sample).empty()) {
    problems |= kNotAmphibole;
  }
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
  if (problems & kFe2O3Trace) {
    note(kFe2O3TraceNote,
         "Fe2O3 is " + readable(sample.wt[kFe2O3]) +
             " wt%, so ferric iron is taken as given and not estimated; so "
             "small a value is no measured ferric iron: give 0 or an empty "
             "cell to have it estimated",
         sample, notes);
  }
  if (problems & kNotAmphibole) {
    note(kNotAmphiboleNote, notAmphibole(sample), sample, notes);
  }
}

}  // namespace thermometry
