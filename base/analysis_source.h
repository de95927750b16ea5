// Where a run's analyses come from: any reader behind one interface, and
// what each column of its input feeds.
#pragma once

#include <string>
#include <vector>

#include "base/sample_record.h"

namespace thermometry {

// What a header says, in words: which column feeds which oxide, for
// --check.
struct ColumnUse {
  std::string heading;
  std::string use;  // "SiO2", or why the column is ignored
};

// The analyses of one input, whatever its format: every reader hands them
// over as the same record, checked for values no analysis can have, with
// its notes going to the list given when the source was opened.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Fills the next sample (name, wt%, X(ab), and the measured plagioclase,
  // pressure and errors where the source has them, the line or row a note
  // names); false at the end. Raises InOutError for input that cannot be
  // read.
  virtual bool nextSample(SampleRecord& sample) = 0;
  // Which column feeds what, once the header has been read.
  virtual std::vector<ColumnUse> columnUses() const = 0;
  // Closes the input, raising what only closing reveals.
  virtual void close() = 0;
  // Closes without raising; for the path of an error already on its way.
  void closeQuietly() noexcept {
    try {
      close();
    } catch (...) {
      // The error that ended the run is the one to tell.
    }
  }
};

}  // namespace thermometry
