// Paths and files of the window, kept as the file system's bytes: the
// program's own location, file-name parts, loading the report and writing
// a saved copy.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

inline constexpr std::string_view kStreamWriteError = "Stream write error";

// Absolute path of the running executable ("/proc/self/exe"), whole; empty
// when it cannot be read.
std::string readExecutablePath();

// Directory of an executable's path, ending with its separator; empty unless
// the path is absolute. "/" and "\" both count as separators.
std::string programDirectoryOf(std::string_view executablePath);

// The bytes after the last "/" or "\".
std::string fileNamePart(std::string_view path);

// Executable's file name without directory and without extension (the part
// before its last "."): the title of the error prompt.
std::string applicationTitleOf(std::string_view executablePath);

// The whole file, read-only. Raises InOutError: `Unable to open file "..."`
// when it cannot be opened, the message of the OS error when reading fails.
std::string loadReportFile(const std::string& path);

// Creates or empties `path` (read and write for all, less the file-creation
// mask) and writes `bytes`. Raises `Unable to create file "..."` when it
// cannot be opened, "Stream write error" when the bytes do not all reach it.
void saveTextFile(const std::string& path, std::string_view bytes);

}  // namespace tavrix
