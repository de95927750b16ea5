// A file name of an unknown type, or a file that cannot be written, is a
// PlotError that says which file and why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <string>

#include "plot/plot_error.h"
#include "plot/write_pt_diagram.h"
#include "tests/plot/plot_test_support.h"

namespace plot {
namespace {

class UnknownExtension : public ::testing::TestWithParam<const char*> {};

TEST_P(UnknownExtension, IsRefusedBeforeTheFileIsMade) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(GetParam()).toStdString();
  try {
    writePtDiagram(plot_test::twoSampleDiagram(), path);
    FAIL() << "no error for " << path;
  } catch (const PlotError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(".svg, .png or .pdf"), std::string::npos) << message;
    EXPECT_EQ(error.osError(), 0);
  }
  EXPECT_TRUE(
      QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(Names, UnknownExtension,
                         ::testing::Values("pt.bmp", "pt", "pt.svg.txt", "pt.",
                                           "svg", ".png.d/pt", "pt.jpeg"));

TEST(UnwritableFile, SaysWhichFileAndWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string regularFile = dir.filePath("plain.txt").toStdString();
  {
    QFile file(QString::fromStdString(regularFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const std::string folder = dir.filePath("folder.png").toStdString();
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  struct Case {
    std::string path;
    int osError;
  };
  // Root ignores permission bits: these fail for everyone.
  const Case cases[] = {
      {dir.filePath("missing/pt.svg").toStdString(), ENOENT},
      {regularFile + "/pt.png", ENOTDIR},
      {folder, EISDIR},
  };
  for (const Case& c : cases) {
    try {
      writePtDiagram(plot_test::twoSampleDiagram(), c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const PlotError& error) {
      EXPECT_NE(std::string(error.what()).find("'" + c.path + "'"),
                std::string::npos)
          << error.what();
      EXPECT_EQ(error.osError(), c.osError) << error.what();
    }
  }
}

TEST(UnwritableFile, FullDiskIsAnError) {
  // /dev/full takes the open and fails the write or the flush.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string link = dir.filePath("full.pdf").toStdString();
  ASSERT_TRUE(
      QFile::link(QStringLiteral("/dev/full"), QString::fromStdString(link)));
  try {
    writePtDiagram(plot_test::twoSampleDiagram(), link);
    FAIL() << "writing to /dev/full succeeded";
  } catch (const PlotError& error) {
    EXPECT_EQ(error.osError(), ENOSPC) << error.what();
    EXPECT_NE(std::string(error.what()).find("No space left on device"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace plot
