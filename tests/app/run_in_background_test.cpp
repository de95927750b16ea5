// A Run's batch run on its worker thread: the window stays live and busy,
// nothing else can be started until the Run ends, Close still ends the
// program, and failures come back to the window's thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell_files.h"
#include "base/inout_error.h"
#include "files/byte_files.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

ShellSeams heldAt(Gate& gate) {
  ShellSeams seams;
  seams.runBatch = [&gate](RunJob& job) {
    gate.pass();
    runJob(job);
  };
  return seams;
}

std::vector<std::string> sampleNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("amph " + std::to_string(i));
  return names;
}

TEST(RunInBackground, WindowStaysLiveAndBusyAndStartsNothingElse) {
  Gate gate;
  Harness h(heldAt(gate));
  h.write("first.txt", kWorkedExample);
  h.run(h.qpath("first.txt"));
  const std::string firstReport = h.memoText();
  const QString input = h.qpath("many.txt");
  h.write("many.txt", inputWithSamples(sampleNames(40)));

  h.form->Run->setFocus();
  h.openDialog->answers.push_back(input);
  gate.arm();
  QTest::mouseClick(h.form->Run, Qt::LeftButton);
  ASSERT_TRUE(gate.waitForArrival());

  // Busy: the cursor says so, the commands that start something are off,
  // the text cannot be edited; Close stays.
  EXPECT_TRUE(h.form->runInProgress());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  EXPECT_FALSE(h.form->Run->isEnabled());
  EXPECT_FALSE(h.form->SaveAs->isEnabled());
  EXPECT_TRUE(h.form->Exit->isEnabled());
  EXPECT_TRUE(h.form->Memo1->isReadOnly());
  // The focus left Run for the text area, not for Close: a second Enter
  // must not end the program.
  EXPECT_EQ(h.form->focusWidget(), h.form->Memo1);

  // Live: events are handled and the window paints.
  PaintCounter counter;
  h.form->Memo1->viewport()->installEventFilter(&counter);
  h.form->Memo1->viewport()->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
  h.form->Memo1->viewport()->removeEventFilter(&counter);

  // Nothing else starts: no second Run, no Save As, no edit.
  QTest::mouseClick(h.form->Run, Qt::LeftButton);
  QTest::keyClick(h.form.get(), Qt::Key_Return);
  QTest::keyClick(h.form->Memo1, Qt::Key_Return);
  h.form->RunClick();
  QTest::mouseClick(h.form->SaveAs, Qt::LeftButton);
  h.form->SaveAsClick();
  QTest::keyClicks(h.form->Memo1, "typed");
  EXPECT_EQ(h.openDialog->shown, 2) << "the first Run's and this one's only";
  EXPECT_EQ(h.saveDialog->shown, 0);
  EXPECT_EQ(h.memoText(), firstReport);
  EXPECT_TRUE(h.form->isVisible());

  gate.open();
  ASSERT_TRUE(h.waitForRun());
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(h.form->Run->isEnabled());
  EXPECT_TRUE(h.form->SaveAs->isEnabled());
  EXPECT_FALSE(h.form->Memo1->isReadOnly());
  EXPECT_EQ(h.form->focusWidget(), h.form->Run) << "back where it was";
  const std::optional<std::string> report = readBytes(h.path("many_o.txt"));
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, engineReport(inputWithSamples(sampleNames(40))).report);
  EXPECT_EQ(h.memoText(), *report);
  EXPECT_EQ(h.caption(), "Tavrix - many_o.txt");

  // And the window works as before.
  QTest::keyClicks(h.form->Memo1, "typed");
  EXPECT_NE(h.memoText(), *report);
  h.saveAs(h.qpath("copy.txt"));
  EXPECT_EQ(h.saveDialog->shown, 1);
}

