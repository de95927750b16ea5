// Where paths lead, compared.
#include "files/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace thermometry {

namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

PathTarget existingTarget(const struct stat& status) {
  PathTarget target;
  if (S_ISREG(status.st_mode)) {
    target.kind = PathTarget::Kind::file;
    target.identity = FileIdentity{true, status.st_dev, status.st_ino};
  }
  return target;
}

// The folder part of a path ("." for a bare name) and the name in it.
void splitPath(const std::string& path, std::string& folder,
               std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

PathTarget targetFollowing(const std::string& path, int linksLeft) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return existingTarget(status);
  // Only a missing last part can still become a file.
  if (errno != ENOENT || path.empty()) return {};
  std::string folder;
  std::string name;
  splitPath(path, folder, name);
  if (::lstat(path.c_str(), &status) == 0) {
    if (!S_ISLNK(status.st_mode) || linksLeft == 0) return {};
    std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
      return {};
    }
    link.resize(static_cast<std::size_t>(length));
    return targetFollowing(link.front() == '/' ? link : folder + "/" + link,
                           linksLeft - 1);
  }
  if (name.empty() || name == "." || name == "..") return {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return {};
  }
  PathTarget target;
  target.kind = PathTarget::Kind::newFile;
  target.identity = FileIdentity{true, status.st_dev, status.st_ino};
  target.name = name;
  return target;
}

}  // namespace

PathTarget targetOfPath(const std::string& path) {
  return targetFollowing(path, kMostLinks);
}

PathTarget targetOfStandardOutput() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return {};
  return existingTarget(status);
}

bool sameFile(const PathTarget& a, const PathTarget& b) {
  if (a.kind != b.kind || a.kind == PathTarget::Kind::elsewhere) return false;
  return a.identity.device == b.identity.device &&
         a.identity.inode == b.identity.inode && a.name == b.name;
}

}  // namespace thermometry
