// The files of a run, and whether any two of them are one file.
#include "cli/run_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/report_path.h"
#include "files/same_file.h"

namespace {

using thermometry::PathTarget;

RunFile read(const std::string& path, const char* role) {
  return RunFile{path, role, {}, false, false};
}

RunFile written(const std::string& path, const char* role,
                const std::string& of = {}) {
  return RunFile{path, role, of, true, path == "-"};
}

// "--csv all.csv", "input run1.txt", "the report run1_o.txt of input
// run1.txt", "-o - (standard output)".
std::string described(const RunFile& file) {
  std::string text = file.role + " " + file.path;
  if (file.standardOutput) text += " (standard output)";
  if (!file.of.empty()) text += " of input " + file.of;
  return text;
}

PathTarget targetOf(const RunFile& file) {
  return file.standardOutput ? thermometry::targetOfStandardOutput()
                             : thermometry::targetOfPath(file.path);
}

std::string refusal(const RunFile& output, const RunFile& other) {
  std::string text =
      described(output) + " would write over " + described(other);
  if (output.path != other.path || output.standardOutput) {
    text += " (the same file)";
  }
  return text + ": nothing was run";
}

}  // namespace

std::vector<RunFile> runFiles(const Options& options) {
  std::vector<RunFile> files;
  for (const std::string& input : options.inputs) {
    files.push_back(read(input, "input"));
  }
  if (!options.reading.plagioclaseFile.empty()) {
    files.push_back(read(options.reading.plagioclaseFile, "--plag"));
  }
  if (options.check) return files;  // it writes nothing
  if (!options.output.empty()) {
    files.push_back(written(options.output, "-o"));
  } else {
    for (const std::string& input : options.inputs) {
      files.push_back(
          written(thermometry::deriveReportPath(input), "the report", input));
    }
  }
  if (!options.csv.empty()) files.push_back(written(options.csv, "--csv"));
  if (!options.xlsx.empty()) files.push_back(written(options.xlsx, "--xlsx"));
  if (!options.plot.empty()) files.push_back(written(options.plot, "--plot"));
  return files;
}

std::optional<std::string> findClash(const std::vector<RunFile>& files) {
  std::vector<PathTarget> targets;
  targets.reserve(files.size());
  for (const RunFile& file : files) targets.push_back(targetOf(file));
  for (std::size_t out = 0; out < files.size(); ++out) {
    if (!files[out].written) continue;
    // What it would overwrite: first the files read, then earlier outputs.
    for (const bool againstOutputs : {false, true}) {
      for (std::size_t other = 0; other < files.size(); ++other) {
        if (other == out || files[other].written != againstOutputs) continue;
        if (againstOutputs && other > out) break;
        if (thermometry::sameFile(targets[out], targets[other])) {
          return refusal(files[out], files[other]);
        }
      }
    }
  }
  return std::nullopt;
}
