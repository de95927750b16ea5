// The table file: rows of every sample in order, on one thread or two, and
// its own failures kept apart from the reports.
#include "cli/table_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "run/run_batch.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;

std::string inputFile(const char* name) {
  return testing_support::readFileBytes(testing_support::dataFile(name));
}

// A device that takes `capacity` bytes, then fails like a full disk.
class FullDisk final : public ByteSink {
 public:
  FullDisk(std::string& bytes, std::size_t capacity)
      : bytes_(bytes), capacity_(capacity) {}
  void write(const unsigned char* data, std::size_t size) override {
    if (bytes_.size() + size > capacity_) throw InOutError::fromErrno(ENOSPC);
    bytes_.append(reinterpret_cast<const char*>(data), size);
  }
  void close() override {}

 private:
  std::string& bytes_;
  std::size_t capacity_;
};

// Both ways of writing: on the run's own thread and on a second one.
class TableFileWriting : public ::testing::TestWithParam<bool> {};

TEST_P(TableFileWriting, WritesEveryRowInOrder) {
  std::string input(testing_support::kHeader);
  for (int i = 0; i < 1000; ++i) {
    input += "s" + std::to_string(i) + "\n" +
             std::string(testing_support::kWorkedNumbers);
  }
  input += "*\n";
  std::string bytes;
  TableFile table(outputToString(bytes), {}, GetParam());
  table.writeHeader();
  ASSERT_EQ(testing_support::runOnBytes(input, table).error, "");
  table.finishInput();
  // Rows of one input are all in the file once it is finished.
  std::size_t rows = 0;
  for (std::size_t at = bytes.find("\r\ns"); at != std::string::npos;
       at = bytes.find("\r\ns", at + 1)) {
    EXPECT_EQ(bytes.compare(at + 2, std::to_string(rows).size() + 2,
                            "s" + std::to_string(rows) + ","),
              0);
    ++rows;
  }
  EXPECT_EQ(rows, 1000u);
  table.close();
  EXPECT_FALSE(table.failed());
}

INSTANTIATE_TEST_SUITE_P(OnOneOrTwoThreads, TableFileWriting,
                         ::testing::Bool());

// Many batches, formatted by whichever thread is free and written in
// order, over inputs whose sizes are no multiple of a batch: the same bytes
// as on one thread, each input complete when it is finished.
TEST(TableFile, TwoThreadsWriteWhatOneWrites) {
  const int sizes[] = {5000, 777, 0, 1, 2600};
  std::vector<std::string> inputs;
  std::vector<std::string> lastRows;  // the start of each input's last row
  int name = 0;
  for (const int size : sizes) {
    std::string input(testing_support::kHeader);
    for (int i = 0; i < size; ++i) {
      input += "s" + std::to_string(name++) + "\n" +
               std::string(testing_support::kWorkedNumbers);
    }
    inputs.push_back(input + "*\n");
    lastRows.push_back("\r\ns" + std::to_string(name - 1) + ",");
  }
  std::string written[2];
  for (const bool background : {false, true}) {
    std::string& bytes = written[background ? 1 : 0];
    TableFile table(outputToString(bytes), {}, background);
    table.writeHeader();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      ASSERT_EQ(testing_support::runOnBytes(inputs[i], table).error, "");
      table.finishInput();
      // Every row so far is in the file.
      EXPECT_NE(bytes.find(lastRows[i]), std::string::npos) << i;
    }
    table.close();
    EXPECT_FALSE(table.failed());
  }
  EXPECT_EQ(written[1].size(), written[0].size());
  EXPECT_TRUE(written[1] == written[0]) << "the rows differ";
  std::size_t rows = 0;
  for (std::size_t at = written[1].find("\r\ns"); at != std::string::npos;
       at = written[1].find("\r\ns", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, static_cast<std::size_t>(name));
}

TEST(TableFile, WritesThroughItsFile) {
  std::string bytes;
  TableFile table(outputToString(bytes), {});
  table.writeHeader();
  const auto outcome =
      testing_support::runOnBytes(inputFile("catalina.txt"), table);
  table.close();
  EXPECT_FALSE(table.failed());
  EXPECT_EQ(outcome.error, "");
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 14u) << "header and 13 rows";
}

// A full disk under the table stops the table, not the report.
TEST_P(TableFileWriting, ItsOwnFailureLeavesTheReportAlone) {
  std::string input(testing_support::kHeader);
  for (int i = 0; i < 500; ++i) {
    input += "s\n" + std::string(testing_support::kWorkedNumbers);
  }
  input += "*\n";
  std::string bytes;
  TableFile table(OutputFile(std::make_unique<FullDisk>(bytes, 0)), {},
                  GetParam());
  table.writeHeader();
  const auto outcome = testing_support::runOnBytes(input, table);
  table.close();
  EXPECT_TRUE(table.failed());
  EXPECT_EQ(table.error(), "Disk Full");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.report, testing_support::runOnBytes(input).report);
  EXPECT_EQ(bytes, "");
}

}  // namespace
