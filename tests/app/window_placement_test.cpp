// Where the window goes: its designed place where that fits, moved and if
// need be shrunk onto small and high-scale screens. The rule is checked on
// its own; the window itself is checked on screens of the offscreen
// platform, each in a run of this program of its own.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <string>

#include "tests/app/screen_setup.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

// Rectangles compared as text, readable in failures.
std::string text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

constexpr QRect kDesigned(399, 164, 772, 526);

struct PlacementCase {
  const char* what;
  QMargins frame;
  QRect available;
  QRect placed;
};

TEST(WindowPlacement, DesignedWhereItFitsOtherwiseMovedAndShrunk) {
  const PlacementCase cases[] = {
      {"a desktop screen", {4, 30, 4, 4}, {0, 0, 1920, 1080}, kDesigned},
      {"just fits, frame included",
       {4, 30, 4, 4},
       {0, 0, 1175, 694},
       kDesigned},
      {"1280x900 at scale 1.5 (853x600)",
       {4, 30, 4, 4},
       {0, 0, 853, 600},
       {77, 70, 772, 526}},
      {"1280x900 at 1.5 with a panel on top",
       {1, 17, 1, 3},
       {0, 24, 853, 576},
       {80, 71, 772, 526}},
      {"too narrow and too low: shrunk",
       {4, 30, 4, 4},
       {0, 0, 640, 480},
       {4, 30, 632, 446}},
      {"a screen to the left of the primary",
       {0, 0, 0, 0},
       {-1024, 0, 1024, 768},
       {-772, 164, 772, 526}},
      {"a second screen to the right",
       {0, 0, 0, 0},
       {1920, 0, 1280, 1024},
       {1920, 164, 772, 526}},
      {"nothing left for the window",
       {4, 30, 4, 4},
       {0, 0, 6, 20},
       {4, 30, 1, 1}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = placeOnScreen(kDesigned, c.frame, c.available);
    EXPECT_EQ(text(placed), text(c.placed));
    const QRect framed = placed.marginsAdded(c.frame);
    if (c.available.width() > c.frame.left() + c.frame.right() &&
        c.available.height() > c.frame.top() + c.frame.bottom()) {
      EXPECT_TRUE(c.available.contains(framed)) << "lies on the screen";
    }
  }
}

// Runs in every run of the tests, on whatever screen the run has; the
// table below runs it again on the screens that matter.
TEST(PlacementOnThisScreen, WindowLiesWhollyOnTheScreen) {
  Harness h;
  QWindow* window = h.form->windowHandle();
  ASSERT_NE(window, nullptr);
  const QRect available = window->screen()->availableGeometry();
  // The placement against the real frame comes once the window is shown.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return available.contains(h.form->frameGeometry()); }, 2000))
      << "frame " << text(h.form->frameGeometry()) << " on " << text(available);
  const QByteArray expected = qgetenv("TAVRIX_TEST_EXPECT_GEOMETRY");
  if (!expected.isEmpty()) {
    const QList<QByteArray> parts = expected.split(',');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(text(h.form->geometry()),
              text(QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(),
                         parts[3].toInt())));
  } else if (available.contains(kDesigned.marginsAdded(kAssumedFrame))) {
    EXPECT_EQ(text(h.form->geometry()), text(kDesigned));
  }
  // However placed, the strip and the text area follow the window.
  EXPECT_EQ(h.form->Memo1->geometry(),
            QRect(0, 49, h.form->width(), h.form->height() - 49));
}

struct ScreenCase {
  ScreenSetup screen;
  QRect placed;  // client area, in device-independent pixels
};

TEST(WindowPlacement, OnSmallAndHighScaleScreens) {
  // Each screen is the offscreen platform's, in a run of its own, whatever
  // platform this run uses.
  // Placed before it is shown, with room for a usual frame; the offscreen
  // platform's own frame is smaller and moves nothing afterwards.
  const ScreenCase cases[] = {
      {{QSize(1920, 1080), 1.0}, kDesigned},
      // Xft.dpi 144 on 1280x900: 853x600 device-independent pixels.
      {{QSize(1280, 900), 1.5}, {77, 70, 772, 526}},
      {{QSize(1024, 768), 1.0}, {248, 164, 772, 526}},
      // 1093x614.
      {{QSize(1366, 768), 1.25}, {317, 84, 772, 526}},
      // 533x400, smaller than the window: shrunk to the screen, frame and
      // all.
      {{QSize(800, 600), 1.5}, {4, 30, 525, 366}},
  };
  for (const ScreenCase& c : cases) {
    const QString screen = screenText(c.screen);
    SCOPED_TRACE(screen.toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("TAVRIX_TEST_SCREEN", screen);
    environment.insert("TAVRIX_TEST_EXPECT_GEOMETRY",
                       QStringLiteral("%1,%2,%3,%4")
                           .arg(c.placed.x())
                           .arg(c.placed.y())
                           .arg(c.placed.width())
                           .arg(c.placed.height()));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=PlacementOnThisScreen.*"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  }
}

}  // namespace
}  // namespace tavrix::testing
