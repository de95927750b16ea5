// Run: the open dialog, the report beside the input, what the window shows,
// and what is left after each kind of failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_files.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

constexpr const char* kWorkedExampleRows[] = {
    "sample 12 core\n",
    "wt %     45.00  1.50  9.00  0.00  4.46  9.99  0.30 13.00 11.50  1.50  "
    "0.80\n",
    "cats     6.657 0.167 1.570 0.000 0.496 1.236 0.038 2.866 1.823 0.430 "
    "0.151\n",
    "         x(ab) in plag: 0.65\n",
    "   T (ed-tr)   793   750   707   665   degC\n",
    "   T (ed-ri)   735   751   768   784   degC\n",
};

QString expectedPrompt(const std::string& message) {
  return QFile::decodeName(QByteArray::fromStdString(
      message +
      ".\n\nPress OK to ignore and risk data corruption.\n"
      "Press Abort to kill the program."));
}

// What must not change when a command fails.
struct WindowState {
  std::string memo;
  QString caption;
  QString saveName;
  std::vector<std::string> files;
};

WindowState stateOf(const Harness& h) {
  return {h.memoText(), h.caption(), h.saveDialog->fileName(), h.listing()};
}

void expectSameState(const WindowState& before, const WindowState& after) {
  EXPECT_EQ(after.memo, before.memo);
  EXPECT_EQ(after.caption, before.caption);
  EXPECT_EQ(after.saveName, before.saveName);
  EXPECT_EQ(after.files, before.files);
}

TEST(RunCommand, WritesTheReportBesideTheInputAndShowsIt) {
  Harness h;
  ScopedUmask mask(027);
  h.write("name.txt", kWorkedExample);
  h.run(h.qpath("name.txt"));

  EXPECT_TRUE(h.prompt->shown.empty());
  const std::optional<std::string> report = readBytes(h.path("name_o.txt"));
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, engineReport(kWorkedExample).report);
  // The published worked example, independent of the engine's own tests.
  for (const char* row : kWorkedExampleRows) {
    EXPECT_NE(report->find(row), std::string::npos) << row;
  }
  EXPECT_EQ(h.memoText(), *report);
  EXPECT_EQ(h.caption(), "Tavrix - name_o.txt");
  EXPECT_EQ(h.saveDialog->fileName(), h.qpath("name_o.txt"));
  EXPECT_EQ(h.form->inputPath, h.path("name.txt"));
  EXPECT_EQ(h.form->reportPath, h.path("name_o.txt"));
  EXPECT_EQ(fileMode(h.path("name_o.txt")), 0640);
  ASSERT_EQ(h.openDialog->initialDirs.size(), 1u);
  EXPECT_EQ(h.openDialog->initialDirs[0], kTestProgramDirectory);
}

TEST(RunCommand, SecondRunReplacesTheReportWithTheSameResult) {
  Harness h;
  h.write("name.txt", kWorkedExample);
  h.write("name_o.txt", "an old report that is longer than nothing\n");
  h.run(h.qpath("name.txt"));
  const WindowState first = stateOf(h);
  const std::optional<std::string> firstReport =
      readBytes(h.path("name_o.txt"));

  h.run(h.qpath("name.txt"));
  expectSameState(first, stateOf(h));
  EXPECT_EQ(readBytes(h.path("name_o.txt")), firstReport);
  EXPECT_EQ(*firstReport, engineReport(kWorkedExample).report);
  // The second dialog opened at the file chosen the first time.
  EXPECT_EQ(h.openDialog->namesWhenShown.back(), h.qpath("name.txt"));
  EXPECT_TRUE(h.prompt->shown.empty());
}

TEST(RunCommand, CancelAtTheFirstRunChangesNothing) {
  Harness h;
  const WindowState before = stateOf(h);
  h.openDialog->answers.push_back(std::nullopt);
  h.clickRun();
  expectSameState(before, stateOf(h));
  EXPECT_EQ(h.caption(), kInitialCaption);
  EXPECT_TRUE(h.memoText().empty());
  EXPECT_TRUE(h.saveDialog->fileName().isEmpty());
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(h.openDialog->shown, 1);
}

TEST(RunCommand, CancelAtALaterRunChangesNothing) {
  Harness h;
  h.write("name.txt", kWorkedExample);
  h.run(h.qpath("name.txt"));
  const WindowState before = stateOf(h);
  const std::optional<std::string> report = readBytes(h.path("name_o.txt"));

  h.openDialog->answers.push_back(std::nullopt);
  h.clickRun();
  expectSameState(before, stateOf(h));
  EXPECT_EQ(readBytes(h.path("name_o.txt")), report);
  EXPECT_TRUE(h.prompt->shown.empty());
  // Every Run points the dialog at the program's folder first.
  EXPECT_EQ(h.openDialog->initialDirs,
            std::vector<QString>(2, kTestProgramDirectory));
}

