// Choosing where the first open dialog starts.
#include "app/start_folder.h"

#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

namespace tavrix {

namespace {

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool isInstallFolder(std::string_view folder) {
  constexpr std::array<std::string_view, 11> kInstallRoots = {
      "/usr/", "/bin/",  "/sbin/", "/lib/", "/lib32/", "/lib64/",
      "/opt/", "/snap/", "/nix/",  "/gnu/", "/app/"};
  for (const std::string_view root : kInstallRoots) {
    if (folder.starts_with(root)) return true;
  }
  return false;
}

bool isBuildFolder(std::string_view folder) {
  if (!folder.starts_with('/')) return false;
  std::string path(folder);
  if (path.back() != '/') path += '/';
  for (;;) {
    if (isRegularFile(path + "CMakeCache.txt")) return true;
    if (path == "/") return false;
    path.pop_back();                  // "/a/b/" -> "/a/b"
    path.erase(path.rfind('/') + 1);  // -> "/a/"
  }
}

std::string openDialogStartFolder(const std::string& programDirectory,
                                  const std::string& home) {
  if (programDirectory.empty() || home.empty()) return programDirectory;
  if (isInstallFolder(programDirectory) || isBuildFolder(programDirectory)) {
    return home;
  }
  return programDirectory;
}

}  // namespace tavrix
