// Renders the window after a run on the worked example to a PNG, as shown
// in the documentation. The picture goes to $TAVRIX_SCREENSHOT, or to
// window.png in the build folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <optional>
#include <string>

#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

std::string workedExampleInput() {
  // The examples folder's copy when there is one, so the picture shows what
  // users get from it; the same text otherwise.
  const std::optional<std::string> shipped =
      readBytes(EXAMPLES_DIR "/worked-example.txt");
  return shipped ? *shipped : std::string(kWorkedExample);
}

TEST(WindowPicture, AfterARunOnTheWorkedExample) {
  const QString target = qEnvironmentVariableIsEmpty("TAVRIX_SCREENSHOT")
                             ? QString(WINDOW_PICTURE_PATH)
                             : qEnvironmentVariable("TAVRIX_SCREENSHOT");
  Harness h;
  const std::string input = workedExampleInput();
  h.write("worked-example.txt", input);
  h.run(h.qpath("worked-example.txt"));
  ASSERT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(h.memoText(), engineReport(input).report);

  const QImage picture = h.form->grab().toImage();
  EXPECT_EQ(picture.size(), QSize(772, 526));
  ASSERT_TRUE(picture.save(target, "PNG")) << target.toStdString();
  EXPECT_EQ(QImage(target).size(), picture.size());
  std::printf("window picture: %s\n", qPrintable(target));
}

}  // namespace
}  // namespace tavrix::testing
