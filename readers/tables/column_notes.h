// Notes on the columns of a header that are not read, one note per kind:
// columns that share a note's text are named in one note, counted, and
// listed in part when they are many. A header of 16,000 columns of one
// kind gives one short note, not 16,000 lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/notes.h"
#include "readers/tables/analysis_reader.h"

namespace tables {

class ColumnNotes {
 public:
  explicit ColumnNotes(const TableLayout& layout) : layout_(layout) {}

  // The column, not read for the reason `text` ("ignored, a volatile...").
  void add(std::size_t column, const std::string& text);
  // A column without a heading, ignored.
  void addHeadless(std::size_t column);
  // One note per text, in the order of each text's first column, then one
  // on the columns without a heading.
  void addTo(thermometry::NoteList& notes) const;

 private:
  // Columns named in full when they are this many or fewer; more are
  // named by the first three and the last.
  static constexpr std::size_t kNamedInFull = 5;

  // Some of many columns: the first kNamedInFull, the last, how many.
  struct Columns {
    std::vector<std::size_t> first;
    std::size_t last = 0;
    long count = 0;
    void add(std::size_t column);
    // "D, E, F, ..., XFD" through `name`.
    template <typename Name>
    std::string list(Name name, const char* beforeLast) const;
  };
  struct Group {
    std::string text;
    Columns columns;
  };

  const TableLayout& layout_;
  std::vector<Group> groups_;
  Columns headless_;
};

// "SiO2 (wt%) (column C): <text>", or "column C: <text>" without a heading,
// as a note on the header row.
void noteColumn(const TableLayout& layout, std::size_t column,
                const std::string& text, thermometry::NoteList& notes);

}  // namespace tables