TEST(RunInBackground, CloseDuringTheRunEndsItAtTheNextSample) {
  Gate gate;
  Harness h(heldAt(gate));
  h.write("first.txt", kWorkedExample);
  h.run(h.qpath("first.txt"));
  const std::string memo = h.memoText();
  const QString caption = h.caption();
  h.write("many.txt", inputWithSamples(sampleNames(500)));

  h.openDialog->answers.push_back(h.qpath("many.txt"));
  gate.arm();
  QTest::mouseClick(h.form->Run, Qt::LeftButton);
  ASSERT_TRUE(gate.waitForArrival());
  QTest::mouseClick(h.form->Exit, Qt::LeftButton);
  EXPECT_FALSE(h.form->isVisible()) << "Close closes at once";
  gate.open();
  ASSERT_TRUE(h.waitForRun());

  // The run stopped after its first sample; that block reached the file.
  EXPECT_EQ(readBytes(h.path("many_o.txt")),
            engineReport(inputWithSamples(sampleNames(1))).report);
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_TRUE(h.notes->shown.empty());
  EXPECT_TRUE(h.exitStatuses.empty());
  EXPECT_EQ(h.memoText(), memo);
  EXPECT_EQ(h.caption(), caption);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RunInBackground, WindowGoingAwayDuringTheRunStopsAndJoinsItsWorker) {
  // The program's own end: the window is destroyed during the run. The
  // stand-in batch run goes on sample after sample until it is told to
  // stop; the window's end must tell it and wait for it.
  std::atomic<bool> started = false;
  std::atomic<long> samples = 0;
  ShellSeams seams;
  seams.runBatch = [&](RunJob& job) {
    started = true;
    thermometry::SampleRecord sample;
    thermometry::Evaluation evaluation;
    for (;;) {
      for (thermometry::SampleObserver* observer : job.settings.observers) {
        observer->sampleEvaluated({sample, evaluation});
      }
      ++samples;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  auto h = std::make_unique<Harness>(std::move(seams));
  h->write("in.txt", kWorkedExample);
  h->openDialog->answers.push_back(h->qpath("in.txt"));
  QTest::mouseClick(h->form->Run, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 60000));
  h->form.reset();
  const long afterEnd = samples;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(samples, afterEnd) << "the worker still runs";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A failure in either half of the worker's part reaches the prompt on the
// window's thread, with the window as the failure leaves it.
struct WorkerFailureCase {
  const char* what;
  bool inBatch;
  const char* message;
  bool textAreaEmptied;
  const char* detail;  // %1: the folder
};

TEST(RunInBackground, FailuresReachThePromptOnTheWindowThread) {
  const WorkerFailureCase cases[] = {
      {"batch run", true, "Disk Full", false,
       "The input %1/second.txt\n"
       "The report %1/second_o.txt holds no sample's blocks."},
      {"reading the report back", false, "Access denied", true,
       "The report %1/second_o.txt"},
  };
  for (const WorkerFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool fail = false;
    ShellSeams seams;
    seams.runBatch = [&](RunJob& job) {
      if (fail && c.inBatch) throw thermometry::InOutError::fromErrno(ENOSPC);
      runJob(job);
    };
    seams.openReport = [&](const std::string& path) {
      if (fail && !c.inBatch) throw thermometry::InOutError::fromErrno(EACCES);
      return openReportFile(path);
    };
    Harness h(std::move(seams));
    h.write("first.txt", kWorkedExample);
    h.run(h.qpath("first.txt"));
    const std::string memo = h.memoText();
    const QString caption = h.caption();

    fail = true;
    h.write("second.txt", inputWithSamples({"x"}));
    h.run(h.qpath("second.txt"));
    ASSERT_EQ(h.prompt->shown.size(), 1u);
    EXPECT_TRUE(h.prompt->shown[0].onWindowThread);
    EXPECT_EQ(h.prompt->shown[0].text, promptText(c.message));
    EXPECT_EQ(h.prompt->shown[0].detail,
              QString::fromUtf8(c.detail).arg(h.dir.path()));
    EXPECT_EQ(h.memoText(), c.textAreaEmptied ? "" : memo);
    EXPECT_EQ(h.caption(), caption);
    EXPECT_TRUE(h.form->Run->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace tavrix::testing
