// Finding the header row of a table below the metadata that probe software
// writes above it.
#pragma once

#include "base/notes.h"
#include "readers/tables/heading.h"
#include "readers/tables/table_row.h"

namespace tables {

// Probe software writes a few dozen lines of metadata at most; a file with
// no header this far down is no table of analyses.
inline constexpr long kMaxRowsAboveHeader = 1000;

enum class HeaderSearch {
  found,        // `row` holds the header
  reachedEnd,   // the table ended first
  gaveUpBelow,  // none of the first kMaxRowsAboveHeader rows is one
};

// Reads rows into `row` up to the first header of `subject`; notes the rows
// of text skipped above it.
HeaderSearch findHeaderRow(RowReader& rows, TableRow& row, TableSubject subject,
                           thermometry::NoteList& notes);

// Raises the "Invalid input" of a search that found no header.
[[noreturn]] void raiseNoHeader(TableSubject subject, HeaderSearch search);

}  // namespace tables
