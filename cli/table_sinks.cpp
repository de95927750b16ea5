// The table's records, to a CSV file or a workbook.
#include "cli/table_sinks.h"

#include <string_view>
#include <utility>

using namespace thermometry;

namespace {

class CsvSink final : public TableSink {
 public:
  explicit CsvSink(OutputFile file) : file_(std::move(file)) {}
  void write(std::string_view records) override { file_.write(records); }
  void flush() override { file_.flush(); }
  void close() override { file_.close(); }
  void closeQuietly() override { file_.closeQuietly(); }
  const FileIdentity& identity() const override { return file_.identity(); }

 private:
  OutputFile file_;
};

class WorkbookSink final : public TableSink {
 public:
  explicit WorkbookSink(std::unique_ptr<ResultsWorkbook> workbook)
      : workbook_(std::move(workbook)) {}
  void write(std::string_view records) override {
    if (headerDone_) return workbook_->rows(records);
    workbook_->header(records);
    headerDone_ = true;
  }
  // The workbook is put together only at the end.
  void flush() override {}
  void close() override { workbook_->close(); }
  void closeQuietly() override { workbook_->closeQuietly(); }
  const FileIdentity& identity() const override {
    return workbook_->identity();
  }

 private:
  std::unique_ptr<ResultsWorkbook> workbook_;
  bool headerDone_ = false;
};

}  // namespace

std::unique_ptr<TableSink> csvSink(OutputFile file) {
  return std::make_unique<CsvSink>(std::move(file));
}

std::unique_ptr<TableSink> workbookSink(
    std::unique_ptr<ResultsWorkbook> workbook) {
  return std::make_unique<WorkbookSink>(std::move(workbook));
}
