// A workbook (XLSX) opened once: its archive, the list of its sheets and
// its shared strings, read once however many of its sheets are then read.
// The archive is read from the file the run already opened, never opened
// again by its name.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_files.h"
#include "readers/tables/date_styles.h"
#include "readers/tables/shared_strings.h"
#include "readers/tables/workbook_parts.h"
#include "readers/tables/xlsx_limits.h"
#include "readers/tables/zip_archive.h"

namespace tables {

class XlsxRowReader;

class Workbook : public std::enable_shared_from_this<Workbook> {
 public:
  // The workbook of a file already open as `input`: its descriptor is
  // taken over (an input held in memory is read whole). Raises InOutError
  // ("Invalid input", with why) for a file that is no workbook, a damaged
  // one, or one that lists no sheet.
  static std::shared_ptr<Workbook> open(thermometry::InputFile input,
                                        const XlsxLimits& limits = {});
  // The same for the file at `path` (the engine's messages when it cannot
  // be opened) and for bytes in memory.
  static std::shared_ptr<Workbook> openFile(const std::string& path,
                                            const XlsxLimits& limits = {});
  static std::shared_ptr<Workbook> openBytes(std::string_view bytes,
                                             const XlsxLimits& limits = {});

  // The sheets in tab order.
  const std::vector<std::string>& sheetNames() const { return names_; }
  // True for a sheet the workbook hides: no tab shows it.
  bool sheetHidden(std::size_t position) const {
    return sheets_.at(position).hidden;
  }
  // The position of the sheet named exactly so; raises when there is none.
  std::size_t sheetNamed(const std::string& name) const;
  // The rows of the sheet at `position` in tab order. The shared strings
  // are read when the first sheet is opened, and kept for the others.
  std::unique_ptr<XlsxRowReader> openSheet(std::size_t position);

  const XlsxLimits& limits() const { return limits_; }
  const ZipArchive& archive() const { return archive_; }
  const SharedStrings& sharedStrings() const { return shared_; }
  const DateStyles& dateStyles() const { return dates_; }

  Workbook(ZipArchive archive, const XlsxLimits& limits);  // use open()

 private:
  void readParts();
  void readSharedStrings();
  void readStyles();

  ZipArchive archive_;
  XlsxLimits limits_;
  std::string workbookPart_;
  std::vector<SheetEntry> sheets_;
  std::vector<std::string> names_;
  // Read at the first sheet opened.
  std::optional<std::vector<Relationship>> parts_;
  SharedStrings shared_;
  bool sharedRead_ = false;
  DateStyles dates_;  // read with the shared strings
};

}  // namespace tables
