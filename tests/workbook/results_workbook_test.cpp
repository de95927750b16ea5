// The workbook's sheets as a spreadsheet program finds them: rows beyond a
// sheet's limit continue on further sheets with a note, and a destination
// that fails is told as the CSV's is.
#include "workbook/results_workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <string>

#include "base/inout_error.h"
#include "files/byte_files.h"

namespace {

using thermometry::InOutError;
using thermometry::ResultsWorkbook;

// An entry of the workbook's zip, as text; empty when there is none.
std::string entryOf(const std::string& path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  std::string text;
  if (zip_file_t* file = zip_fopen(archive, name, 0)) {
    char buffer[4096];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    zip_fclose(file);
  }
  zip_close(archive);
  return text;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

std::string temporaryPath(const char* name) {
  return ::testing::TempDir() + name + std::to_string(::getpid()) + ".xlsx";
}

TEST(ResultsWorkbook, RowsBeyondASheetContinueOnTheNextWithANote) {
  const std::string path = temporaryPath("continued");
  {
    // Three rows a sheet, the header's included: five rows make three
    // sheets of results.
    ResultsWorkbook workbook(thermometry::createReportFile(path), 3);
    workbook.header("sample,T_C\r\n");
    workbook.rows("a,1\r\nb,2\r\nc,3\r\n");
    workbook.rows("d,4\r\ne,5\r\n");
    workbook.close();
  }
  const std::string book = entryOf(path, "xl/workbook.xml");
  EXPECT_NE(book.find("name=\"Results\""), std::string::npos) << book;
  EXPECT_NE(book.find("name=\"Results 2\""), std::string::npos) << book;
  EXPECT_NE(book.find("name=\"Results 3\""), std::string::npos) << book;
  EXPECT_EQ(book.find("name=\"Results 4\""), std::string::npos) << book;
  // Header and rows: no row lost, none twice.
  EXPECT_EQ(count(entryOf(path, "xl/worksheets/sheet1.xml"), "<row "), 3u);
  EXPECT_EQ(count(entryOf(path, "xl/worksheets/sheet2.xml"), "<row "), 3u);
  EXPECT_EQ(count(entryOf(path, "xl/worksheets/sheet3.xml"), "<row "), 2u);
  const std::string notes = entryOf(path, "xl/worksheets/sheet4.xml");
  EXPECT_NE(notes.find("continue on sheet 'Results 2'"), std::string::npos);
  EXPECT_NE(notes.find("continue on sheet 'Results 3'"), std::string::npos);
  std::remove(path.c_str());
}

TEST(ResultsWorkbook, AFullDiskIsToldAtClose) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ResultsWorkbook workbook(thermometry::createReportFile("/dev/full"));
  workbook.header("sample,T_C\r\n");
  workbook.rows("a,1\r\n");
  try {
    workbook.close();
    FAIL() << "a full disk went unnoticed";
  } catch (const InOutError& error) {
    EXPECT_STREQ(error.what(), "Disk Full");
    EXPECT_EQ(error.file(), "/dev/full");
  }
}

}  // namespace
