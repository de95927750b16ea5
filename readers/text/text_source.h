// The text format as a source of analyses.
#pragma once

#include "base/analysis_source.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "readers/text/text_reader.h"

namespace thermometry {

class TextSampleSource final : public SampleSource {
 public:
  // Reads `input` from its start; notes go to `notes`, which must outlive
  // the source.
  TextSampleSource(InputFile input, NoteList& notes);

  bool nextSample(SampleRecord& sample) override;
  std::vector<ColumnUse> columnUses() const override { return uses_; }
  void close() override { input_.close(); }

 private:
  InputFile input_;
  NoteList& notes_;
  OxideTable oxideTable_;
  ColumnMap columns_{};
  ColumnHeadings headings_;
  std::vector<ColumnUse> uses_;
  bool headerRead_ = false;
};

}  // namespace thermometry
