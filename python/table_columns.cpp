#include "python/table_columns.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/shortest_text.h"

namespace pymodule {

namespace {

// Columns of words, never of numbers, whatever a run's rows hold.
bool textColumn(std::string_view name) {
  return name == "sample" || name == "plagioclase_source" ||
         name == "warnings" || name == "notes" ||
         (name.size() > 6 && name.substr(name.size() - 6) == "_flags");
}

bool parseNumber(const std::string& field, double& value) {
  const char* last = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), last, value);
  return error == std::errc() && stop == last;
}

// A column of numbers becomes one of texts: each number back as the
// shortest text it was written as.
void turnToText(TableColumn& column) {
  column.isText = true;
  column.texts.reserve(column.numbers.capacity());
  for (const double number : column.numbers) {
    const bool isPresent = !std::isnan(number);
    column.present.push_back(isPresent);
    column.texts.push_back(isPresent ? thermometry::shortestText(number)
                                     : std::string());
  }
  std::vector<double>().swap(column.numbers);
}

}  // namespace

void splitRecord(std::string_view record, std::vector<std::string>& fields) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    if (at < record.size() && record[at] == '"') {
      ++at;
      while (at < record.size()) {
        if (record[at] == '"') {
          if (at + 1 < record.size() && record[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += record[at++];
      }
    }
    const std::size_t comma = record.find(',', at);
    const std::size_t end =
        comma == std::string_view::npos ? record.size() : comma;
    field.append(record.substr(at, end - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  fields.resize(count);
}

TableColumns::TableColumns(thermometry::ResultsTableOptions options)
    : options_(std::move(options)) {
  std::string header;
  thermometry::appendResultsHeader(header, options_);
  splitRecord(std::string_view(header).substr(0, header.size() - 2), fields_);
  for (const std::string& name : fields_) {
    TableColumn column;
    column.name = name;
    column.isText = textColumn(name);
    columns_.push_back(std::move(column));
  }
}

void TableColumns::add(TableColumn& column, const std::string& field) {
  double value = std::numeric_limits<double>::quiet_NaN();
  if (!column.isText && !field.empty() && !parseNumber(field, value)) {
    turnToText(column);
  }
  if (column.isText) {
    column.present.push_back(!field.empty());
    column.texts.push_back(field);
  } else {
    column.numbers.push_back(value);
  }
}

void TableColumns::sampleEvaluated(
    const thermometry::EvaluatedSample& evaluated) {
  row_.clear();
  thermometry::appendResultsRow(row_, options_, evaluated);
  splitRecord(std::string_view(row_).substr(0, row_.size() - 2), fields_);
  if (fields_.size() != columns_.size()) {
    throw std::logic_error("a table row of another width than its header");
  }
  for (std::size_t at = 0; at < columns_.size(); ++at) {
    add(columns_[at], fields_[at]);
  }
  ++rows_;
}

}  // namespace pymodule
