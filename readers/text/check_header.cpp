// What a header of the analyses file really says. Headings are compared
// with the oxide names byte for byte on their first five bytes, and a
// heading that matches nothing is read and ignored: that rule stays, but a
// heading that was plainly meant as an oxide (sio2, FeOt, SiO2_Amp) would
// leave that oxide at 0 in every sample without a word. These notes say so.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/analysis_source.h"
#include "base/ascii_text.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "readers/common/vocabulary.h"
#include "readers/text/text_reader.h"

namespace thermometry {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The oxide whose name the heading begins with, ignoring capitals (the
// longest, so that "Fe2O3t" is Fe2O3, not FeO); 0 when none.
OxideSlot oxideAtStart(std::string_view lower) {
  OxideSlot found = 0;
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    const std::string name = lowerAscii(kOxideNames[slot]);
    if (lower.starts_with(name) &&
        (found == 0 || name.size() > kOxideNames[found].size())) {
      found = slot;
    }
  }
  return found;
}

std::string quoted(std::string_view heading) {
  return "'" + visibleText(heading) + "'";
}

// Why a heading that matches no oxide was probably meant as one. Headings
// with the same reason share a note; `advice` gathers what to write instead.
struct Meaning {
  std::string reason;  // empty: it looks like no oxide at all
  std::string advice;  // "SiO2", or empty
};

Meaning likelyMeaning(std::string_view heading, bool first) {
  std::string_view text = heading;
  if (first && text.starts_with(kByteOrderMark)) {
    return {
        "the file starts with a byte-order mark (as spreadsheet programs "
        "write with \"CSV UTF-8\"), which is part of the first heading: "
        "save the file without one",
        ""};
  }
  if (text.find('\t') != std::string_view::npos) {
    return {
        "headings are separated by blanks or commas, not tabs (a "
        "tab-separated table is read with --format table)",
        ""};
  }
  if (text.find(';') != std::string_view::npos) {
    return {
        "headings are separated by blanks or commas, not semicolons (a "
        "semicolon-separated table is read with --format table)",
        ""};
  }
  const std::string lower = lowerAscii(text);
  if (totalIronNamed(squeezedHeading(lower))) {
    return {
        "total iron is not read under that name: iron must be headed "
        "FeO, or Fe2O3 and FeO",
        ""};
  }
  const OxideSlot slot = oxideAtStart(lower);
  if (slot == 0) return {};
  const std::string name(kOxideNames[slot]);
  if (lower.size() == name.size()) {
    return {"headings are compared with their capitals", name};
  }
  return {
      "a heading is the oxide's name alone, without suffix or unit (only "
      "its first five characters count)",
      name};
}

// Columns that analyses often carry and that are plainly not oxides of the
// formula (a total, a halogen, an oxide the formula does not use, a row
// number): read and ignored with a short note.
bool isNotAnOxide(std::string_view heading) {
  std::string lower = lowerAscii(heading);
  // "Total_Amp", "F (wt%)": the name before a suffix or unit.
  const std::size_t cut = lower.find_first_of("_( %[");
  if (cut != std::string::npos && cut > 0) lower.erase(cut);
  return notAnOxideNamed(lower).has_value();
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// What the header's columns turned out to be, gathered column by column and
// then told in a few notes.
struct HeaderFindings {
  // Headings that match no oxide, by likely reason; the first group holds
  // those with no reason.
  struct Group {
    std::string reason;
    std::vector<std::string> headings;
    std::vector<std::string> advice;
  };
  std::vector<Group> groups{Group{}};
  std::vector<std::string> notOxides;       // read and ignored
  std::vector<std::string> cutShort;        // longer than five bytes
  std::vector<std::string> fromLaterLines;  // sample text read as headings
  std::array<std::vector<int>, kOxideCount + 1> columnsOf{};  // by slot
};

void addToGroup(HeaderFindings& findings, const Meaning& meaning,
                const std::string& heading) {
  auto group = std::find_if(findings.groups.begin(), findings.groups.end(),
                            [&meaning](const HeaderFindings::Group& g) {
                              return g.reason == meaning.reason;
                            });
  if (group == findings.groups.end()) {
    findings.groups.push_back({meaning.reason, {}, {}});
    group = findings.groups.end() - 1;
  }
  group->headings.push_back(quoted(heading));
  if (!meaning.advice.empty()) group->advice.push_back(meaning.advice);
}

// One column: its use, and what a note should say about it.
void findColumn(int column, OxideSlot slot, const ColumnHeadings& headings,
                HeaderFindings& findings, std::vector<ColumnUse>& uses) {
  const ColumnHeading& heading = headings[column];
  if (slot != kIgnoredSlot) {
    findings.columnsOf[slot].push_back(column);
    uses.push_back({heading.text, std::string(kOxideNames[slot])});
    if (heading.text.size() > 5) {
      findings.cutShort.push_back(quoted(heading.text) + " as " +
                                  std::string(kOxideNames[slot]));
    }
    return;
  }
  const Meaning meaning = likelyMeaning(heading.text, column == 1);
  if (meaning.reason.empty() && isNotAnOxide(heading.text)) {
    uses.push_back({heading.text, "ignored (not an oxide of the formula)"});
    findings.notOxides.push_back(quoted(heading.text));
    return;
  }
  uses.push_back({heading.text, "ignored (matches no oxide)"});
  // A header may break its line between names; a name from a later line
  // that matches nothing is most likely from the first sample.
  if (heading.line > headings[1].line && meaning.reason.empty()) {
    findings.fromLaterLines.push_back(quoted(heading.text));
    return;
  }
  addToGroup(findings, meaning, heading.text);
}

// One note per reason, so that a header out of step (sample lines read as
// headings) or in small letters does not drown the others.
void noteUnmatched(const HeaderFindings& findings,
                   const ColumnHeadings& headings, NoteList& notes) {
  for (const HeaderFindings::Group& group : findings.groups) {
    if (group.headings.empty()) continue;
    const bool one = group.headings.size() == 1;
    std::string text = std::string(one ? "heading " : "headings ") +
                       joined(group.headings) +
                       (one ? " matches no oxide and its column is"
                            : " match no oxide and their columns are") +
                       " ignored";
    if (!group.reason.empty()) text += ": " + group.reason;
    if (!group.advice.empty()) text += "; write " + joined(group.advice);
    notes.addFileNote(std::move(text), headings[1].line);
  }
}

// A header line with fewer or more than eleven headings.
void noteHeaderLength(const HeaderFindings& findings,
                      const ColumnHeadings& headings, NoteList& notes) {
  if (!findings.fromLaterLines.empty()) {
    notes.addFileNote(
        "the header's first line holds fewer than eleven headings, so " +
        joined(findings.fromLaterLines) +
        " came from the lines after it, where the samples start");
  } else if (!headings[kOxideCount].endsLine) {
    notes.addFileNote(
        "the header line goes on after its eleventh heading " +
            quoted(headings[kOxideCount].text) +
            ": the rest of the line is read as the first sample's name, and "
            "the samples' lines are then out of step (a twelfth heading, or "
            "trailing blanks?)",
        headings[kOxideCount].line);
  }
}

// Oxides named by two columns, and oxides named by none.
void noteOxideColumns(const HeaderFindings& findings, NoteList& notes) {
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    if (findings.columnsOf[slot].size() < 2) continue;
    std::vector<std::string> numbers;
    for (const int column : findings.columnsOf[slot]) {
      numbers.push_back(std::to_string(column));
    }
    notes.addFileNote("columns " + joined(numbers) + " are all " +
                      std::string(kOxideNames[slot]) +
                      ": each sample's value is the last of them");
  }
  std::vector<std::string> missing;
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    if (findings.columnsOf[slot].empty()) {
      missing.emplace_back(kOxideNames[slot]);
    }
  }
  if (!missing.empty()) {
    std::string text =
        "no column for " + joined(missing) + ": taken as 0 in every sample";
    if (findings.columnsOf[kFe2O3].empty()) {
      text += " (without Fe2O3, ferric iron is estimated from FeO)";
    }
    notes.addFileNote(std::move(text));
  }
}

}  // namespace

void checkColumnMap(const ColumnMap& columns, const ColumnHeadings& headings,
                    NoteList& notes, std::vector<ColumnUse>& uses) {
  uses.clear();
  HeaderFindings findings;
  for (int column = 1; column <= kOxideCount; ++column) {
    findColumn(column, columns[column], headings, findings, uses);
  }
  noteUnmatched(findings, headings, notes);
  noteHeaderLength(findings, headings, notes);
  if (!findings.cutShort.empty()) {
    notes.addFileNote("only the first five characters of a heading count: " +
                      joined(findings.cutShort) + " read as oxides");
  }
  if (!findings.notOxides.empty()) {
    notes.addFileNote("not oxides of the formula, read and ignored: " +
                      joined(findings.notOxides));
  }
  noteOxideColumns(findings, notes);
}

}  // namespace thermometry