// The report's name changes only the file name; dotted and hidden folders
// stay where they are, and long paths are kept whole.
struct NamingCase {
  std::string input;
  std::string report;
};

TEST(RunCommand, NamesTheReportAfterTheFileNameOnly) {
  const std::string deep =
      std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
  const NamingCase cases[] = {
      {"set.2/run1.txt", "set.2/run1_o.txt"},
      {".local/run1.txt", ".local/run1_o.txt"},
      {"amph/run1.backup.txt", "amph/run1kup.txt_o.txt"},
      {"amph/run1.dat", "amph/run1_o.txt"},
      {"amph/run1", "amph/run1_o.txt"},
      {deep + "run.1.txt", deep + "runxt_o.txt"},  // over 255 bytes
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.input);
    Harness h;
    h.write(c.input, kWorkedExample);
    h.run(h.qpath(c.input));
    EXPECT_TRUE(h.prompt->shown.empty());
    EXPECT_EQ(readBytes(h.path(c.report)), engineReport(kWorkedExample).report);
    // Input and report, and the folders on the way; nothing elsewhere.
    std::vector<std::string> expected{c.input, c.report};
    for (std::size_t slash = c.input.find('/'); slash != std::string::npos;
         slash = c.input.find('/', slash + 1)) {
      expected.push_back(c.input.substr(0, slash));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(h.listing(), expected);
    EXPECT_EQ(h.caption(),
              QString::fromStdString("Tavrix - " + fileNamePart(c.report)));
  }
}

TEST(RunCommand, CaptionShowsBracketedStarsAsTheyAre) {
  Harness h;
  h.write("a[*]b.txt", kWorkedExample);
  h.run(h.qpath("a[*]b.txt"));
  EXPECT_EQ(h.caption(), "Tavrix - a[*]b_o.txt");
}

// Failures before the report exists: opening the input or creating the
// report. The window and the folder stay as they were; root runs CI, so
// "Access denied" comes from paths, not permission bits.
struct OpenFailureCase {
  const char* what;
  std::function<std::string(const Harness&)> prepare;  // returns the choice
  const char* message;
};

