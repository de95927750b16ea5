// Rows of cells and the names people use for columns.
#include "readers/tables/table_row.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tables {

bool TableRow::isBlank() const {
  for (std::size_t column = 0; column < size(); ++column) {
    if (!trimBlanks(cell(column)).empty()) return false;
  }
  return true;
}

std::string columnLetters(std::size_t column) {
  std::string letters;
  std::size_t rest = column + 1;  // bijective base 26: A..Z, AA..
  while (rest > 0) {
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    rest = (rest - 1) / 26;
  }
  return letters;
}

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace tables
