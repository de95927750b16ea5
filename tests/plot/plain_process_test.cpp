// Drawing from a process that made no application object, as the command
// line does: the library makes its own on the offscreen platform, whatever
// the environment says, and leaves the C locale alone. CTest runs this
// program with QT_QPA_PLATFORM=xcb, no DISPLAY, no XDG_RUNTIME_DIR and
// LC_ALL=C.UTF-8, so that a wrong platform, a locale left changed or a
// start-up warning shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "plot/gui_application.h"
#include "plot/plot_error.h"
#include "plot/write_pt_diagram.h"
#include "tests/plot/plot_test_support.h"

namespace plot {
namespace {

TEST(PlainProcess, ScopeMakesAnOffscreenApplicationAndTakesItDown) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr)
      << "this program must start without an application";
  const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
  ASSERT_EQ(localeBefore, "C");
  {
    // The command line's error output stays its own: nothing from Qt.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray errorsPath = dir.filePath("stderr.txt").toLocal8Bit();
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int errors = open(errorsPath.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(errors, 0);
    dup2(errors, STDERR_FILENO);
    std::optional<GuiApplicationScope> scope;
    scope.emplace();
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(errors);
    close(savedStderr);
    QFile errorsFile(QString::fromLocal8Bit(errorsPath));
    ASSERT_TRUE(errorsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(errorsFile.readAll().toStdString(), "");

    EXPECT_TRUE(scope->madeApplication());
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);

    const GuiApplicationScope inner;  // finds the application there
    EXPECT_FALSE(inner.madeApplication());
    EXPECT_EQ(QCoreApplication::instance(), app);
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(PlainProcess, WritingMakesItsOwnApplicationEachTime) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int round = 0; round < 2; ++round) {
    for (const char* name : {"pt.svg", "pt.png", "pt.pdf"}) {
      EXPECT_NO_THROW(writePtDiagram(plot_test::twoSampleDiagram(),
                                     dir.filePath(name).toStdString()))
          << name;
      EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
  }
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), "C");
}

// In a fresh process (the death test runs the program again): a program
// with only a QCoreApplication gets a PlotError, not a crash.
void drawBesideCoreApplication() {
  int argc = 1;
  char name[] = "core";
  char* argv[] = {name, nullptr};
  QCoreApplication core(argc, argv);
  try {
    const GuiApplicationScope scope;
  } catch (const PlotError&) {
    std::exit(0);
  }
  std::exit(1);
}

TEST(PlainProcessDeathTest, CoreApplicationOnlyIsAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(drawBesideCoreApplication(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plot
