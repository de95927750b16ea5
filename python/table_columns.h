// The results table as columns for a data frame: each sample's row is made
// by the same code that writes the CSV table, then split into its fields
// and kept as numbers or texts. A number is the double its shortest text
// reads back to, so a frame equals the CSV to the bit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/results_table.h"
#include "outputs/sample_observer.h"

namespace pymodule {

// One column of the table: numbers (an empty field is NaN) until a field
// is no number, then texts (an empty field is an empty text, told apart
// by `present`).
struct TableColumn {
  std::string name;
  bool isText = false;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<bool> present;  // with texts: false where the field is empty
};

// Splits one CSV record (RFC 4180, as the table writes it: fields quoted
// when they hold a comma, a quote or a line end) into `fields`, reusing
// their storage. `record` holds no line end of its own after the last field.
void splitRecord(std::string_view record, std::vector<std::string>& fields);

class TableColumns final : public thermometry::SampleObserver {
 public:
  explicit TableColumns(thermometry::ResultsTableOptions options);
  void sampleEvaluated(const thermometry::EvaluatedSample& evaluated) override;
  std::vector<TableColumn>& columns() { return columns_; }
  std::size_t rows() const { return rows_; }

 private:
  void add(TableColumn& column, const std::string& field);

  thermometry::ResultsTableOptions options_;
  std::vector<TableColumn> columns_;
  std::size_t rows_ = 0;
  std::string row_;                  // reused for every sample
  std::vector<std::string> fields_;  // reused for every sample
};

}  // namespace pymodule
