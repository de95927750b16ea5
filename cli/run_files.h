// Every file one run of tavrix-batch reads and writes, and the one check
// made before any of them is opened for writing: no output may lead to a
// file the run reads, nor to another output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

// One file of the run, and what it is to the run, in the words of the
// refusal: "input run1.txt", "--csv all.csv", "the report run1_o.txt of
// input run1.txt".
struct RunFile {
  std::string path;  // as given; "-" for standard output
  std::string role;  // the option, "input", or "the report"
  std::string of;    // for a report: its input
  bool written = false;
  bool standardOutput = false;
};

// The inputs and --plag, read; each report (or -o), --csv, --xlsx and
// --plot, written. A new output is one more line in runFiles().
std::vector<RunFile> runFiles(const Options& options);

// The first output that leads to a file the run reads, or to an output
// before it, by device and inode (so links count) or, for a file not there
// yet, by its folder and name. Devices are never a clash. The refusal
// names both files and says which option clashes; nothing when none does.
std::optional<std::string> findClash(const std::vector<RunFile>& files);
