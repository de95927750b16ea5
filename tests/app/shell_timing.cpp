// Measures, without asserting anything, how long the window takes to be
// shown and how long one Run takes. Usage:
//   TAVRIX_T0_NS=$(date +%s%N) shell_timing INPUT [RUNS]
// TAVRIX_T0_NS, when given, is the wall-clock time just before the program
// was started, so that loading the libraries counts too.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/shell_files.h"
#include "tests/app/shell_test_support.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now() - start)
      .count();
}

double millisecondsSinceEpochNs(const char* t0) {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return static_cast<double>(now - std::strtoll(t0, nullptr, 10)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const auto entered = std::chrono::steady_clock::now();
  if (argc < 2) {
    std::fprintf(stderr, "usage: shell_timing INPUT [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  // What main() of the program does up to the shown window.
  const std::string executable = tavrix::readExecutablePath();
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  auto* open = new tavrix::testing::ScriptedDialog;
  tavrix::ShellSeams seams;
  seams.openDialog.reset(open);
  tavrix::TForm1 Form1(tavrix::programDirectoryOf(executable), "tavrix",
                       std::move(seams));
  Form1.show();
  const bool exposed = QTest::qWaitForWindowExposed(&Form1);
  const double shown = millisecondsSince(entered);
  std::printf("platform %s, window %s\n",
              qPrintable(QGuiApplication::platformName()),
              exposed ? "exposed" : "NOT exposed");
  std::printf("window shown: %.1f ms after main()", shown);
  if (const char* t0 = std::getenv("TAVRIX_T0_NS")) {
    std::printf(", %.1f ms after the start", millisecondsSinceEpochNs(t0));
  }
  std::printf("\n");

  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    open->answers.push_back(QFile::decodeName(argv[1]));
    const auto start = std::chrono::steady_clock::now();
    Form1.Run->click();
    // Woken by the worker's own events: no polling delay in the figure.
    while (Form1.runInProgress()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    times.push_back(millisecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  std::printf("Run on %s (%d runs): min %.2f ms, median %.2f ms, max %.2f ms\n",
              argv[1], runs, times.front(), times[times.size() / 2],
              times.back());
  std::printf("caption: %s\n", qPrintable(Form1.windowTitle()));
  return 0;
}
