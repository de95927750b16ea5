// Name of the report file, written beside the input file.

#include "files/report_path.h"

#include <string>
#include <string_view>

namespace thermometry {

std::string deriveReportPath(std::string_view inputPath) {
  // Only the file name is renamed: a "." in a folder name (set.2, .local)
  // must not move the report into another folder.
  const std::size_t slash = inputPath.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string path(inputPath);
  const std::size_t dot = path.find('.', nameStart);
  if (dot != std::string::npos) path.erase(dot, 4);
  path += "_o.txt";
  return path;
}

}  // namespace thermometry
