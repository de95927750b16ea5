// What the Python module asks of the engine, in C++ alone: one input (a
// file, or a frame's columns) read by the table reader, evaluated by the
// run's loop, and written by the report writer or the results table's
// code, as tavrix-batch does. Nothing here holds Python's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "python/frame_source.h"
#include "python/table_columns.h"

namespace pymodule {

// Where the analyses come from: a path, or the columns of a frame.
struct Input {
  std::string path;
  const std::vector<FrameColumn>* frame = nullptr;
  std::size_t rows = 0;
};

// The options of tavrix-batch that choose what a table holds and how the
// input is paired; names as the command line's.
struct CallOptions {
  std::vector<double> pressures;          // --pressure
  std::vector<std::string> barometers;    // --barometer
  bool solvePressureTemperature = false;  // --solve-pt
  std::uint32_t draws = 0;                // --mc
  std::optional<std::string> sigma;       // --sigma
  std::optional<std::uint64_t> seed;      // --seed
  bool calibrationErrors = false;         // --calibration-errors
  std::string plagioclaseFile;            // --plag
  std::string pairColumn;                 // --pair-by
  bool allPairs = false;                  // --all-pairs
};

// Options that cannot go together, in the command line's words.
struct OptionError {
  std::string message;
};

struct TableOutcome {
  std::vector<TableColumn> columns;
  std::size_t rows = 0;
  std::vector<thermometry::Note> notes;
};

// The results table of the input (the rows --csv writes). Raises
// OptionError, or InOutError for an input that cannot be read.
TableOutcome calculateTable(const Input& input, const CallOptions& options);

struct ReportOutcome {
  std::string text;
  std::vector<thermometry::Note> notes;
};

// The text report, the bytes tavrix-batch writes into the input's report.
ReportOutcome reportText(const Input& input);

// The analyses as read, one column each: the name, the oxides, the
// plagioclase and where it comes from, the row's pressure, the line.
struct ReadOutcome {
  std::vector<TableColumn> columns;
  std::size_t rows = 0;
  std::vector<thermometry::ColumnUse> columnUses;
  std::vector<thermometry::Note> notes;
};
ReadOutcome readAnalyses(const Input& input, const CallOptions& options);

}  // namespace pymodule
