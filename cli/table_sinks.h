// The two homes of the results table: a CSV file as the rows are made, or
// a workbook whose cells are read from those same rows.
#pragma once

#include <memory>

#include "cli/table_file.h"
#include "files/byte_files.h"
#include "workbook/results_workbook.h"

std::unique_ptr<TableSink> csvSink(thermometry::OutputFile file);

// The workbook is the sink's; the caller may add its notes and settings
// until the table file is closed.
std::unique_ptr<TableSink> workbookSink(
    std::unique_ptr<thermometry::ResultsWorkbook> workbook);
