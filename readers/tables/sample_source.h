// A table of analyses as the batch run reads it: each row becomes the
// engine's sample, with the plagioclase as analysed (X(an) given, or the
// plagioclase's oxides recalculated on 8 oxygens), the row's own pressure,
// and, on request, the plagioclase paired from a second table.
#pragma once

#include <memory>
#include <string>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "readers/tables/open_table.h"
#include "run/run_batch.h"

namespace tables {

// How an input file is read.
struct InputOptions {
  enum class Format {
    automatic,  // tables by their names (.csv, .tsv, .xlsx...), else text
    text,       // the text format, whatever the name
    table,      // a table, whatever the name (a .txt of tab-separated rows)
  };
  Format format = Format::automatic;
  TableOptions table;  // delimiter, sheet, decimal mark, pressure column

  // Plagioclase analyses in a table of their own, paired with each
  // amphibole by name, or by the column `table.analysis.pairColumn` names
  // in both; with `allPairs`, every amphibole with every plagioclase (of
  // the same pairing key when there is one).
  std::string plagioclaseFile;
  bool allPairs = false;
};

// True when `path` is read as a table under these options.
bool readsAsTable(const std::string& path, const InputOptions& options);

// The samples of a table; nullptr when the file is read in the text
// format. Nothing is read before the first sample is asked for; notes go to
// `notes`, which must outlive the source.
std::unique_ptr<thermometry::SampleSource> openSampleSource(
    const std::string& path, const InputOptions& options,
    thermometry::NoteList& notes);

// The same, as the engine's runInputFile takes it.
thermometry::SourceOpener sampleSourceOpener(InputOptions options);

}  // namespace tables
