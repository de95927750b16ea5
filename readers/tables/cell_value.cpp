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

// "2.500", "12,345", "1.234.567": one to three digits, not a lone 0, then
// groups of exactly three digits after `mark`; a decimal part after the
// other mark may follow ("1,234.5").
bool looksGroupedBy(std::string_view text, char mark) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    text.remove_prefix(1);
  }
  const char other = mark == '.' ? ',' : '.';
  text = text.substr(0, text.find(other));
  const std::size_t first = text.find(mark);
  if (first == std::string_view::npos || first == 0 || first > 3) return false;
  if (text.front() == '0') return false;
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(text.substr(0, first))) return false;
  for (std::size_t at = first; at < text.size(); at += 4) {
    if (text[at] != mark || at + 4 > text.size() ||
        !digits(text.substr(at + 1, 3))) {
      return false;
    }
  }
  return true;
}

// No-break spaces around a number, as spreadsheets and word processors put
// them ("40.7" and U+00A0, or the byte A0 of Windows-1252): blanks. A lone
// A0 counts only after an ASCII byte, where it ends no UTF-8 character.
std::string_view trimNoBreakSpaces(std::string_view text) {
  for (;;) {
    if (text.starts_with("\xC2\xA0")) {
      text.remove_prefix(2);
    } else if (text.starts_with("\xA0")) {
      text.remove_prefix(1);
    } else if (text.ends_with("\xC2\xA0")) {
      text.remove_suffix(2);
    } else if (text.size() >= 2 && text.ends_with("\xA0") &&
               static_cast<unsigned char>(text[text.size() - 2]) < 0x80) {
      text.remove_suffix(1);
    } else {
      return text;
    }
    text = trimBlanks(text);
  }
}

}  // namespace

CellKind readCell(std::string_view text, bool decimalComma, double& value) {
  text = trimNoBreakSpaces(trimBlanks(text));
  if (text.empty()) return CellKind::notDetermined;
  // With decimal commas, "2.500" is 2500 written with a thousands point as
  // often as 2.5: neither reading is safe.
  if (decimalComma && text.find(',') == std::string_view::npos &&
      looksGroupedBy(text, '.')) {
    return CellKind::text;
  }
  if (convert(text, decimalComma, value)) return CellKind::number;
  if (const auto* mark = thermometry::findAbsenceMark(text)) {
    return mark->meaning == thermometry::AbsentValue::notAnalysed
               ? CellKind::notAnalysed
               : CellKind::notDetermined;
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
    return "a formula without a stored value: open and save it in a "
           "spreadsheet program";
  }
  if (text.front() == '#') return "an error value of the spreadsheet";
  if (text.find('\xA0') != std::string_view::npos) {
    return "a non-breaking space in the number";
  }
  const bool comma = text.find(',') != std::string_view::npos;
  const bool point = text.find('.') != std::string_view::npos;
  if (comma && !decimalComma) {
    return looksGroupedBy(text, ',')
               ? "a thousands separator? (or a decimal comma): write 2500 "
                 "for 2,500"
               : "decimal comma?";
  }
  if (comma && point) return "a thousands separator?";
  if (decimalComma && looksGroupedBy(text, '.')) {
    return "a thousands separator or a decimal point? With decimal commas, "
           "write 2500 or 2,5 for 2.500";
  }
  return {};
}

}  // namespace tables