TEST(RunCommand, FailureToOpenEitherFileChangesNothing) {
  const OpenFailureCase cases[] = {
      {"missing input", [](const Harness& h) { return h.path("absent.txt"); },
       "File not found"},
      {"folder given as the input",
       [](const Harness& h) {
         QDir().mkpath(h.qpath("folder.txt"));
         return h.path("folder.txt");
       },
       "Access denied"},
      {"path through a regular file",
       [](const Harness& h) {
         h.write("plain.txt", "not a folder");
         return h.path("plain.txt/run1.txt");
       },
       "Access denied"},
      {"folder in the report's place",
       [](const Harness& h) {
         QDir().mkpath(h.qpath("run1_o.txt"));
         return h.write("run1.txt", kWorkedExample);
       },
       "Access denied"},
      {"report name links to the input",
       [](const Harness& h) {
         const std::string input = h.write("run1.txt", kWorkedExample);
         EXPECT_EQ(::symlink("run1.txt", h.path("run1_o.txt").c_str()), 0);
         return input;
       },
       "Access denied"},
      {"report name links into a missing folder",
       [](const Harness& h) {
         EXPECT_EQ(::symlink("missing/r.txt", h.path("run1_o.txt").c_str()), 0);
         return h.write("run1.txt", kWorkedExample);
       },
       "File not found"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.write("earlier.txt", kWorkedExample);
    h.run(h.qpath("earlier.txt"));
    const std::string chosen = c.prepare(h);
    const std::optional<std::string> inputBefore = readBytes(chosen);
    const WindowState before = stateOf(h);

    h.run(QFile::decodeName(chosen.c_str()));
    ASSERT_EQ(h.prompt->shown.size(), 1u);
    EXPECT_EQ(h.prompt->shown[0].title, kTestTitle);
    EXPECT_EQ(h.prompt->shown[0].text, expectedPrompt(c.message));
    expectSameState(before, stateOf(h));
    EXPECT_EQ(readBytes(chosen), inputBefore);
    EXPECT_TRUE(h.exitStatuses.empty());
  }
}

// Failures inside the batch run: the report keeps the blocks written before
// the failure; the window keeps the last good run.
struct BatchFailureCase {
  const char* what;
  std::string input;
  bool reportToFullDevice;
  const char* message;
};

TEST(RunCommand, FailedBatchRunKeepsEarlierBlocksAndTheWindow) {
  std::string badThird = inputWithSamples({"first", "second"}, false);
  badThird += "third\n45.0 1.5 9.0 0.0 0.0 14.x 0.3 13.0 11.5 1.5 0.8 0.65\n";
  badThird += "*\n";
  const BatchFailureCase cases[] = {
      {"invalid number in the third sample", badThird, false, "Invalid input"},
      {"no end marker", inputWithSamples({"first", "second"}, false), false,
       "Invalid input"},
      {"report on a full device", inputWithSamples({"first"}), true,
       "Disk Full"},
  };
  for (const BatchFailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.write("earlier.txt", kWorkedExample);
    h.run(h.qpath("earlier.txt"));
    const std::string input = h.write("bad.txt", c.input);
    if (c.reportToFullDevice) {
      ASSERT_EQ(::symlink("/dev/full", h.path("bad_o.txt").c_str()), 0);
    }
    const WindowState before = stateOf(h);

    h.run(QFile::decodeName(input.c_str()));
    ASSERT_EQ(h.prompt->shown.size(), 1u);
    EXPECT_EQ(h.prompt->shown[0].text, expectedPrompt(c.message));
    EXPECT_EQ(h.memoText(), before.memo);
    EXPECT_EQ(h.caption(), before.caption);
    EXPECT_EQ(h.saveDialog->fileName(), before.saveName);
    if (!c.reportToFullDevice) {
      const EngineResult expected = engineReport(c.input);
      EXPECT_EQ(expected.error, c.message);
      EXPECT_NE(expected.report.find("second"), std::string::npos);
      EXPECT_EQ(readBytes(h.path("bad_o.txt")), expected.report);
    }
  }
}

TEST(RunCommand, UnreadableInputSaysWhereInThePromptsDetail) {
  ShellSeams seams;
  seams.runBatch = [](RunJob& job) {
    runJob(job);
    thermometry::InputProblem problem;
    problem.line = 9;
    problem.sample = "amph 2";
    problem.value = "X(ab)";
    problem.text = "0.6.5";
    problem.problem = "is not a number";
    throw thermometry::InOutError::invalidInput(problem);
  };
  Harness h(std::move(seams));
  h.write("in.txt", kWorkedExample);
  h.run(h.qpath("in.txt"));
  ASSERT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(h.prompt->shown[0].text, expectedPrompt("Invalid input"));
  // The file and the place first, then what the partial report holds.
  EXPECT_EQ(h.prompt->shown[0].detail,
            QString::fromStdString(
                "The input " + h.path("in.txt") +
                ", line 9: sample 'amph 2', X(ab): '0.6.5' is not a number\n"
                "The report " +
                h.path("in_o.txt") +
                " holds the block of the first sample, written before the "
                "failure; the rest are missing."));
  EXPECT_TRUE(h.prompt->shown[0].onWindowThread);
}

// A decimal comma in the second sample, through the engine and the window.
// The prompt's text is the one users know; the detail is what the engine
// says of the place, when it says it.
TEST(RunCommand, EndToEndDecimalCommaKeepsThePromptAndGivesTheDetail) {
  std::string input = inputWithSamples({"amph 1"}, false);
  input += "amph 2\n45.0 1.5 9.0 0.0 0.0 14,0 0.3 13.0 11.5 1.5 0.8 0.65\n*\n";
  Harness h;
  h.write("comma.txt", input);
  h.run(h.qpath("comma.txt"));
  ASSERT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(h.prompt->shown[0].text, expectedPrompt("Invalid input"));
  const EngineResult engine = engineReport(input);
  EXPECT_EQ(engine.error, "Invalid input");
  std::string detail;
  if (engine.problem) {
    if (engine.problem->line > 0) {
      detail = "line " + std::to_string(engine.problem->line) + ": ";
    }
    detail += thermometry::describeInputProblem(*engine.problem);
  }
  EXPECT_EQ(h.prompt->shown[0].detail,
            QString::fromStdString(
                "The input " + h.path("comma.txt") + ", " + detail +
                "\nThe report " + h.path("comma_o.txt") +
                " holds the block of the first sample, written before the "
                "failure; the rest are missing."));
  EXPECT_EQ(readBytes(h.path("comma_o.txt")), engine.report);
}

TEST(RunCommand, FailedLoadingEmptiesTheTextAreaOnly) {
  // Once told to, the report vanishes between being written and being read
  // back, and the real reader meets the missing file.
  std::atomic<bool> vanish = false;
  ShellSeams seams;
  seams.openReport = [&vanish](const std::string& path) {
    if (!vanish) return openReportFile(path);
    const std::string aside = path + ".aside";
    EXPECT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
    try {
      auto source = openReportFile(path);
      std::rename(aside.c_str(), path.c_str());
      return source;
    } catch (...) {
      std::rename(aside.c_str(), path.c_str());
      throw;
    }
  };
  Harness h(std::move(seams));
  h.write("earlier.txt", kWorkedExample);
  h.run(h.qpath("earlier.txt"));
  const WindowState before = stateOf(h);
  ASSERT_FALSE(before.memo.empty());

  vanish = true;
  const std::string input = inputWithSamples({"first", "second"});
  h.write("name.txt", input);
  h.run(h.qpath("name.txt"));
  ASSERT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(
      h.prompt->shown[0].text,
      expectedPrompt("Unable to open file \"" + h.path("name_o.txt") + "\""));
  EXPECT_EQ(h.memoText(), "");
  EXPECT_EQ(h.caption(), before.caption);
  EXPECT_EQ(h.saveDialog->fileName(), before.saveName);
  // The report itself is complete on disk.
  EXPECT_EQ(readBytes(h.path("name_o.txt")), engineReport(input).report);
}

TEST(RunCommand, AbortEndsTheProgramWithStatusZero) {
  Harness h;
  h.prompt->answers.push_back(PromptAnswer::Abort);
  h.run(h.qpath("absent.txt"));
  EXPECT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(h.exitStatuses, std::vector<int>{0});
}

TEST(RunCommand, OkReturnsToAWindowWhereRunWorks) {
  Harness h;
  h.prompt->answers.push_back(PromptAnswer::Ok);
  h.run(h.qpath("absent.txt"));
  ASSERT_EQ(h.prompt->shown.size(), 1u);

  h.write("name.txt", kWorkedExample);
  h.run(h.qpath("name.txt"));
  EXPECT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_TRUE(h.exitStatuses.empty());
  EXPECT_EQ(h.memoText(), engineReport(kWorkedExample).report);
  EXPECT_EQ(h.caption(), "Tavrix - name_o.txt");
}

// A German LC_NUMERIC writes "," as the decimal point in the C library. The
// window's run must still give the report of the "C" locale.
class GermanNumbers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    locales_ = std::make_unique<QTemporaryDir>();
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8",
                                  locales_->filePath("de_DE.UTF-8")});
    if (!localedef.waitForFinished(120000) ||
        localedef.exitStatus() != QProcess::NormalExit) {
      return;
    }
    // localedef warns (status 1) about harmless details; the result counts.
    qputenv("LOCPATH", QFile::encodeName(locales_->path()));
  }
  static void TearDownTestSuite() {
    qunsetenv("LOCPATH");
    locales_.reset();
  }
  void SetUp() override {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
      GTEST_SKIP() << "no German locale could be generated";
    }
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, previous_.c_str()); }

  static inline std::unique_ptr<QTemporaryDir> locales_;
  std::string previous_;
};

