// Opening, creating and writing real files, and the messages users see
// when that fails. Runs as root in CI, where permission bits stop nothing:
// "Access denied" comes from paths through regular files and directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::readFileBytes;
using testing_support::TemporaryFolder;
using testing_support::writeFileBytes;

// Real failures give the named messages (OpenFiles, FullDeviceReportsDiskFull
// below); a system error without a message of its own is told by its
// number, zero-padded to three digits, and keeps that number.
TEST(Messages, OtherSystemErrorsAreToldByNumber) {
  struct NumberCase {
    int osError;
    const char* message;
  };
  const NumberCase cases[] = {
      {EFBIG, "Unknown Run-Time error : 027"},
      {EDQUOT, "Unknown Run-Time error : 122"},
      {1234, "Unknown Run-Time error : 1234"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.osError);
    const InOutError error = InOutError::fromErrno(c.osError);
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.osError(), c.osError);
  }
}

TEST(Messages, FullStopIsAppendedOnce) {
  EXPECT_EQ(withFullStop("Invalid input"), "Invalid input.");
  EXPECT_EQ(withFullStop("Unknown Run-Time error : 005"),
            "Unknown Run-Time error : 005.");
  EXPECT_EQ(withFullStop("Already."), "Already.");
  EXPECT_EQ(withFullStop("Unable to open file \"a.txt\""),
            "Unable to open file \"a.txt\".");
  EXPECT_EQ(withFullStop(""), ".");
}

std::string openingError(const std::function<void()>& open) {
  try {
    open();
  } catch (const InOutError& error) {
    return error.what();
  }
  return "";
}

