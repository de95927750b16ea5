// What tavrix-batch tells its user: failures and notes on standard error,
// the columns of an input for --check on standard output.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "base/analysis_source.h"
#include "base/notes.h"

inline constexpr const char* kProgram = "tavrix-batch";

// "tavrix-batch: FILE: MESSAGE." under the file that failed: FILE, or the
// file the error names (the report, a temporary folder, the plagioclase
// table). For an unreadable input, where and why follow on the next line
// ("tavrix-batch: FILE:LINE: sample 'NAME', K2O: ..."), then what failed in
// words when the error says ("...: cannot be read: it is a folder"). The
// words of a failure under another file's name than FILE and `report`
// end with the file whose run it ended: ", reading FILE".
void printFailure(const std::string& file, const std::exception& error,
                  const std::string& report = {});
void printFailure(const std::string& file, const std::string& message);

// "tavrix-batch: FILE: note: TEXT", and for a sample
// "tavrix-batch: FILE:LINE: note: sample 'NAME': TEXT"; the notes from the
// `from`-th on. Returns how many notes the list holds.
std::size_t printNotes(const std::string& file,
                       const thermometry::NoteList& notes,
                       std::size_t from = 0);

// Which column feeds which oxide, one line each; headings as error lines
// show input text.
void printColumns(const std::string& file,
                  const std::vector<thermometry::ColumnUse>& uses);
