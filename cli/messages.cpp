// Messages of tavrix-batch.
#include "cli/messages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/analysis_source.h"
#include "base/inout_error.h"
#include "base/notes.h"

void printFailure(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(),
               thermometry::withFullStop(message).c_str());
}

void printFailure(const std::string& file, const std::exception& error) {
  printFailure(file, std::string(error.what()));
  const auto* failure = dynamic_cast<const thermometry::InOutError*>(&error);
  if (failure == nullptr || !failure->inputProblem()) return;
  const thermometry::InputProblem& problem = *failure->inputProblem();
  // Scripts read the line above; this one is for people.
  std::string where = file;
  if (problem.line > 0) where += ":" + std::to_string(problem.line);
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, where.c_str(),
               thermometry::describeInputProblem(problem).c_str());
}

void printNotes(const std::string& file, const thermometry::NoteList& notes) {
  for (const thermometry::Note& note : notes.all()) {
    std::string where = file;
    if (note.aboutSample && note.line > 0) {
      where += ":" + std::to_string(note.line);
    }
    if (note.aboutSample) {
      std::fprintf(stderr, "%s: %s: note: sample '%s': %s\n", kProgram,
                   where.c_str(), note.sample.c_str(), note.text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s: note: %s\n", kProgram, where.c_str(),
                   note.text.c_str());
    }
  }
}

void printColumns(const std::string& file,
                  const std::vector<thermometry::ColumnUse>& uses) {
  std::printf("%s:\n", file.c_str());
  int column = 0;
  for (const thermometry::ColumnUse& use : uses) {
    std::printf("  column %2d  %-14s -> %s\n", ++column,
                ("'" + use.heading + "'").c_str(), use.use.c_str());
  }
}
