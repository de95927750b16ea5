// The real program started without a usable display: one line pointing to
// the batch tool and a failure status, not Qt's abort.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace tavrix::testing {
namespace {

struct NoDisplayCase {
  const char* what;
  QString display;  // empty: unset
  const char* lastLine;
};

TEST(ProgramStartup, WithoutADisplayPointsToTheBatchTool) {
  // An X display number that no server here listens on.
  int free = 90;
  while (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(free))) ++free;
  const NoDisplayCase cases[] = {
      {"no display set", {}, kNoDisplayMessage},
      {"display that is not there", QString(":%1").arg(free),
       kDisplayFailedMessage},
  };
  for (const NoDisplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    if (!c.display.isEmpty()) environment.insert("DISPLAY", c.display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TAVRIX_EXECUTABLE, {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardOutput(), "");
    const QList<QByteArray> lines =
        program.readAllStandardError().trimmed().split('\n');
    EXPECT_EQ(lines.last(), c.lastLine);
    if (c.display.isEmpty()) {
      EXPECT_EQ(lines.size(), 1);
    }
  }
}

}  // namespace
}  // namespace tavrix::testing
