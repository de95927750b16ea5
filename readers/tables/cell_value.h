// The number in a table cell, read with the engine's own conversion, so the
// same analysis gives the same bits from a table as from the text format.
#pragma once

#include <string_view>

namespace tables {

enum class CellKind {
  number,         // `value` holds it
  notDetermined,  // empty, "n.d.", "bdl", "<0.01", "-": taken as 0
  notAnalysed,    // "N/A", "n.a.": not analysed, taken as 0
  text,           // anything else: no number
};

// Reads a cell's text (blanks and no-break spaces around it ignored). With
// `decimalComma` a comma is the decimal mark ("45,2"); a text with both a comma
// and a point is then no number (a thousands separator?).
CellKind readCell(std::string_view text, bool decimalComma, double& value);

// Why a text that should be a number is none, when recognisable: "decimal
// comma?", "a formula without a stored value", ...; otherwise empty.
std::string_view likelyCauseOfText(std::string_view text, bool decimalComma);

}  // namespace tables
