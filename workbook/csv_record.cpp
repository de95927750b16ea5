// Reading back the table's own records.
#include "workbook/csv_record.h"

#include <cstddef>

namespace thermometry {

bool CsvRecords::nextRecord() {
  // Whatever is left of the current record is skipped.
  if (inRecord_) {
    CsvField ignored;
    while (nextField(ignored)) {
    }
  }
  if (rest_.empty()) return false;
  inRecord_ = true;
  fieldDue_ = true;
  return true;
}

bool CsvRecords::nextField(CsvField& field) {
  if (!inRecord_) return false;
  if (!fieldDue_) {
    // The record's end: CR LF.
    if (rest_.starts_with("\r\n")) rest_.remove_prefix(2);
    inRecord_ = false;
    return false;
  }
  field.quoted = !rest_.empty() && rest_.front() == '"';
  if (field.quoted) {
    unquoted_.clear();
    std::size_t at = 1;
    while (at < rest_.size()) {
      const std::size_t quote = rest_.find('"', at);
      if (quote == std::string_view::npos) {
        unquoted_.append(rest_.substr(at));
        at = rest_.size();
        break;
      }
      unquoted_.append(rest_.substr(at, quote - at));
      if (quote + 1 < rest_.size() && rest_[quote + 1] == '"') {
        unquoted_.push_back('"');
        at = quote + 2;
      } else {
        at = quote + 1;
        break;
      }
    }
    field.text = unquoted_;
    rest_.remove_prefix(at);
  } else {
    const std::size_t end = rest_.find_first_of(",\r");
    field.text = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
  }
  fieldDue_ = rest_.starts_with(',');
  if (fieldDue_) rest_.remove_prefix(1);
  return true;
}

}  // namespace thermometry
