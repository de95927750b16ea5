// Counted notes on columns not read.
#include "readers/tables/column_notes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "base/notes.h"
#include "readers/tables/table_row.h"

namespace tables {

namespace {

std::string describedColumn(const TableLayout& layout, std::size_t column) {
  const TableColumn& described = layout.columns[column];
  std::string where = "column " + columnLetters(column);
  if (!described.heading.empty()) {
    where = described.heading + " (" + where + ")";
  }
  return where;
}

}  // namespace

void ColumnNotes::Columns::add(std::size_t column) {
  if (first.size() < kNamedInFull) first.push_back(column);
  last = column;
  ++count;
}

template <typename Name>
std::string ColumnNotes::Columns::list(Name name,
                                       const char* beforeLast) const {
  const auto shown = static_cast<std::size_t>(count);
  std::string text;
  if (shown <= kNamedInFull) {
    for (std::size_t i = 0; i < shown; ++i) {
      if (i > 0) text += i + 1 == shown ? beforeLast : ", ";
      text += name(first[i]);
    }
    return text;
  }
  for (std::size_t i = 0; i < 3; ++i) text += name(first[i]) + ", ";
  return text + "..., " + name(last);
}

void ColumnNotes::add(std::size_t column, const std::string& text) {
  auto group = std::find_if(groups_.begin(), groups_.end(),
                            [&](const Group& g) { return g.text == text; });
  if (group == groups_.end()) {
    groups_.push_back({text, {}});
    group = groups_.end() - 1;
  }
  group->columns.add(column);
}

void ColumnNotes::addHeadless(std::size_t column) { headless_.add(column); }

void ColumnNotes::addTo(thermometry::NoteList& notes) const {
  for (const Group& group : groups_) {
    if (group.columns.count == 1) {
      noteColumn(layout_, group.columns.last, group.text, notes);
      continue;
    }
    const std::string named = group.columns.list(
        [&](std::size_t column) { return describedColumn(layout_, column); },
        " and ");
    notes.addFileNote(thermometry::groupedCount(group.columns.count) +
                          " columns, " + named + ": " + group.text,
                      layout_.headerRow);
  }
  if (headless_.count == 1) {
    notes.addFileNote(
        "column " + columnLetters(headless_.last) + ": ignored, no heading",
        layout_.headerRow);
  } else if (headless_.count > 1) {
    const std::string letters = headless_.list(
        [](std::size_t column) { return columnLetters(column); }, ", ");
    notes.addFileNote(thermometry::groupedCount(headless_.count) +
                          " columns without a heading ignored (" + letters +
                          ")",
                      layout_.headerRow);
  }
}

void noteColumn(const TableLayout& layout, std::size_t column,
                const std::string& text, thermometry::NoteList& notes) {
  notes.addFileNote(describedColumn(layout, column) + ": " + text,
                    layout.headerRow);
}

}  // namespace tables
