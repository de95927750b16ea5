// tavrix: the desktop window for hornblende-plagioclase thermometry.
#include <QApplication>
#include <QFile>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/form1.h"
#include "app/shell_files.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  using namespace tavrix;
  // Without this check Qt aborts with a page about platform plugins.
  if (!hasDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                  std::getenv("QT_QPA_PLATFORM"))) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return EXIT_FAILURE;
  }

  const std::string executablePath = readExecutablePath();
  const std::string programDirectory = programDirectoryOf(executablePath);
  const std::string title = applicationTitleOf(
      executablePath.empty() && argc > 0 ? std::string(argv[0])
                                         : executablePath);

  catchDisplayFailure();
  QApplication application(argc, argv);
  releaseDisplayFailure();
  // QApplication has set the C locale from the environment. The engine
  // reads and writes numbers without the C library's locale, but nothing in
  // this process should see "," as the decimal point.
  std::setlocale(LC_NUMERIC, "C");

  TForm1 Form1(programDirectory,
               QFile::decodeName(QByteArray::fromStdString(title)));
  Form1.show();
  QApplication::exec();
  return EXIT_SUCCESS;
}
