// A data row into an analysis, through the bindings of its header.
#pragma once

#include "base/notes.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/column_binding.h"
#include "readers/tables/table_analysis.h"
#include "readers/tables/table_row.h"

namespace tables {

// Fills `analysis` from `row`; false for a row that holds no analysis: a
// blank row, and with a note a repeated header or a row without values of
// the table's subject. Raises InOutError ("Invalid input", with the row,
// the sample, the column and the cell) for text where a number belongs.
bool readAnalysisRow(const TableRow& row, const TableLayout& layout,
                     const AnalysisOptions& options, ColumnBindings& columns,
                     thermometry::NoteList& notes, TableAnalysis& analysis);

// Notes, in one counted note, the rows of other minerals that a mineral
// column named and that were skipped.
void noteOtherMinerals(const ColumnBindings& columns, const TableLayout& layout,
                       TableSubject subject, thermometry::NoteList& notes);

// Notes, per column, the cells taken as 0 over the whole table.
void noteCellsTakenAsZero(const ColumnBindings& columns,
                          const TableLayout& layout,
                          thermometry::NoteList& notes);

}  // namespace tables
