// A table of analyses as a source of samples: each row becomes the
// engine's sample, with the plagioclase as analysed (X(an) given, or the
// plagioclase's oxides recalculated on 8 oxygens), the row's own pressure
// and errors, and, on request, the plagioclase paired from a second table.
#pragma once

#include <memory>
#include <string>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/tables/open_table.h"

namespace tables {

// Plagioclase analyses in a table of their own, paired with each amphibole
// by name, or by the column `TableOptions::analysis.pairColumn` names in
// both; with `allPairs`, every amphibole with every plagioclase (of the same
// pairing key when there is one).
struct PairingOptions {
  std::string plagioclaseFile;  // empty: the table's own plagioclase
  bool allPairs = false;
};

// The samples of a table already open as `input`, of the format its first
// bytes showed. Nothing is read before the first sample is asked for;
// notes go to `notes`, which must outlive the source.
std::unique_ptr<thermometry::SampleSource> openTableSource(
    thermometry::InputFile input, TableFormat format, TableOptions table,
    PairingOptions pairing, thermometry::NoteList& notes);

}  // namespace tables
