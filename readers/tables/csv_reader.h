// Text tables: comma-, semicolon- or tab-separated values as spreadsheets
// and probe software write them (RFC 4180 quoting), read row by row.
#pragma once

#include <cstddef>
#include <string>

#include "files/byte_files.h"
#include "readers/tables/heading.h"
#include "readers/tables/table_row.h"

namespace tables {

struct CsvOptions {
  // ',', ';' or '\t'; 0: found on the header row, the first row that is a
  // header of the table's subject (isHeaderRow) when split by one of them.
  char delimiter = 0;
  TableSubject subject = TableSubject::amphibole;
  // Most cells a row may have, as a spreadsheet's (XLSX) rows; a smaller
  // cap lets a fuzzer reach it.
  std::size_t maxColumns = kMaxColumns;
};

// Reads through the engine's InputFile, so failing devices give the same
// messages as the text format. Memory: one row, at most kMaxRowBytes and
// CsvOptions::maxColumns cells; a row beyond either is "Invalid input".
// A UTF-8 byte-order mark is skipped; lines end with LF, CR or CR LF; a
// quoted cell may hold delimiters, line ends and doubled quotes.
class CsvRowReader final : public RowReader {
 public:
  explicit CsvRowReader(thermometry::InputFile input, CsvOptions options = {});

  bool nextRow(TableRow& row) override;
  char delimiter() const override { return delimiter_; }
  void close() override { input_.close(); }

 private:
  bool readRecord();
  void skipByteOrderMark();
  bool isDelimiter(unsigned char byte) const;
  bool split(char delimiter, TableRow& row) const;
  void chooseDelimiter(TableRow& row);

  thermometry::InputFile input_;
  char delimiter_;
  TableSubject subject_;
  std::size_t maxColumns_;
  std::string record_;  // the raw bytes of the row being read
  long number_ = 0;
  bool started_ = false;
};

}  // namespace tables
