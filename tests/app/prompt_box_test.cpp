// The prompts on small and high-scale screens: buttons on the screen, the
// text scrolled when it does not fit.
#include "app/prompt_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "app/window_placement.h"
#include "tests/app/screen_setup.h"

namespace tavrix::testing {
namespace {

// Ignored columns, each a note of its own: sixty made a prompt 926 pixels
// tall on a 720-pixel screen; two hundred are taller than any screen here.
QString ignoredColumns(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) {
    lines.append(QStringLiteral("line 1: heading 'Trace%1' matches no oxide "
                                "and its column is ignored")
                     .arg(i));
  }
  return lines.join(QLatin1Char('\n'));
}

struct PromptCase {
  const char* what;
  QString text;
  QString detail;
  bool scrolls;
};

TEST(PromptFitsThisScreen, ButtonsOnTheScreenAndLongTextScrolled) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const PromptCase cases[] = {
      {"short", "Disk Full.", "", false},
      {"two hundred notes", ignoredColumns(200), "", true},
      {"a long path wraps",
       "Unable to open file \"/" + QString(300, 'w') + "\".", "", false},
      {"detail and text", "File not found.", "run1.txt: no such file", false},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    PromptBox box(nullptr, PromptBox::Icon::Information, "tavrix", c.text,
                  c.detail, true);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(available.contains(box.geometry().marginsAdded(kAssumedFrame)))
        << "box " << box.geometry().width() << "x" << box.geometry().height()
        << " on " << available.width() << "x" << available.height();
    for (const QPushButton* button : {box.okButton(), box.abortButton()}) {
      const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
      EXPECT_TRUE(available.contains(onScreen));
      EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(box.body()->verticalScrollBar()->maximum() > 0, c.scrolls);
    EXPECT_EQ(box.body()->verticalScrollBar()->value(), 0)
        << "read from the top";
    // Wrapped, never cut off at the side.
    EXPECT_EQ(box.body()->horizontalScrollBar()->maximum(), 0);
  }
}

TEST(PromptFits, OnSmallAndHighScaleScreens) {
  // Each screen is the offscreen platform's, in a run of its own.
  const ScreenSetup screens[] = {
      {QSize(1280, 720), 1.0},
      {QSize(1280, 720), 2.0},
      {QSize(1366, 768), 1.25},
      {QSize(1920, 1080), 2.0},
  };
  for (const ScreenSetup& screen : screens) {
    SCOPED_TRACE(screenText(screen).toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("TAVRIX_TEST_SCREEN", screenText(screen));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=PromptFitsThisScreen.*"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  }
}

}  // namespace
}  // namespace tavrix::testing
