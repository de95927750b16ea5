// The fields of the results table's records, as the table's own writer
// made them: the workbook takes its cells from the very texts of the CSV,
// so that no value is formatted twice.
#pragma once

#include <string>
#include <string_view>

namespace thermometry {

// One field: its text with the quoting undone, and whether it was quoted.
struct CsvField {
  std::string_view text;
  bool quoted = false;
};

// Reads the records of a text of whole RFC 4180 records ending in CR LF,
// one at a time. A quoted field's doubled quotes are undone in a buffer of
// the reader's own, reused from record to record.
class CsvRecords {
 public:
  explicit CsvRecords(std::string_view text) : rest_(text) {}
  // The next field of the current record; false at the record's end.
  bool nextField(CsvField& field);
  // Moves past the current record's end; false when no record is left.
  bool nextRecord();

 private:
  std::string_view rest_;
  bool inRecord_ = false;
  bool fieldDue_ = false;  // a separator was read: one more field follows
  std::string unquoted_;
};

}  // namespace thermometry