TEST(OpenFiles, FailuresGiveTheTableMessages) {
  TemporaryFolder folder;
  const std::string plain = folder.file("plain.txt");
  writeFileBytes(plain, "x");
  const std::string longName = folder.file(std::string(300, 'n') + ".txt");
  struct OpenCase {
    const char* description;
    std::function<void()> open;
    const char* message;
  };
  const OpenCase cases[] = {
      {"missing input", [&] { openInputFile(folder.file("missing.txt")); },
       "File not found"},
      {"input in a missing folder",
       [&] { openInputFile(folder.file("none/in.txt")); }, "File not found"},
      {"input through a regular file",
       [&] { openInputFile(plain + "/in.txt"); }, "Access denied"},
      {"a folder as input", [&] { openInputFile(folder.path().string()); },
       "Access denied"},
      {"input name too long", [&] { openInputFile(longName); },
       "Invalid filename"},
      {"report in a missing folder",
       [&] { createReportFile(folder.file("none/in_o.txt")); },
       "File not found"},
      {"report through a regular file",
       [&] { createReportFile(plain + "/in_o.txt"); }, "Access denied"},
      {"report path is a folder",
       [&] { createReportFile(folder.path().string()); }, "Access denied"},
      {"report name too long", [&] { createReportFile(longName); },
       "Invalid filename"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(openingError(c.open), c.message);
  }
  EXPECT_NE(::access(longName.c_str(), F_OK), 0);
}

TEST(OpenFiles, ReportFileIsCreatedWithTheUsualPermissions) {
  TemporaryFolder folder;
  const mode_t previous = ::umask(022);
  {
    OutputFile out = createReportFile(folder.file("a_o.txt"));
    out.close();
  }
  ::umask(077);
  {
    OutputFile out = createReportFile(folder.file("b_o.txt"));
    out.close();
  }
  ::umask(previous);
  struct stat status {};
  ASSERT_EQ(::stat(folder.file("a_o.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat(folder.file("b_o.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(OpenFiles, AnExistingReportIsEmptiedWithoutAsking) {
  TemporaryFolder folder;
  const std::string path = folder.file("r_o.txt");
  writeFileBytes(path, std::string(10000, 'o'));
  OutputFile out = createReportFile(path);
  out.write("new\n");
  out.close();
  EXPECT_EQ(readFileBytes(path), "new\n");
}

TEST(OpenFiles, TheInputIsNeverTheReport) {
  // A report name that leads back to the input, through a symbolic or a
  // hard link, is refused before anything is emptied.
  TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  const std::string content = "SiO2 ...\n";
  writeFileBytes(input, content);
  ASSERT_EQ(::symlink(input.c_str(), folder.file("sym_o.txt").c_str()), 0);
  ASSERT_EQ(::link(input.c_str(), folder.file("hard_o.txt").c_str()), 0);
  for (const char* report : {"sym_o.txt", "hard_o.txt"}) {
    SCOPED_TRACE(report);
    InputFile in = openInputFile(input);
    EXPECT_EQ(openingError([&] {
                createReportFile(folder.file(report), in.identity());
              }),
              "Access denied");
    EXPECT_EQ(readFileBytes(input), content);
  }
}

TEST(OpenFiles, FullDeviceReportsDiskFull) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  OutputFile out = createReportFile("/dev/full");
  out.write("Hornblende-plagioclase temperatures\n");
  try {
    out.close();
    ADD_FAILURE() << "a full device took the report";
  } catch (const InOutError& error) {
    EXPECT_STREQ(error.what(), "Disk Full");
    EXPECT_EQ(error.osError(), ENOSPC);
  }
}

// A failure to open names the file and says why, after the message that
// scripts know.
TEST(OpenFiles, FailuresNameTheFileAndSayWhy) {
  TemporaryFolder folder;
  const std::string plain = folder.file("plain.txt");
  writeFileBytes(plain, "x");
  const std::string longName = folder.file(std::string(300, 'n') + ".txt");
  struct Case {
    std::string path;
    bool creating;
    const char* message;
    const char* detail;
  };
  const Case cases[] = {
      {folder.file("missing.txt"), false, "File not found", ""},
      {plain + "/in.txt", false, "Access denied",
       "cannot be read: a part of its path is a file, not a folder"},
      {folder.path().string(), false, "Access denied",
       "cannot be read: it is a folder"},
      {longName, false, "Invalid filename",
       "cannot be read: its name is too long"},
      {folder.file("none/in_o.txt"), true, "File not found",
       "cannot be created: its folder does not exist"},
      {plain + "/in_o.txt", true, "Access denied",
       "cannot be created: a part of its path is a file, not a folder"},
      {folder.path().string(), true, "Access denied",
       "cannot be created: it is a folder"},
      {longName, true, "Invalid filename",
       "cannot be created: its name is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80) + (c.creating ? " created" : " read"));
    try {
      if (c.creating) {
        createReportFile(c.path);
      } else {
        openInputFile(c.path);
      }
      ADD_FAILURE() << "opened";
    } catch (const InOutError& error) {
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(error.file(), c.path);
      EXPECT_EQ(error.detail(), c.detail);
    }
  }
}

TEST(OpenFiles, AFolderWhereNoFileCanBeMadeIsReadOnly) {
  // sysfs refuses new files even to root; elsewhere this cannot be shown.
  if (::access("/sys", F_OK) != 0 || ::access("/sys/tavrix", F_OK) == 0) {
    GTEST_SKIP() << "no sysfs";
  }
  try {
    createReportFile("/sys/tavrix-report_o.txt");
    GTEST_SKIP() << "sysfs took a file";
  } catch (const InOutError& error) {
    if (error.osError() != EACCES) GTEST_SKIP() << error.what();
    EXPECT_EQ(error.detail(), "cannot be created: its folder is read-only");
  }
}

TEST(OpenFiles, OnlyRegularFilesAreProtected) {
  // Emptying a file the run reads would destroy it; a device has nothing
  // to destroy, and two opens of /dev/null are not one file.
  TemporaryFolder folder;
  const std::string table = folder.file("all.csv");
  writeFileBytes(table, "keep");
  const FileIdentity protectedFiles[] = {identityOfPath(table),
                                         identityOfPath("/dev/null")};
  try {
    createReportFile(table, protectedFiles);
    ADD_FAILURE() << "a protected file was opened for writing";
  } catch (const InOutError& error) {
    EXPECT_STREQ(error.what(), "Access denied");
    EXPECT_EQ(error.file(), table);
    EXPECT_EQ(error.detail(), "not written: the run reads this file");
  }
  EXPECT_EQ(readFileBytes(table), "keep");
  if (::access("/dev/null", W_OK) != 0) GTEST_SKIP() << "no /dev/null";
  OutputFile out = createReportFile("/dev/null", protectedFiles);
  out.write("report\n");
  out.close();
}

TEST(OpenFiles, WriteFailuresNameTheReport) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  OutputFile out = createReportFile("/dev/full");
  out.write("x");
  try {
    out.close();
    ADD_FAILURE() << "a full device took the report";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.file(), "/dev/full");
  }
}

TEST(InputFile, ReadsLinesAcrossItsBuffer) {
  // A CR LF whose CR ends one buffer fill and whose LF starts the next is
  // still one line end.
  std::string bytes(InputFile::kBufferSize - 1, 'x');
  bytes += "\r\nnext\rlast";
  InputFile input = inputFromBytes(bytes);
  input.skipLine();
  EXPECT_EQ(input.nextByte(), 'n');
  input.skipLine();
  EXPECT_EQ(input.nextByte(), 'l');
  input.skipLine();
  EXPECT_TRUE(input.atEnd());
  EXPECT_TRUE(input.atLineEnd());
  EXPECT_EQ(input.nextByte(), InputFile::kEndOfInput);
  EXPECT_EQ(input.nextByte(), InputFile::kEndOfInput);
}

}  // namespace
