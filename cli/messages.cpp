// Messages of tavrix-batch.
#include "cli/messages.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "base/analysis_source.h"
#include "base/inout_error.h"
#include "base/notes.h"

namespace {

// Characters a terminal shows for UTF-8 text: every byte but those that
// continue a character.
std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char byte : text) {
    width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }
  return width;
}

}  // namespace

void printFailure(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(),
               thermometry::withFullStop(message).c_str());
}

void printFailure(const std::string& file, const std::exception& error,
                  const std::string& report) {
  const auto* failure = dynamic_cast<const thermometry::InOutError*>(&error);
  const std::string& failed =
      failure != nullptr && !failure->file().empty() ? failure->file() : file;
  printFailure(failed, std::string(error.what()));
  if (failure == nullptr) return;
  if (failure->inputProblem()) {
    const thermometry::InputProblem& problem = *failure->inputProblem();
    // Scripts read the line above; this one is for people.
    std::string where = failed;
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, where.c_str(),
                 thermometry::describeInputProblem(problem).c_str());
  }
  if (!failure->detail().empty()) {
    std::string detail = failure->detail();
    if (failed != file && failed != report) detail += ", reading " + file;
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, failed.c_str(),
                 detail.c_str());
  }
}

std::size_t printNotes(const std::string& file,
                       const thermometry::NoteList& notes, std::size_t from) {
  const std::vector<thermometry::Note> all = notes.all();
  for (std::size_t at = from; at < all.size(); ++at) {
    const thermometry::Note& note = all[at];
    std::string where = file;
    if (note.aboutSample && note.line > 0) {
      where += ":" + std::to_string(note.line);
    }
    // The texts hold no control byte and no NUL (notes.h).
    if (note.aboutSample) {
      std::fprintf(stderr, "%s: %s: note: sample '%s': %s\n", kProgram,
                   where.c_str(), note.sample.c_str(), note.text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s: note: %s\n", kProgram, where.c_str(),
                   note.text.c_str());
    }
  }
  return all.size();
}

void printColumns(const std::string& file,
                  const std::vector<thermometry::ColumnUse>& uses) {
  std::printf("%s:\n", file.c_str());
  int column = 0;
  for (const thermometry::ColumnUse& use : uses) {
    std::string heading = "'" + thermometry::visibleText(use.heading) + "'";
    // Padded by characters, not bytes: "SiO₂" is four wide.
    for (std::size_t shown = displayWidth(heading); shown < 14; ++shown) {
      heading += ' ';
    }
    std::printf("  column %2d  %s -> %s\n", ++column, heading.c_str(),
                use.use.c_str());
  }
}
