// Cells of a sheet: their references, types and texts.
#include "readers/tables/sheet_cells.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/tables/table_row.h"
#include "readers/tables/xlsx_problem.h"

namespace tables {

namespace {

bool parseIndex(std::string_view text, std::uint64_t& index) {
  text = trimBlanks(text);
  if (text.empty() || text.size() > 18) return false;
  index = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

bool parseCellReference(std::string_view reference, std::size_t& column,
                        long& row) {
  std::size_t i = 0;
  column = 0;
  for (; i < reference.size() && i < 4; ++i) {
    char c = reference[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
  }
  if (i == 0 || column > kMaxColumns) return false;
  row = 0;
  const std::size_t digitsStart = i;
  for (; i < reference.size() && i - digitsStart < 8; ++i) {
    const char c = reference[i];
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  return i == reference.size() && i > digitsStart && row >= 1 &&
         row <= kMaxSheetRow;
}

bool parseRowNumber(std::string_view text, long& row) {
  if (text.empty() || text.size() > 8) return false;
  row = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  return row >= 1 && row <= kMaxSheetRow;
}

CellType cellTypeOf(const char* type) {
  if (type == nullptr) return CellType::number;
  const std::string_view text(type);
  if (text == "n") return CellType::number;
  if (text == "s") return CellType::sharedString;
  if (text == "inlineStr") return CellType::inlineString;
  if (text == "str") return CellType::formulaString;
  if (text == "b") return CellType::boolean;
  if (text == "e") return CellType::error;
  return CellType::other;  // "d" (a date as text) and the unknown: as stored
}

std::string_view cellText(const CellContent& cell, const SharedStrings& shared,
                          std::string& scratch, long row,
                          const std::string& sheetPart) {
  // A formula that was never computed has no value to give: its formula
  // text tells the reader so, where a number belongs.
  // Writers that store no value may still write an empty <v/>; a formula
  // of text (t="str") may rightly give the empty text.
  const bool noValue = !cell.hasValue || (cell.value.empty() &&
                                          cell.type != CellType::formulaString);
  if (noValue && !cell.hasInline && cell.hasFormula) {
    scratch = "=" + cell.formula;
    return scratch;
  }
  switch (cell.type) {
    case CellType::sharedString: {
      if (!cell.hasValue) return {};
      std::uint64_t index = 0;
      if (!parseIndex(cell.value, index) || index >= shared.size()) {
        raiseProblem(row, sheetPart + " " + columnLetters(cell.column - 1),
                     cell.value,
                     "refers to no shared string (the workbook has " +
                         std::to_string(shared.size()) + ")",
                     "a damaged file");
      }
      return shared.get(index, scratch);
    }
    case CellType::boolean:
      if (cell.value == "1") return "TRUE";
      if (cell.value == "0") return "FALSE";
      return cell.value;
    case CellType::inlineString:
      return cell.hasInline ? std::string_view(cell.inlineText)
                            : std::string_view(cell.value);
    default:
      return cell.value;
  }
}

}  // namespace tables
