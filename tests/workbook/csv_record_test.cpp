// The workbook takes its cells from the table's own CSV records: each
// field must come back as the writer meant it, quoting undone.
#include "workbook/csv_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using thermometry::CsvField;
using thermometry::CsvRecords;

// Each record's fields, a quoted one marked with a leading '"'.
std::vector<std::vector<std::string>> fieldsOf(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  CsvRecords reader(text);
  CsvField field;
  while (reader.nextRecord()) {
    records.emplace_back();
    while (reader.nextField(field)) {
      records.back().push_back((field.quoted ? "\"" : "") +
                               std::string(field.text));
    }
  }
  return records;
}

struct Case {
  const char* text;
  std::vector<std::vector<std::string>> fields;
};

TEST(CsvRecords, GivesBackTheFieldsTheTableWrote) {
  const Case cases[] = {
      {"a,1.5,\r\n", {{"a", "1.5", ""}}},
      {",,\r\n", {{"", "", ""}}},
      {"x\r\ny,2\r\n", {{"x"}, {"y", "2"}}},
      // A name with a comma, a quote, a line end: quoted, quotes doubled.
      {"\"rim, 3\",4\r\n", {{"\"rim, 3", "4"}}},
      {"\"say \"\"hi\"\"\",5\r\n", {{"\"say \"hi\"", "5"}}},
      {"\"two\r\nlines\",6\r\nnext\r\n", {{"\"two\r\nlines", "6"}, {"next"}}},
      {"\"\",7\r\n", {{"\"", "7"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fieldsOf(c.text), c.fields) << c.text;
  }
}

}  // namespace
