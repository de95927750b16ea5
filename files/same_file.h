// Whether two paths lead to one file, so that a run never writes over a
// file it reads, nor two of its outputs into one file. Existing files are
// told by device and inode (hard and symbolic links count); a file not
// there yet by the folder it would be made in and its name.
#pragma once

#include <string>

#include "files/byte_files.h"

namespace thermometry {

// Where a path leads now.
struct PathTarget {
  enum class Kind {
    // A device, a pipe, a folder, or a path where no file can be made:
    // never the same file as another (two opens of /dev/null are fine).
    elsewhere,
    file,     // an existing regular file: `identity` is its own
    newFile,  // none yet: `identity` is its folder's, `name` its name there
  };
  Kind kind = Kind::elsewhere;
  FileIdentity identity;
  std::string name;
};

// Follows symbolic links, dangling ones too: creating a file through a
// dangling link makes the file it points at.
PathTarget targetOfPath(const std::string& path);

// Standard output: the regular file it was sent to (`> file`), else
// elsewhere (a terminal, a pipe, /dev/null).
PathTarget targetOfStandardOutput();

// True when both lead to the same regular file, existing or to be made.
bool sameFile(const PathTarget& a, const PathTarget& b);

}  // namespace thermometry
