// Measures, without asserting anything, what a Run costs the window on a
// given input: the batch run on the worker thread, the time from its end
// until the report is shown, the longest time the window's thread did not
// answer, and the process's peak memory. One line per Run, then one for
// selecting all of the last report, copying it and pasting it. Usage:
//   window_bench INPUT [RUNS]
// scripts/bench-window.sh runs it on generated inputs of 1,000 to 1,000,000
// samples, offscreen and on an X server.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "app/form1.h"
#include "app/shell_files.h"
#include "tests/app/shell_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// VmHWM or VmRSS of this process, in MiB.
double memoryMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::strtod(line.c_str() + std::string(field).size() + 1,
                         nullptr) /
             1024.0;
    }
  }
  return 0.0;
}

class CountingNotes final : public tavrix::NotesPrompt {
 public:
  void show(const QString&, const QString&) override { ++shown; }
  int shown = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_bench INPUT [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  std::atomic<Clock::time_point> batchStart{}, batchEnd{};
  auto* open = new tavrix::testing::ScriptedDialog;
  auto* notes = new CountingNotes;
  tavrix::ShellSeams seams;
  seams.openDialog.reset(open);
  seams.notesPrompt.reset(notes);
  seams.runBatch = [&](tavrix::RunJob& job) {
    batchStart = Clock::now();
    tavrix::runJob(job);
    batchEnd = Clock::now();
  };
  tavrix::TForm1 Form1(tavrix::programDirectoryOf(tavrix::readExecutablePath()),
                       "tavrix", std::move(seams));
  Form1.show();
  if (!QTest::qWaitForWindowExposed(&Form1)) {
    std::fprintf(stderr, "window_bench: the window was not shown\n");
  }

  // The window's thread answers this timer unless something holds it.
  Clock::time_point lastTick = Clock::now();
  double longestStall = 0.0;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    longestStall = std::max(longestStall, millisecondsBetween(lastTick, now));
    lastTick = now;
  });

  std::printf("platform %s; %s\n", qPrintable(QGuiApplication::platformName()),
              argv[1]);
  for (int i = 0; i < runs; ++i) {
    open->answers.push_back(QFile::decodeName(argv[1]));
    longestStall = 0.0;
    lastTick = Clock::now();
    ticker.start();
    const Clock::time_point clicked = Clock::now();
    Form1.Run->click();
    // Woken by the worker's own events: no polling delay in the figure.
    while (Form1.runInProgress()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Form1.repaint();  // the report's first screen, painted
    const Clock::time_point shown = Clock::now();
    ticker.stop();
    std::printf(
        "run %d: batch %.0f ms, shown %.0f ms after it, total %.0f ms; "
        "window thread held at most %.0f ms; peak %.0f MiB, now %.0f MiB; "
        "%lld characters, %d paragraphs, %d notes prompts\n",
        i + 1, millisecondsBetween(batchStart.load(), batchEnd.load()),
        millisecondsBetween(batchEnd.load(), shown),
        millisecondsBetween(clicked, shown), longestStall, memoryMiB("VmHWM:"),
        memoryMiB("VmRSS:"),
        static_cast<long long>(Form1.Memo1->document()->characterCount()),
        Form1.Memo1->document()->blockCount(), notes->shown);
    std::fflush(stdout);
  }

  // Select all and copy the last report, then take it from the clipboard
  // as a paste would: the time until it is there, the longest the window's
  // thread was held, and the peak memory against the report's size.
  const qint64 reportBytes =
      QFileInfo(QString::fromStdString(Form1.reportPath)).size();
  longestStall = 0.0;
  lastTick = Clock::now();
  ticker.start();
  Form1.Memo1->setFocus();
  const Clock::time_point copyStart = Clock::now();
  QTest::keyClick(Form1.Memo1, Qt::Key_A, Qt::ControlModifier);
  const Clock::time_point selected = Clock::now();
  QTest::keyClick(Form1.Memo1, Qt::Key_C, Qt::ControlModifier);
  while (Form1.Memo1->copying()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const Clock::time_point copied = Clock::now();
  QCoreApplication::processEvents();  // the last tick's stall counted
  ticker.stop();
  const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
  const qsizetype pastedBytes =
      pasted != nullptr ? pasted->data("text/plain").size() : 0;
  const Clock::time_point pasteDone = Clock::now();
  std::printf(
      "select all %.0f ms, copy on the clipboard %.0f ms after it, paste "
      "%.0f ms (%lld of %lld bytes); window thread held at most %.0f ms "
      "until the copy was on the clipboard; peak %.0f MiB, report %.0f MiB, "
      "now %.0f MiB\n",
      millisecondsBetween(copyStart, selected),
      millisecondsBetween(selected, copied),
      millisecondsBetween(copied, pasteDone),
      static_cast<long long>(pastedBytes), static_cast<long long>(reportBytes),
      longestStall, memoryMiB("VmHWM:"), reportBytes / 1048576.0,
      memoryMiB("VmRSS:"));
  std::fflush(stdout);
  return 0;
}
