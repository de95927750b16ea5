// Cells a spreadsheet shows as dates: a number (days since 1900) with a
// date format. Used as a name, such a cell is the date the user sees, not
// the serial number stored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "readers/tables/xlsx_limits.h"
#include "readers/tables/zip_archive.h"

namespace tables {

class DateStyles {
 public:
  // Reads the cell formats of the styles part `part` of `archive`.
  void read(const ZipArchive& archive, const std::string& part,
            const XlsxLimits& limits);
  // True when the cell format at `style` (a cell's "s") shows a date.
  bool isDate(std::size_t style) const {
    return style < dates_.size() && dates_[style];
  }

 private:
  std::vector<bool> dates_;
};

// Serial day `serial` of the 1900 date system as "2024-01-05", with the
// time of day ("2024-01-05 13:45") when it has one; empty for a serial no
// date has.
std::string dateText(double serial);

}  // namespace tables
