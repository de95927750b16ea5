// The cells of a sheet as its XML stores them: references ("C7"), row
// numbers, cell types, and the text each cell gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/tables/shared_strings.h"

namespace tables {

// A spreadsheet's own limits: rows 1 to 1,048,576 (columns: kMaxColumns).
inline constexpr long kMaxSheetRow = 1048576;

// "C7" -> column 3 (1-based) and row 7; false when it names no cell of a
// sheet.
bool parseCellReference(std::string_view reference, std::size_t& column,
                        long& row);
// A row's number "7"; false when it is none of a sheet's.
bool parseRowNumber(std::string_view text, long& row);

enum class CellType {
  number,
  sharedString,
  inlineString,
  formulaString,
  boolean,
  error,
  other
};

// The type a cell's "t" attribute gives (null: a number).
CellType cellTypeOf(const char* type);

// One cell as read from its XML.
struct CellContent {
  std::size_t column = 0;  // 1-based
  CellType type = CellType::number;
  std::size_t style = 0;   // the cell format ("s"), for dates
  std::string value;       // <v>
  std::string formula;     // <f>
  std::string inlineText;  // <is><t> or its runs
  bool hasValue = false;
  bool hasFormula = false;
  bool hasInline = false;

  void clear(std::size_t at, CellType typed, std::size_t styled = 0) {
    column = at;
    type = typed;
    style = styled;
    value.clear();
    formula.clear();
    inlineText.clear();
    hasValue = hasFormula = hasInline = false;
  }
};

// The text a spreadsheet shows for the cell: shared and inline strings as
// written, numbers as their stored text, booleans as TRUE or FALSE, a
// formula's last value, or "=" and its formula when it has none. `scratch`
// holds the text when it is not in `cell` or in memory. Raises for a
// reference to a shared string the workbook lacks (in row `row` of
// `sheetPart`).
std::string_view cellText(const CellContent& cell, const SharedStrings& shared,
                          std::string& scratch, long row,
                          const std::string& sheetPart);

}  // namespace tables
