// Any input file as a source of analyses: opened once, its kind told from
// its first bytes, read by the reader of that kind.
#pragma once

#include <memory>
#include <string>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "readers/input_kind.h"
#include "readers/tables/open_table.h"
#include "readers/tables/sample_source.h"

namespace thermometry {

// How input files are read.
struct InputOptions {
  InputFormat format = InputFormat::automatic;
  tables::TableOptions table;  // delimiter, sheet, decimal mark, columns
  // Plagioclase analyses from a table of their own.
  std::string plagioclaseFile;
  bool allPairs = false;
};

// Opens the input at `path` and gives its analyses; reads nothing but its
// first bytes until the first sample is asked for. Notes go to `notes`,
// which must outlive the source. Raises InOutError for a file that cannot
// be opened or that no reader takes.
std::unique_ptr<SampleSource> openSampleSource(const std::string& path,
                                               const InputOptions& options,
                                               NoteList& notes);

}  // namespace thermometry
