// What tavrix-batch tells its user: failures and notes on standard error,
// the columns of an input for --check on standard output.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "base/analysis_source.h"
#include "base/notes.h"

inline constexpr const char* kProgram = "tavrix-batch";

// "tavrix-batch: FILE: MESSAGE." and, for an unreadable input, where and why
// on the next line: "tavrix-batch: FILE:LINE: sample 'NAME', K2O: ...".
void printFailure(const std::string& file, const std::exception& error);
void printFailure(const std::string& file, const std::string& message);

// "tavrix-batch: FILE: note: TEXT", and for a sample
// "tavrix-batch: FILE:LINE: note: sample 'NAME': TEXT".
void printNotes(const std::string& file, const thermometry::NoteList& notes);

// Which column feeds which oxide, one line each.
void printColumns(const std::string& file,
                  const std::vector<thermometry::ColumnUse>& uses);
