// The report's name beside its input.
#pragma once

#include <string>
#include <string_view>

namespace thermometry {

// Report file name for an input path: within the file name, four bytes from
// its first "." are removed and "_o.txt" appended; the folder is kept.
std::string deriveReportPath(std::string_view inputPath);

}  // namespace thermometry
