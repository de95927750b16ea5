// Every write and the close of the report failing in turn under a Run: the
// prompt shows the system's message, the window keeps what it showed, and
// what reached the disk is an unaltered beginning of the report.
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct Fault {
  int failingWrite = 0;  // 1-based; 0: none
  bool failingClose = false;
  int osError = ENOSPC;
};

// The report's device: keeps what it takes, fails where told.
class FaultyReport final : public thermometry::ByteSink {
 public:
  FaultyReport(std::string& bytes, int& writes, Fault fault)
      : bytes_(bytes), writes_(writes), fault_(fault) {}
  void write(const unsigned char* data, std::size_t size) override {
    if (++writes_ == fault_.failingWrite) {
      throw thermometry::InOutError::fromErrno(fault_.osError);
    }
    bytes_.append(reinterpret_cast<const char*>(data), size);
  }
  void close() override {
    if (fault_.failingClose) {
      throw thermometry::InOutError::fromErrno(fault_.osError);
    }
  }

 private:
  std::string& bytes_;
  int& writes_;
  Fault fault_;
};

struct Disk {
  std::string bytes;
  int writes = 0;
  Fault fault;
};

ShellSeams faultySeams(Disk& disk) {
  ShellSeams seams;
  seams.createReport = [&disk](const std::string&,
                               std::span<const thermometry::FileIdentity>) {
    disk.bytes.clear();
    disk.writes = 0;
    return thermometry::OutputFile(
        std::make_unique<FaultyReport>(disk.bytes, disk.writes, disk.fault));
  };
  // The report lives on this disk, so it is read back from there too.
  seams.openReport = [&disk](const std::string&) {
    return bytesSource(disk.bytes);
  };
  return seams;
}

std::string largeInput() {
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back("amph " + std::to_string(i));
  return inputWithSamples(names);
}

QString promptFor(const char* message) {
  return QString::fromLatin1(message) +
         ".\n\nPress OK to ignore and risk data corruption.\n"
         "Press Abort to kill the program.";
}

TEST(WriteFaults, EachFailingWriteAndCloseKeepsTheWindow) {
  Disk disk;
  Harness h(faultySeams(disk));
  const std::string input = largeInput();
  h.write("large.txt", input);
  // A first, successful Run: the state that must survive.
  h.write("first.txt", kWorkedExample);
  h.run(h.qpath("first.txt"));
  ASSERT_TRUE(h.prompt->shown.empty());
  const std::string memo = h.memoText();
  const QString caption = h.caption();
  const QString saveName = h.saveDialog->fileName();
  ASSERT_EQ(caption, "Tavrix - first_o.txt");

  const std::string complete = engineReport(input).report;
  const int writes =
      static_cast<int>(complete.size() / thermometry::OutputFile::kBufferSize) +
      1;
  ASSERT_GE(writes, 3);

  struct FaultCase {
    Fault fault;
    const char* message;
  };
  std::vector<FaultCase> cases;
  for (int write = 1; write <= writes; ++write) {
    cases.push_back({{write, false, ENOSPC}, "Disk Full"});
  }
  cases.push_back({{2, false, EIO}, "Disk Full"});
  cases.push_back({{2, false, EFBIG}, "Unknown Run-Time error : 027"});
  cases.push_back({{0, true, EIO}, "Disk Full"});
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.message << " at write " << c.fault.failingWrite
                 << ", close " << c.fault.failingClose);
    disk.fault = c.fault;
    h.prompt->shown.clear();
    h.run(h.qpath("large.txt"));
    ASSERT_EQ(h.prompt->shown.size(), 1u) << "the failure is shown";
    EXPECT_EQ(h.prompt->shown[0].text, promptFor(c.message));
    EXPECT_EQ(h.memoText(), memo);
    EXPECT_EQ(h.caption(), caption);
    EXPECT_EQ(h.saveDialog->fileName(), saveName);
    EXPECT_EQ(disk.bytes, complete.substr(0, disk.bytes.size()));
    if (!c.fault.failingClose) {
      EXPECT_EQ(disk.bytes.size(),
                static_cast<std::size_t>(c.fault.failingWrite - 1) *
                    thermometry::OutputFile::kBufferSize);
    } else {
      EXPECT_EQ(disk.bytes, complete) << "flushed before the close failed";
    }
  }
  // And a Run without a fault still works afterwards.
  disk.fault = {};
  h.prompt->shown.clear();
  h.run(h.qpath("large.txt"));
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(disk.bytes, complete);
  EXPECT_EQ(h.caption(), "Tavrix - large_o.txt");
}

}  // namespace
}  // namespace tavrix::testing
