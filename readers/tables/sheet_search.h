// Which sheet of a workbook holds the analyses, when the user names none.
#pragma once

#include <memory>

#include "base/notes.h"
#include "readers/tables/analysis_reader.h"
#include "readers/tables/workbook.h"

namespace tables {

// The analyses of the sheet named in `sheet` (raising when the workbook
// has none of that name, or when it has no header row); without a name,
// of the first sheet in tab order that has a header row, among the first
// XlsxLimits::maxSheetsSearched: a sheet of notes or a summary often comes
// first, and a note then names the sheet read. Each sheet tried is opened
// on the one workbook, which reads its shared strings once. With no header
// on the sheets tried, raises the first sheet's error, or says where the
// search stopped.
std::unique_ptr<AnalysisReader> openWorkbookAnalyses(
    Workbook& workbook, const std::string& sheet,
    const AnalysisOptions& options, thermometry::NoteList& notes);

}  // namespace tables
