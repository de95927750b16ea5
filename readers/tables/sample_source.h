// A table of analyses as a source of samples: each row becomes the
// engine's sample, with the plagioclase as analysed (X(an) given, or the
// plagioclase's oxides recalculated on 8 oxygens), the row's own pressure
// and errors, and, on request, the plagioclase paired from a second table.
#pragma once

#include <cstdint>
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
// A table whose column names each row's mineral (Mineral, Phase) holds its
// plagioclase in rows of its own: they are read first, from `tableFile`,
// and paired in the same way.
struct PairingOptions {
  std::string plagioclaseFile;  // empty: the table's own plagioclase
  bool allPairs = false;
  std::string tableFile;  // the table itself, for its plagioclase rows
};

// Every amphibole with every plagioclase multiplies: 3,000 of each make
// 9 million report blocks (about 4 GB). A run of more pairs than this is
// refused unless its caller raises the bound.
inline constexpr std::uint64_t kMostPairsByDefault = 1'000'000;

// The pairs two tables, or a table's amphibole and plagioclase rows, make
// (with --all-pairs, every match).
struct PairCount {
  bool paired = false;  // false: a table without plagioclase rows to pair
  std::uint64_t amphiboles = 0;
  std::uint64_t plagioclases = 0;
  std::uint64_t pairs = 0;
};

// Counts the pairs of the amphibole table open as `input` (at `path`, of
// `format`) with the plagioclase table of `pairing`, or without one with
// the table's own plagioclase rows, reading both once and evaluating
// nothing. The plagioclase table's failures are raised, naming
// it; the amphibole table's end the count where they stand, since the run
// meets them at the same row after the pairs before it.
PairCount countPairs(thermometry::InputFile input, const std::string& path,
                     TableFormat format, const TableOptions& table,
                     const PairingOptions& pairing);

// The samples of a table already open as `input`, of the format its first
// bytes showed. Nothing is read before the first sample is asked for;
// notes go to `notes`, which must outlive the source.
std::unique_ptr<thermometry::SampleSource> openTableSource(
    thermometry::InputFile input, TableFormat format, TableOptions table,
    PairingOptions pairing, thermometry::NoteList& notes);

}  // namespace tables
