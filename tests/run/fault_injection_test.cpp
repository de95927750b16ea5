// Every write, close and read of a run made to fail in turn: the run must
// end with the system's message, leave an unaltered beginning of the report
// behind, close both files, and never pass for a success.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "readers/text/text_source.h"
#include "run/run_batch.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::kHeader;
using testing_support::kWorkedNumbers;

std::string manySamples(int count) {
  std::string input(kHeader);
  for (int i = 0; i < count; ++i) {
    input += "amph " + std::to_string(i) + "\n" + std::string(kWorkedNumbers);
  }
  return input + "*\n";
}

struct Fault {
  int failingCall = 0;  // 1-based; 0: no failure
  int osError = 0;
};

// Counts the device's calls and fails the chosen one.
class FaultySink final : public ByteSink {
 public:
  FaultySink(std::string& bytes, Fault write, Fault close, int& calls,
             int& closes)
      : bytes_(bytes),
        write_(write),
        close_(close),
        calls_(calls),
        closes_(closes) {}
  void write(const unsigned char* data, std::size_t size) override {
    if (++calls_ == write_.failingCall) {
      throw InOutError::fromErrno(write_.osError);
    }
    bytes_.append(reinterpret_cast<const char*>(data), size);
  }
  void close() override {
    ++closes_;
    if (close_.failingCall == 1) throw InOutError::fromErrno(close_.osError);
  }

 private:
  std::string& bytes_;
  Fault write_;
  Fault close_;
  int& calls_;
  int& closes_;
};

class FaultySource final : public ByteSource {
 public:
  FaultySource(std::string bytes, Fault read, int& closes)
      : bytes_(std::move(bytes)), read_(read), closes_(closes) {}
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    if (++calls_ == read_.failingCall) {
      throw InOutError::fromErrno(read_.osError);
    }
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  void close() override { ++closes_; }

 private:
  std::string bytes_;
  Fault read_;
  int& closes_;
  int calls_ = 0;
  std::size_t position_ = 0;
};

struct Outcome {
  std::string report;
  std::string error;
  int writeCalls = 0;
  int outputCloses = 0;
  int inputCloses = 0;
};

Outcome runWithFaults(const std::string& input, Fault read, Fault write,
                      Fault close) {
  Outcome outcome;
  NoteList notes;
  RunFiles files;
  files.source = std::make_unique<TextSampleSource>(
      InputFile(
          std::make_unique<FaultySource>(input, read, outcome.inputCloses)),
      notes);
  files.report = OutputFile(std::make_unique<FaultySink>(
      outcome.report, write, close, outcome.writeCalls, outcome.outputCloses));
  try {
    runBatch(files, RunSettings{}, notes);
  } catch (const InOutError& error) {
    outcome.error = error.what();
  }
  EXPECT_FALSE(files.report.isOpen());
  return outcome;
}

std::size_t blocksIn(const std::string& report) {
  std::size_t blocks = 0;
  for (std::size_t at = report.find("   T (ed-ri)"); at != std::string::npos;
       at = report.find("   T (ed-ri)", at + 1)) {
    ++blocks;
  }
  return blocks;
}

TEST(FaultInjection, EveryWriteFailingInTurn) {
  const std::string input = manySamples(1500);
  const Outcome clean = runWithFaults(input, {}, {}, {});
  ASSERT_EQ(clean.error, "");
  ASSERT_GE(clean.writeCalls, 10) << "the report spans several buffers";

  struct ErrorCase {
    int osError;
    const char* message;
  };
  const ErrorCase errors[] = {{ENOSPC, "Disk Full"},
                              {EIO, "Disk Full"},
                              {EFBIG, "Unknown Run-Time error : 027"},
                              {EDQUOT, "Unknown Run-Time error : 122"}};
  for (const ErrorCase& e : errors) {
    for (int call = 1; call <= clean.writeCalls; ++call) {
      SCOPED_TRACE(testing::Message() << e.message << ", write " << call);
      const Outcome outcome = runWithFaults(input, {}, {call, e.osError}, {});
      EXPECT_EQ(outcome.error, e.message);
      EXPECT_EQ(outcome.outputCloses, 1);
      EXPECT_EQ(outcome.inputCloses, 1);
      // What reached the disk is the report's beginning, unaltered: the
      // buffers before the failing one, nothing after it.
      EXPECT_EQ(outcome.report.size(),
                static_cast<std::size_t>(call - 1) * OutputFile::kBufferSize);
      EXPECT_EQ(outcome.report, clean.report.substr(0, outcome.report.size()));
    }
  }
}

TEST(FaultInjection, FailingCloseOfTheReport) {
  const std::string input = manySamples(20);
  const Outcome outcome = runWithFaults(input, {}, {}, {1, EIO});
  EXPECT_EQ(outcome.error, "Disk Full");
  EXPECT_EQ(outcome.inputCloses, 1);
  EXPECT_EQ(blocksIn(outcome.report), 20u) << "flushed before closing";
}

TEST(FaultInjection, EveryReadFailingInTurn) {
  // A 4000-sample input takes several buffer fills; a device error on any
  // of them ends the run, and the blocks of the samples read before it are
  // in the report.
  const std::string input = manySamples(4000);
  const Outcome clean = runWithFaults(input, {}, {}, {});
  const std::size_t fills =
      (input.size() + InputFile::kBufferSize - 1) / InputFile::kBufferSize;
  ASSERT_GE(fills, 3u);
  for (std::size_t call = 1; call <= fills; ++call) {
    SCOPED_TRACE(call);
    const Outcome outcome =
        runWithFaults(input, {static_cast<int>(call), EIO}, {}, {});
    EXPECT_EQ(outcome.error, "Disk Full");
    EXPECT_EQ(outcome.report, clean.report.substr(0, outcome.report.size()));
    EXPECT_TRUE(outcome.report.ends_with(call == 1 ? "1994\n" : "degC\n"))
        << "whole blocks only";
    // Every sample read before the failing fill has its block.
    const std::size_t readBefore = (call - 1) * InputFile::kBufferSize;
    const std::size_t sampleBytes = (input.size() - kHeader.size()) / 1500 + 1;
    EXPECT_GE(blocksIn(outcome.report) + 2,
              std::min<std::size_t>(4000, readBefore / sampleBytes));
  }
}

}  // namespace
