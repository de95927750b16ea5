// Entry point of the window tests: one QApplication for all of them, on the
// offscreen platform with a desktop-sized screen unless the caller chose a
// platform (the tests also run on a real X server) or a screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "tests/app/screen_setup.h"

int main(int argc, char** argv) {
  using namespace tavrix::testing;
  QString configuration;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    configuration =
        offscreenPlatformFor(screenFromEnvironment().value_or(kDesktopScreen));
    qputenv("QT_QPA_PLATFORM", configuration.toUtf8());
  }
  QApplication application(argc, argv);
  // Read once, when the platform started.
  if (!configuration.isEmpty()) {
    QFile::remove(configuration.section(QLatin1Char('='), 1));
  }
  // Tests close windows; that must not end the application.
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
