// Rows of cells, the names people use for columns, and their bound.
#include "readers/tables/table_row.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"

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

void raiseTooManyColumns(long row, std::size_t most, std::string where) {
  thermometry::InputProblem problem;
  problem.line = row;
  problem.value = std::move(where);
  problem.problem = "a row of more than " +
                    thermometry::groupedCount(static_cast<long>(most)) +
                    " columns";
  problem.cause = "the most a spreadsheet has, to column " +
                  columnLetters(most - 1) +
                  ": no table of analyses is that wide";
  throw thermometry::InOutError::invalidInput(std::move(problem));
}

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace tables
