// Where a path leads, and whether two paths lead to one file.
#include "files/same_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::TemporaryFolder;
using testing_support::writeFileBytes;

TEST(SameFile, WhereAPathLeads) {
  TemporaryFolder folder;
  const std::string file = folder.file("data.csv");
  writeFileBytes(file, "x\n");
  ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0777), 0);
  ASSERT_EQ(::symlink("loop-b", folder.file("loop-a").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a", folder.file("loop-b").c_str()), 0);
  struct Case {
    std::string path;
    PathTarget::Kind kind;
  };
  using Kind = PathTarget::Kind;
  const Case cases[] = {
      {file, Kind::file},
      {folder.file("new.csv"), Kind::newFile},
      {folder.file("sub"), Kind::elsewhere},   // a folder
      {folder.file("sub/"), Kind::elsewhere},  // a folder too
      {folder.file("none/new.csv"),
       Kind::elsewhere},                         // no folder to make it in
      {file + "/new.csv", Kind::elsewhere},      // through a file
      {folder.file("loop-a"), Kind::elsewhere},  // links without end
      {"/dev/null", Kind::elsewhere},            // a device
      {"", Kind::elsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(targetOfPath(c.path).kind, c.kind);
  }
}

TEST(SameFile, LinksAndSpellingsOfOneFile) {
  TemporaryFolder folder;
  const std::string file = folder.file("data.csv");
  writeFileBytes(file, "x\n");
  writeFileBytes(folder.file("other.csv"), "x\n");
  ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0777), 0);
  ASSERT_EQ(::symlink(file.c_str(), folder.file("sym.csv").c_str()), 0);
  ASSERT_EQ(::link(file.c_str(), folder.file("hard.csv").c_str()), 0);
  ASSERT_EQ(::symlink("sub", folder.file("sublink").c_str()), 0);
  // Dangling: creating through it makes sub/later.csv.
  ASSERT_EQ(::symlink("sub/later.csv", folder.file("dangling.csv").c_str()), 0);
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {file, folder.file("sym.csv"), true},
      {file, folder.file("hard.csv"), true},
      {file, folder.file("sub/../data.csv"), true},
      {file, folder.file("other.csv"), false},
      {folder.file("new.csv"), folder.file("./new.csv"), true},
      {folder.file("new.csv"), folder.file("sub/../new.csv"), true},
      {folder.file("sub/new.csv"), folder.file("sublink/new.csv"), true},
      {folder.file("new.csv"), folder.file("new.txt"), false},
      {folder.file("new.csv"), folder.file("sub/new.csv"), false},
      {folder.file("dangling.csv"), folder.file("sub/later.csv"), true},
      {"/dev/null", "/dev/null", false},
      {folder.file("sub"), folder.file("sub"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(sameFile(targetOfPath(c.a), targetOfPath(c.b)), c.same);
    EXPECT_EQ(sameFile(targetOfPath(c.b), targetOfPath(c.a)), c.same);
  }
}

TEST(SameFile, StandardOutputIsTheFileItWasSentTo) {
  TemporaryFolder folder;
  const std::string file = folder.file("out.txt");
  writeFileBytes(file, "");
  const int saved = ::dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  std::FILE* redirected = std::fopen(file.c_str(), "a");
  ASSERT_NE(redirected, nullptr);
  ASSERT_GE(::dup2(::fileno(redirected), STDOUT_FILENO), 0);
  const PathTarget standardOutput = targetOfStandardOutput();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::fclose(redirected);
  EXPECT_TRUE(sameFile(standardOutput, targetOfPath(file)));
}

}  // namespace
