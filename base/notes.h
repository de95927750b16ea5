// Notes: what the input really said, told beside the report. A note never
// changes a report; it tells the user that a result rests on something the
// reader had to assume (a heading that matches no oxide, an oxide that no
// column names, an X(ab) that looks like a percentage).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace thermometry {

// Notes about samples come in kinds; beyond a few of one kind they are
// counted, so a million-row file with one mistake in every row gives a
// handful of lines, and memory stays flat.
struct NoteKind {
  std::string_view id;        // short stable name, e.g. "xab-above-1"
  std::string_view manyText;  // "samples with X(ab) above 1"
};

// A note's texts hold input bytes (headings, sample names); they are kept
// as error lines show them, control bytes written out ("<0x1b>", "<tab>"),
// so that no front end prints an escape sequence or stops at a NUL.
struct Note {
  long line = 0;  // line (or spreadsheet row) it concerns; 0: the whole file
  bool aboutSample = false;
  std::string sample;  // the sample's name, for notes about a sample
  std::string text;
  std::string_view kind;  // NoteKind::id for notes about samples
};

class NoteList {
 public:
  static constexpr std::size_t kShownPerKind = 3;

  void addFileNote(std::string text, long line = 0);
  void addSampleNote(const NoteKind& kind, long line, std::string_view sample,
                     std::string text);
  // Every note of `other` after those here, its counts kept: for notes
  // gathered on another thread.
  void addAll(const NoteList& other);
  bool empty() const { return fileNotes_.empty() && sampleNotes_.empty(); }
  void clear();

 private:
  struct KindCount {
    const NoteKind* kind;
    long total;
  };

 public:
  // The list as it stood at one moment. Notes are only ever added, so going
  // back to a mark drops exactly those added since: a run that read ahead of
  // a sample it then failed to write tells only the notes of samples up to
  // that one.
  struct Mark {
    std::size_t fileNotes = 0;
    std::size_t sampleNotes = 0;
    std::vector<KindCount> counts;  // a handful of kinds: copied, not grown
  };
  void mark(Mark& at) const;
  void rollBack(const Mark& to);

  // Every note to show: the file's notes first, then the notes about
  // samples in the order they came, then one line per kind that had more
  // than could be shown ("... and 1,204 more samples with X(ab) above 1").
  std::vector<Note> all() const;

 private:
  std::vector<Note> fileNotes_;
  std::vector<Note> sampleNotes_;
  std::vector<KindCount> counts_;
};

// 1204 as "1,204": counts in notes are read by people.
std::string groupedCount(long count);

}  // namespace thermometry
