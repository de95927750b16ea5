// Collecting notes with bounded memory.
#include "base/notes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"

namespace thermometry {

void NoteList::addFileNote(std::string text, long line) {
  Note note;
  note.line = line;
  note.text = visibleText(text);
  fileNotes_.push_back(std::move(note));
}

void NoteList::addSampleNote(const NoteKind& kind, long line,
                             std::string_view sample, std::string text) {
  auto found = std::find_if(
      counts_.begin(), counts_.end(),
      [&kind](const KindCount& count) { return count.kind->id == kind.id; });
  if (found == counts_.end()) {
    counts_.push_back({&kind, 0});
    found = counts_.end() - 1;
  }
  if (static_cast<std::size_t>(found->total++) >= kShownPerKind) return;
  Note note;
  note.line = line;
  note.aboutSample = true;
  note.sample = visibleText(sample);
  note.text = visibleText(text);
  note.kind = kind.id;
  sampleNotes_.push_back(std::move(note));
}

void NoteList::addAll(const NoteList& other) {
  fileNotes_.insert(fileNotes_.end(), other.fileNotes_.begin(),
                    other.fileNotes_.end());
  for (const KindCount& count : other.counts_) {
    long onlyCounted = count.total;
    for (const Note& note : other.sampleNotes_) {
      if (note.kind != count.kind->id) continue;
      addSampleNote(*count.kind, note.line, note.sample, note.text);
      --onlyCounted;
    }
    // Those beyond the shown ones were counted there, not kept; the first
    // is shown, so the kind is counted here too.
    for (KindCount& mine : counts_) {
      if (mine.kind->id == count.kind->id) mine.total += onlyCounted;
    }
  }
}

void NoteList::clear() {
  fileNotes_.clear();
  sampleNotes_.clear();
  counts_.clear();
}

void NoteList::mark(Mark& at) const {
  at.fileNotes = fileNotes_.size();
  at.sampleNotes = sampleNotes_.size();
  at.counts.assign(counts_.begin(), counts_.end());
}

void NoteList::rollBack(const Mark& to) {
  fileNotes_.resize(std::min(fileNotes_.size(), to.fileNotes));
  sampleNotes_.resize(std::min(sampleNotes_.size(), to.sampleNotes));
  counts_ = to.counts;
}

std::vector<Note> NoteList::all() const {
  std::vector<Note> notes = fileNotes_;
  notes.insert(notes.end(), sampleNotes_.begin(), sampleNotes_.end());
  for (const KindCount& count : counts_) {
    const long more = count.total - static_cast<long>(kShownPerKind);
    if (more <= 0) continue;
    Note note;
    note.text = "... and " + groupedCount(more) + " more " +
                std::string(count.kind->manyText);
    notes.push_back(std::move(note));
  }
  return notes;
}

std::string groupedCount(long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string grouped;
  const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  grouped.append(digits, 0, first);
  for (std::size_t at = first; at < digits.size(); at += 3) {
    grouped.push_back(',');
    grouped.append(digits, at, 3);
  }
  return count < 0 ? "-" + grouped : grouped;
}

}  // namespace thermometry