TEST_F(GermanNumbers, RunWritesTheSameReportAsUnderC) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.2f", 0.65);
  ASSERT_STREQ(buffer, "0,65") << "the German locale is not in effect";

  std::setlocale(LC_NUMERIC, "C");
  const std::string expected = engineReport(kWorkedExample).report;
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

  Harness h;
  h.write("name.txt", kWorkedExample);
  h.run(h.qpath("name.txt"));
  EXPECT_TRUE(h.prompt->shown.empty());
  EXPECT_EQ(readBytes(h.path("name_o.txt")), expected);
  EXPECT_EQ(h.memoText(), expected);
}

}  // namespace
}  // namespace tavrix::testing

namespace tavrix::testing {
namespace {

// A report picked in the open dialog: told as such, naming the file, the
// window and the folder as they were.
TEST(RunCommand, AReportPickedAsTheInputIsToldAsSuch) {
  Harness h;
  h.write("in.txt", kWorkedExample);
  h.run(h.qpath("in.txt"));
  const std::string memo = h.memoText();
  const QString caption = h.caption();
  const std::vector<std::string> before = h.listing();
  h.run(h.qpath("in_o.txt"));
  ASSERT_EQ(h.prompt->shown.size(), 1u);
  EXPECT_EQ(h.prompt->shown[0].text, promptText("Invalid input"));
  EXPECT_EQ(h.prompt->shown[0].detail,
            QString::fromStdString(
                "The input " + h.path("in_o.txt") +
                ", this is a report written by Tavrix, not an input"));
  EXPECT_EQ(h.listing(), before) << "no report of the report";
  EXPECT_EQ(h.memoText(), memo);
  EXPECT_EQ(h.caption(), caption);
}

}  // namespace
}  // namespace tavrix::testing
