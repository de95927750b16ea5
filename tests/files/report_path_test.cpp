// Report file names, written beside the input file.
#include "files/report_path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

using thermometry::deriveReportPath;

TEST(DeriveReportPath, RenamesTheFileNameOnly) {
  struct PathCase {
    const char* input;
    const char* report;
  };
  const PathCase cases[] = {
      {"/data/amph/run1.txt", "/data/amph/run1_o.txt"},
      {"/data/amph/run1.csv", "/data/amph/run1_o.txt"},
      {"/data/amph/run1.gz", "/data/amph/run1_o.txt"},
      {"/data/amph/run1", "/data/amph/run1_o.txt"},
      {"/data/amph/run1.texts", "/data/amph/run1ts_o.txt"},
      {"/data/amph/run1.backup.txt", "/data/amph/run1kup.txt_o.txt"},
      {"/data/amph/run1.", "/data/amph/run1_o.txt"},
      // A "." in a folder stays where it is: the report lands beside the
      // input, not in another folder.
      {"/data/set.2/run1.txt", "/data/set.2/run1_o.txt"},
      {"/home/u/.local/run1.txt", "/home/u/.local/run1_o.txt"},
      {"/data/set.2/run1", "/data/set.2/run1_o.txt"},
      {"./run1.txt", "./run1_o.txt"},
      {"run1.txt", "run1_o.txt"},
      {"run1", "run1_o.txt"},
      {".hidden", "den_o.txt"},
      {"/data/amph/", "/data/amph/_o.txt"},
      {"a\\b.txt", "a\\b_o.txt"},
      {"/d/r\xff\x01.txt", "/d/r\xff\x01_o.txt"},
      {"/d/run1_o.txt", "/d/run1_o_o.txt"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(deriveReportPath(c.input), c.report);
  }
}

TEST(DeriveReportPath, LongPathsAreKeptWholeAndNeverNameTheInput) {
  for (const std::size_t length : {250u, 254u, 255u, 256u, 300u, 4000u}) {
    SCOPED_TRACE(length);
    for (const std::string& name :
         {std::string("x"), std::string("x.txt"), std::string("x.t")}) {
      std::string input = "/" + std::string(length, 'd') + "/" + name;
      const std::string report = deriveReportPath(input);
      EXPECT_NE(report, input);
      EXPECT_TRUE(report.ends_with("_o.txt"));
      EXPECT_TRUE(report.starts_with("/" + std::string(length, 'd') + "/x"));
    }
  }
}

}  // namespace
