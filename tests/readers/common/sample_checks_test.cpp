// A composition no amphibole has is told, and no published amphibole is
// taken for another mineral: the Catalina granite hornblende rims (Anderson
// et al. 2008) and the natural plagioclase set beside them in the peer
// library's benchmark sheet.
#include "readers/common/sample_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "readers/open_input.h"
#include "readers/tables/open_table.h"
#include "tests/readers/tables/tables_test_support.h"

namespace {

using namespace thermometry;

// Every sample of the input, checked as the readers check it.
void expectNoneFlagged(const std::string& path) {
  SCOPED_TRACE(path);
  NoteList notes;
  const std::unique_ptr<SampleSource> source =
      openSampleSource(path, InputOptions{}, notes);
  SampleRecord sample;
  int samples = 0;
  while (source->nextSample(sample)) {
    ++samples;
    EXPECT_EQ(checkSample(sample) & kNotAmphibole, 0u) << sample.name;
  }
  source->close();
  EXPECT_GT(samples, 0);
}

TEST(NotAmphibole, NoPublishedAmphiboleIsFlagged) {
  expectNoneFlagged(std::string(TEST_DATA_DIR) + "/catalina.txt");
  expectNoneFlagged(tables_testing::tableFile("thermobar-amp-plag.csv"));
  expectNoneFlagged(tables_testing::tableFile("probe-export.csv"));
}

// The benchmark's natural plagioclase (An 70-85), read as if its rows were
// amphibole analyses, as a table without a mineral column gives them.
TEST(NotAmphibole, EveryPublishedPlagioclaseLooksLikeAFeldspar) {
  tables::TableOptions options;
  options.analysis.subject = tables::TableSubject::plagioclase;
  NoteList notes;
  const auto reader = tables::openAnalyses(
      tables_testing::tableFile("thermobar-amp-plag.csv"), options, notes);
  tables::TableAnalysis row;
  int rows = 0;
  while (reader->next(row)) {
    ++rows;
    SampleRecord sample;
    sample.xab = 0.5;
    sample.wt[kSiO2] = *row.plagioclaseWt[tables::kPlagSiO2];
    sample.wt[kAl2O3] = *row.plagioclaseWt[tables::kPlagAl2O3];
    sample.wt[kFeO] = *row.plagioclaseWt[tables::kPlagFeO];
    sample.wt[kMgO] = *row.plagioclaseWt[tables::kPlagMgO];
    sample.wt[kCaO] = *row.plagioclaseWt[tables::kPlagCaO];
    sample.wt[kNa2O] = *row.plagioclaseWt[tables::kPlagNa2O];
    sample.wt[kK2O] = *row.plagioclaseWt[tables::kPlagK2O];
    ASSERT_NE(checkSample(sample) & kNotAmphibole, 0u) << row.name;
    NoteList sampleNotes;
    noteSampleProblems(kNotAmphibole, sample, sampleNotes);
    EXPECT_EQ(sample.notes.find("looks like a feldspar (plagioclase?)"), 0u)
        << sample.notes;
  }
  reader->close();
  EXPECT_EQ(rows, 8);
}

// Other minerals of a probe run: typical analyses (Deer, Howie & Zussman
// 1992) of quartz, biotite and ilmenite.
TEST(NotAmphibole, OtherMineralsAreToldWhatTheyLookLike) {
  const struct {
    const char* mineral;
    double sio2, tio2, al2o3, feo, mgo, cao, na2o, k2o;
    const char* told;
  } cases[] = {
      {"quartz", 99.6, 0, 0.1, 0.05, 0, 0, 0, 0, "cannot be an amphibole"},
      {"biotite", 36.5, 4.1, 14.2, 18.0, 12.5, 0.05, 0.2, 9.4,
       "looks like a mica (biotite?): K2O is 9.4 wt%"},
      {"ilmenite", 0.1, 50.2, 0.1, 46.0, 0.6, 0.1, 0, 0,
       "cannot be an amphibole: SiO2 is 0.1 wt%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mineral);
    SampleRecord sample;
    sample.xab = 0.5;
    sample.wt[kSiO2] = c.sio2;
    sample.wt[kTiO2] = c.tio2;
    sample.wt[kAl2O3] = c.al2o3;
    sample.wt[kFeO] = c.feo;
    sample.wt[kMgO] = c.mgo;
    sample.wt[kCaO] = c.cao;
    sample.wt[kNa2O] = c.na2o;
    sample.wt[kK2O] = c.k2o;
    const unsigned problems = checkSample(sample);
    ASSERT_NE(problems & kNotAmphibole, 0u);
    NoteList notes;
    noteSampleProblems(problems, sample, notes);
    EXPECT_NE(sample.notes.find(c.told), std::string::npos) << sample.notes;
  }
}

// Fe2O3 given switches the ferric-iron estimate off. For the Catalina rims
// the estimate gives 3.7-6.9 wt% Fe2O3; a column of 0.01 instead moves
// ed-tr at 5 kbar by -3,470 to +354 degC and suppresses ed-ri in 13 of 13
// rims instead of 1, while 0.01 and 0.1 differ by 3 degC at most: below
// 0.1 wt% the value only switches the estimate off.
TEST(Fe2O3Trace, ATraceIsToldAndAMeasuredValueIsNot) {
  const struct {
    double fe2o3;
    bool told;
  } cases[] = {{0.0, false},  {0.00005, false}, {0.004, true}, {0.01, true},
               {0.099, true}, {0.1, false},     {2.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fe2o3);
    SampleRecord sample;
    sample.xab = 0.8;
    const double oxides[] = {0,    40.7, 3.04, 14,   0,    0,
                             10.6, 0.13, 14.7, 11.9, 2.74, 0.46};
    for (OxideSlot slot = kSiO2; slot <= kK2O; ++slot) {
      sample.wt[slot] = oxides[slot];
    }
    sample.wt[kFe2O3] = c.fe2o3;
    const unsigned problems = checkSample(sample);
    EXPECT_EQ((problems & kFe2O3Trace) != 0, c.told);
    if (!c.told) continue;
    NoteList notes;
    noteSampleProblems(problems, sample, notes);
    EXPECT_NE(sample.notes.find("so ferric iron is taken as given and not "
                                "estimated"),
              std::string::npos)
        << sample.notes;
  }
}

}  // namespace
