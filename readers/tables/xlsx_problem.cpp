// Problems of workbooks as the user's message.
#include "readers/tables/xlsx_problem.h"

#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "readers/tables/table_row.h"

namespace tables {

void raiseProblem(long row, std::string value, std::string text,
                  std::string problem, std::string cause) {
  thermometry::InputProblem detail;
  detail.line = row;
  detail.value = std::move(value);
  detail.text = std::move(text);
  detail.problem = std::move(problem);
  detail.cause = std::move(cause);
  throw thermometry::InOutError::invalidInput(std::move(detail));
}

void appendCapped(std::string& text, std::string_view more, long row,
                  const std::string& member) {
  if (text.size() + more.size() > kMaxRowBytes) {
    raiseProblem(row, member, {}, "holds a text longer than 1 MiB",
                 "a damaged or hostile file");
  }
  text.append(more);
}

}  // namespace tables
