// Every input through one door.
#include "readers/open_input.h"

#include <utility>

#include "files/byte_files.h"
#include "readers/text/text_source.h"

namespace thermometry {

std::unique_ptr<SampleSource> openSampleSource(const std::string& path,
                                               const InputOptions& options,
                                               NoteList& notes) {
  InputFile input = openInputFile(path);
  const InputKind kind =
      identifyInput(path, tables::firstBytes(input), options.format);
  if (kind == InputKind::text) {
    return std::make_unique<TextSampleSource>(std::move(input), notes);
  }
  return tables::openTableSource(
      std::move(input),
      kind == InputKind::workbook ? tables::TableFormat::workbook
                                  : tables::TableFormat::text,
      options.table, {options.plagioclaseFile, options.allPairs, path}, notes);
}

}  // namespace thermometry
