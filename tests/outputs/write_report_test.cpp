// The fixed-layout block of one sample.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "outputs/report_block.h"
#include "science/evaluation.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace {

using namespace thermometry;

// An evaluated sample assembled by hand, so that each field can be set.
struct Block {
  Block() {
    initOxideTable(table);
    sample.name = "sample 12 core";
    const double wt[] = {45.0, 1.5,  9.0,  0.0, 4.46, 9.99,
                         0.3,  13.0, 11.5, 1.5, 0.8};
    const double cat[] = {6.657, 0.167, 1.570, 0.000, 0.496, 1.236,
                          0.038, 2.866, 1.823, 0.430, 0.151};
    for (int i = 0; i < 11; ++i) {
      wtShown[i + 1] = wt[i];
      cations.cat[i + 1] = cat[i];
    }
    sample.xab = 0.65;
    result.tEdTr = {0, 792.67, 750.00, 707.32, 664.64};
    result.tEdRi = {0, 734.53, 751.14, 767.75, 784.36};
  }
  std::string write() const {
    std::string bytes;
    writeSampleReport(bytes, table, sample, evaluation, 11);
    return bytes;
  }
  OxideTable table;
  SampleRecord sample;
  Evaluation evaluation;
  // The wt% the report shows, its cations and results.
  std::array<double, kOxideCount + 1>& wtShown = evaluation.formula.wt;
  CationSet& cations = evaluation.formula.cations;
  ThermometerResult& result = evaluation.thermometers;
};

// The report's own example block for the worked example.
TEST(WriteSampleReport, WorkedExampleBlock) {
  EXPECT_EQ(Block().write(),
            "\n\n\n"
            "sample 12 core\n"
            "\n"
            "oxide     SiO2  TiO2 Al2O3 Cr2O3 Fe2O3   FeO   MnO   MgO   CaO  "
            "Na2O   K2O\n"
            "wt %     45.00  1.50  9.00  0.00  4.46  9.99  0.30 13.00 11.50  "
            "1.50  0.80\n"
            "cats     6.657 0.167 1.570 0.000 0.496 1.236 0.038 2.866 1.823 "
            "0.430 0.151\n"
            "\n"
            "         x(ab) in plag: 0.65\n"
            "\n"
            "   P             0     5    10    15   kbar\n"
            "   T (ed-tr)   793   750   707   665   degC\n"
            "   T (ed-ri)   735   751   768   784   degC\n");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(WriteSampleReport, WarningsLineAndSuppressedRow) {
  Block block;
  block.result.warnings = "   XNaM4<0.03";
  block.result.suppressEdRi = true;
  const std::vector<std::string> lines = linesOf(block.write());
  // The writer's 15 lines; the batch run adds the empty line before them.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[9], "         x(ab) in plag: 0.65");
  EXPECT_EQ(lines[10], "warnings:      XNaM4<0.03");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[13], "   T (ed-tr)   793   750   707   665   degC");
  EXPECT_EQ(lines[14], "   T (ed-ri)     *     *     *     *   degC");
}

TEST(WriteSampleReport, FieldsWidenForLongValues) {
  struct WidthCase {
    const char* description;
    void (*change)(Block&);
    std::size_t line;
    const char* text;
  };
  const WidthCase cases[] = {
      {"100 wt% fills its field", [](Block& b) { b.wtShown[kSiO2] = 100; }, 6,
       "wt %    100.00  1.50  9.00  0.00  4.46  9.99  0.30 13.00 11.50  1.50 "
       " 0.80"},
      {"1000 wt% shifts the row", [](Block& b) { b.wtShown[kTiO2] = 1000; }, 6,
       "wt %     45.001000.00  9.00  0.00  4.46  9.99  0.30 13.00 11.50  1.50 "
       " 0.80"},
      {"X(ab) of 10 lengthens its line", [](Block& b) { b.sample.xab = 10; }, 9,
       "         x(ab) in plag: 10.00"},
      {"X(ab) ties round up", [](Block& b) { b.sample.xab = 0.345; }, 9,
       "         x(ab) in plag: 0.35"},
      {"negative zero keeps its sign",
       [](Block& b) { b.cations.cat[kCr] = -0.0; }, 7,
       "cats     6.657 0.167 1.570-0.000 0.496 1.236 0.038 2.866 1.823 0.430 "
       "0.151"},
      {"all-zero analysis",
       [](Block& b) {
         b.cations.cat.fill(std::numeric_limits<double>::quiet_NaN());
       },
       7,
       "cats       Nan   Nan   Nan   Nan   Nan   Nan   Nan   Nan   Nan   Nan "
       "  Nan"},
      {"temperatures round half to even",
       [](Block& b) {
         b.result.tEdTr = {0, 650.5, 651.5, -273, -0.5};
       },
       12, "   T (ed-tr)   650   652  -273     0   degC"},
      {"temperatures that are not numbers",
       [](Block& b) {
         const double inf = std::numeric_limits<double>::infinity();
         b.result.tEdRi = {0, std::numeric_limits<double>::quiet_NaN(), inf,
                           -inf, 1e20};
       },
       13, "   T (ed-ri)   Nan  +Inf  -Inf100000000000000000000   degC"},
      {"seventy-byte name", [](Block& b) { b.sample.name.assign(70, 'n'); }, 3,
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
       "n"},
      {"empty name", [](Block& b) { b.sample.name.clear(); }, 3, ""},
      {"name bytes copied unchanged",
       [](Block& b) { b.sample.name = "Gr\xfcnschiefer \xff\t*"; }, 3,
       "Gr\xfcnschiefer \xff\t*"},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.description);
    Block block;
    c.change(block);
    const std::vector<std::string> lines = linesOf(block.write());
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[c.line], c.text);
  }
}

}  // namespace
