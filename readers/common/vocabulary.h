// The words both readers know: the marks written in a number's place for a
// value not detected, the names of total iron, and the headings that are
// plainly no oxide of the formula. Each list is kept here once, so that the
// text format's notes and a table's reading agree on what a word means; each
// reader decides what it does with a word (a table reads a mark as 0, the
// text format only names it in its message).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace thermometry {

// ---------------------------------------------------------------- marks

// Why a value is absent. The two are told apart for the notes a reader
// may write; both are read as 0 where a reader takes marks at all.
enum class AbsentValue {
  notDetected,  // below the detection limit: "n.d.", "bdl", "<LOD", "-"
  notAnalysed,  // not measured: "n.a.", "N/A"
};

struct AbsenceMark {
  std::string_view text;  // as written, compared ignoring case
  AbsentValue meaning;
};

// The mark `text` is (capitals ignored, no blanks around it), or null.
const AbsenceMark* findAbsenceMark(std::string_view text);

// A text that looks like a mark, for a message about a number that cannot
// be read: a mark, the bare "LOD", or anything that starts with "<" ("<0.01",
// "<d.l."). Broader than findAbsenceMark: "LOD" alone names the limit, not
// that the value lies below it, so a table does not read it as 0.
bool looksLikeAbsenceMark(std::string_view text);

// ---------------------------------------------------------------- headings

// Bytes that cut a heading into words: blanks, brackets, underscores and
// the punctuation people put between an oxide and its unit or phase
// ("SiO2 (wt%)", "FeO_tot", "CaO-Plag").
bool isHeadingSeparator(char byte);

// `heading` in lower case without its separators: "FeO (tot)" is "feotot".
// Unit marks stay ("SiO2%" is "sio2%").
std::string squeezedHeading(std::string_view heading);

// The oxide in which a heading gives all iron.
enum class TotalIron {
  asFeO,     // FeOt, FeO*, FeOtot, FeO(t)
  asFe2O3,   // Fe2O3t, Fe2O3*, Fe2O3tot
  unstated,  // FeTot: total iron, but as which oxide (or as the element)?
};

// The total iron a squeezed heading names ("feot", "fe2o3*"), if any.
std::optional<TotalIron> totalIronNamed(std::string_view squeezed);

// Headings of columns that analyses often carry and that are plainly no
// oxide of the formula, by kind.
enum class NotAnOxide {
  total,           // "Total", "Sum": the analysis's own total
  volatile_,       // "F", "Cl", "H2O", "O=F": not in an anhydrous formula
  otherOxide,      // "BaO", "P2O5", "ZrO2": oxides the formula does not use
  lossOnIgnition,  // "LOI"
  rowLabel,        // "No.", "#", "Point": a number or label of the row
};

// The kind of a lower-case heading word ("total", "cl", "p2o5"), if it is
// one of those.
std::optional<NotAnOxide> notAnOxideNamed(std::string_view word);

}  // namespace thermometry
