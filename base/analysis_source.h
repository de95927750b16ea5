// Where a run's analyses come from: any reader behind one interface, and
// what each column of its input feeds.
#pragma once

#include <string>
#include <vector>

#include "base/notes.h"
#include "base/sample_record.h"

namespace thermometry {

// What a header says, in words: which column feeds which oxide, for
// --check.
struct ColumnUse {
  std::string heading;
  std::string use;  // "SiO2", or why the column is ignored
};

// Samples from elsewhere than the text format: the rows of a spreadsheet.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Fills the next sample (name, wt%, X(ab), and the measured plagioclase,
  // pressure and line where the source has them); false at the end. Notes
  // on the input go to `notes`. Raises InOutError like the text reader.
  virtual bool nextSample(SampleRecord& sample, NoteList& notes) = 0;
  // Which column feeds what, once the header has been read.
  virtual std::vector<ColumnUse> columnUses() const = 0;
  virtual void close() = 0;
  virtual void closeQuietly() noexcept = 0;
};

}  // namespace thermometry
