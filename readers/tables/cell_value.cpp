// Cells of analyses: numbers, the marks probe software and analysts write
// for values below detection, and text.
#include "readers/tables/cell_value.h"

#include <algorithm>
#include <string_view>

#include "readers/common/number_syntax.h"
#include "readers/common/vocabulary.h"
#include "readers/tables/table_row.h"

namespace tables {

namespace {

// The number in the text with a decimal comma made a point; false when the
// text holds both marks or is too long to be a number.
bool convert(std::string_view text, bool decimalComma, double& value) {
  if (!decimalComma || text.find(',') == std::string_view::npos) {
    return thermometry::parseNumber(text, value);
  }
  if (text.find('.') != std::string_view::npos) return false;
  if (text.size() > thermometry::kMaxNumberLength) return false;
  char copy[thermometry::kMaxNumberLength];
  std::replace_copy(text.begin(), text.end(), copy, ',', '.');
  return thermometry::parseNumber(std::string_view(copy, text.size()), value);
}

}  // namespace

CellKind readCell(std::string_view text, bool decimalComma, double& value) {
  text = trimBlanks(text);
  if (text.empty()) return CellKind::notDetermined;
  if (convert(text, decimalComma, value)) return CellKind::number;
  if (thermometry::findAbsenceMark(text) != nullptr) {
    return CellKind::notDetermined;
  }
  // "<0.01", "< 0,02": below the detection limit given.
  if (text.front() == '<') {
    double limit = 0.0;
    if (convert(trimBlanks(text.substr(1)), decimalComma, limit)) {
      return CellKind::notDetermined;
    }
  }
  return CellKind::text;
}

std::string_view likelyCauseOfText(std::string_view text, bool decimalComma) {
  text = trimBlanks(text);
  if (text.empty()) return {};
  if (text.front() == '=') {
    return "a formula without a stored value: open and save the sheet in a "
           "spreadsheet program";
  }
  if (text.front() == '#') return "an error value of the spreadsheet";
  const bool comma = text.find(',') != std::string_view::npos;
  const bool point = text.find('.') != std::string_view::npos;
  if (comma && !decimalComma) return "decimal comma?";
  if (comma && point) return "a thousands separator?";
  return {};
}

}  // namespace tables
