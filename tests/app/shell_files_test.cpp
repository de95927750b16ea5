// Path helpers of the window and its own file reading and writing.
#include "app/shell_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "app/startup.h"
#include "files/byte_files.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct PathCase {
  std::string path;
  std::string directory;
  std::string title;
  std::string fileName;
};

TEST(ShellPaths, DirectoryTitleAndFileNameOfAPath) {
  const std::string longFolder = "/" + std::string(300, 'p') + "/";
  const PathCase cases[] = {
      {"/usr/bin/tavrix", "/usr/bin/", "tavrix", "tavrix"},
      {"/opt/x.y/tavrix.bin", "/opt/x.y/", "tavrix", "tavrix.bin"},
      {"/opt/b.c.d", "/opt/", "b.c", "b.c.d"},
      {"/tavrix", "/", "tavrix", "tavrix"},
      {"/opt/a\\b", "/opt/a\\", "b", "b"},
      {"relative/tavrix", "", "tavrix", "tavrix"},
      {"", "", "", ""},
      // Held whole, however long.
      {longFolder + "tavrix", longFolder, "tavrix", "tavrix"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(programDirectoryOf(c.path), c.directory);
    EXPECT_EQ(applicationTitleOf(c.path), c.title);
    EXPECT_EQ(fileNamePart(c.path), c.fileName);
  }
}

TEST(ShellPaths, ExecutablePathIsThisProgram) {
  const std::string path = readExecutablePath();
  EXPECT_EQ(QFile::decodeName(path.c_str()),
            QCoreApplication::applicationFilePath());
  EXPECT_EQ(QFile::decodeName(programDirectoryOf(path).c_str()),
            QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(applicationTitleOf(path), "shell_tests");
}

struct DisplayCase {
  const char* display;
  const char* wayland;
  const char* platform;
  bool expected;
};

TEST(ShellStartup, KnowsWhetherThereIsADisplayToTry) {
  const DisplayCase cases[] = {
      {nullptr, nullptr, nullptr, false},
      {"", "", "", false},
      {":0", nullptr, nullptr, true},
      {nullptr, "wayland-0", nullptr, true},
      {nullptr, nullptr, "offscreen", true},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.display ? c.display : "unset") << " / "
                 << (c.wayland ? c.wayland : "unset") << " / "
                 << (c.platform ? c.platform : "unset"));
    EXPECT_EQ(hasDisplay(c.display, c.wayland, c.platform), c.expected);
  }
}

TEST(ShellFiles, LoadingReportsWhatWentWrong) {
  Harness h;
  QDir().mkpath(h.qpath("folder"));
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {h.path("absent.txt"),
       "Unable to open file \"" + h.path("absent.txt") + "\""},
      // Opens, but cannot be read.
      {h.path("folder"), "Access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      std::unique_ptr<thermometry::ByteSource> report = openReportFile(c.path);
      unsigned char byte = 0;
      report->read(&byte, 1);
      ADD_FAILURE() << "read";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(ShellFiles, SavedFileGetsReadWriteForAllLessTheMask) {
  Harness h;
  const struct {
    mode_t mask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    ScopedUmask mask(c.mask);
    const std::string path = h.path("mode" + std::to_string(c.mask));
    saveTextFile(path, "x\n");
    EXPECT_EQ(fileMode(path), c.mode);
    EXPECT_EQ(readBytes(path), "x\n");
  }
}

}  // namespace
}  // namespace tavrix::testing
