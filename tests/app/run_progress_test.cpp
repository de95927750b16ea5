// The caption during a Run: the input and the samples written so far, then
// the report's name after a Run that shows it, the caption from before the
// Run after one that fails.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "base/inout_error.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

std::vector<std::string> sampleNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("amph " + std::to_string(i));
  return names;
}

struct ProgressCase {
  const char* what;
  bool fails;
  const char* captionAfter;
};

TEST(RunProgress, CaptionCountsSamplesThenNamesTheReportOrIsPutBack) {
  const ProgressCase cases[] = {
      {"a Run that shows its report", false, "Tavrix - many_o.txt"},
      {"a Run that fails", true, "Tavrix - first_o.txt"},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.what);
    Gate gate;
    bool failNext = false;
    ShellSeams seams;
    // Held once every sample is written, before the report is read back.
    seams.runBatch = [&gate, &failNext](RunJob& job) {
      runJob(job);
      gate.pass();
      if (failNext) throw thermometry::InOutError("Disk Full");
    };
    Harness h(std::move(seams));
    h.write("first.txt", kWorkedExample);
    h.run(h.qpath("first.txt"));
    h.write("many.txt", inputWithSamples(sampleNames(1200)));

    h.openDialog->answers.push_back(h.qpath("many.txt"));
    failNext = c.fails;
    gate.arm();
    QTest::mouseClick(h.form->Run, Qt::LeftButton);
    ASSERT_TRUE(gate.waitForArrival());
    EXPECT_TRUE(QTest::qWaitFor(
        [&h] { return h.caption() == "Tavrix - many.txt: 1,200 samples"; },
        5000))
        << h.caption().toStdString();
    gate.open();
    ASSERT_TRUE(h.waitForRun());
    EXPECT_EQ(h.caption(), c.captionAfter);
  }
}

}  // namespace
}  // namespace tavrix::testing
