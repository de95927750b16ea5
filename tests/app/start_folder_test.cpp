// Where the first open dialog starts: the program's folder, unless that is
// a folder of installed programs or a build folder; then the user's home.
#include "app/start_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <string>

#include "app/shell_files.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct InstallCase {
  const char* folder;
  bool install;
};

TEST(StartFolder, KnowsFoldersOfInstalledPrograms) {
  const InstallCase cases[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/bin/", true},
      {"/sbin/", true},
      {"/opt/tavrix/bin/", true},
      {"/snap/tavrix/12/bin/", true},
      {"/nix/store/abc-tavrix/bin/", true},
      {"/app/bin/", true},
      {"/home/ana/amph/", false},
      {"/usr", false},  // not a folder path: no separator after it
      {"/srv/data/", false},
      {"/user/bin/", false},
      {"/tmp/", false},
      {"", false},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(isInstallFolder(c.folder), c.install);
  }
}

TEST(StartFolder, KnowsBuildFoldersByTheirCMakeCache) {
  Harness h;
  h.write("project/build/dev/CMakeCache.txt", "# CMake\n");
  h.write("project/build/dev/app/CMakeFiles/x", "");
  h.write("data/amph/run1.txt", kWorkedExample);
  // A folder named CMakeCache.txt is no cache.
  QDir().mkpath(h.qpath("odd/CMakeCache.txt"));
  QDir().mkpath(h.qpath("odd/bin"));
  const struct {
    std::string folder;
    bool build;
  } cases[] = {
      {h.path("project/build/dev/app/"), true},
      {h.path("project/build/dev/"), true},
      {h.path("project/build/dev"), true},
      {h.path("project/build/"), false},
      {h.path("data/amph/"), false},
      {h.path("odd/bin/"), false},
      {"relative/folder/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(isBuildFolder(c.folder), c.build);
  }
}

TEST(StartFolder, HomeStandsInForInstallAndBuildFolders) {
  Harness h;
  h.write("build/CMakeCache.txt", "");
  QDir().mkpath(h.qpath("build/app"));
  QDir().mkpath(h.qpath("amph"));
  const std::string home = "/home/ana";
  const struct {
    std::string program;
    std::string home;
    std::string start;
  } cases[] = {
      {h.path("amph/"), home, h.path("amph/")},
      {h.path("build/app/"), home, home},
      {"/usr/bin/", home, home},
      {"/usr/bin/", "", "/usr/bin/"},  // no home: as before
      {"", home, ""},                  // unknown: the toolkit's default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " / " + c.home);
    EXPECT_EQ(openDialogStartFolder(c.program, c.home), c.start);
  }
}

TEST(StartFolder, TheWindowOpensItsFirstDialogThere) {
  // These tests run from a build folder; the window they build is told of
  // a program folder that is none, as the window program would be from it.
  const std::string buildDirectory = programDirectoryOf(readExecutablePath());
  ASSERT_TRUE(isBuildFolder(buildDirectory)) << buildDirectory;
  Harness h;
  EXPECT_EQ(h.form->openDialogFolder, kTestProgramDirectory);
  TForm1 fromBuild(buildDirectory, "tavrix");
  EXPECT_EQ(fromBuild.programDirectory, buildDirectory);
  EXPECT_EQ(fromBuild.openDialogFolder,
            QFile::encodeName(QDir::homePath()).toStdString());
}

}  // namespace
}  // namespace tavrix::testing
