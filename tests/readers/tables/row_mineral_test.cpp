// The mineral a Mineral or Phase cell names, as probe software and people
// write it, and how a table's rows split by it.
#include "readers/tables/row_mineral.h"

#include <gtest/gtest.h>

namespace {

using namespace tables;
using M = RowMineral;

TEST(MineralNamed, AbbreviationsAndNamesCaseAndBlanksIgnored) {
  const struct {
    const char* cell;
    RowMineral mineral;
  } cases[] = {
      {"Amph", M::amphibole},
      {"amp", M::amphibole},
      {"Hbl", M::amphibole},
      {"HB", M::amphibole},
      {" amphibole ", M::amphibole},
      {"Hornblende", M::amphibole},
      {"Mg-Hbl", M::amphibole},
      {"Pargasite", M::amphibole},
      {"Plag", M::plagioclase},
      {"Pl", M::plagioclase},
      {"Fsp", M::plagioclase},
      {"PLAGIOCLASE", M::plagioclase},
      {"feldspar", M::plagioclase},
      {"Labradorite", M::plagioclase},
      {"Bt", M::other},
      {"Ilm", M::other},
      {"Cpx", M::other},
      {"", M::other},
      {"Amph?", M::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(mineralNamed(c.cell), c.mineral);
  }
}

TEST(MineralSplit, CountsEachMineralAndNamesTheOthersOnce) {
  MineralSplit split;
  for (const char* cell : {"Amph", "Plag", "Bt", "Hbl", "Bt", "", "Ilm"}) {
    split.count(mineralNamed(cell), cell);
  }
  EXPECT_EQ(split.rows(M::amphibole), 2);
  EXPECT_EQ(split.rows(M::plagioclase), 1);
  EXPECT_EQ(split.rows(M::other), 4);
  EXPECT_EQ(split.otherNames(), "Bt, (empty), Ilm");
  EXPECT_EQ(split.describe(),
            "2 amphibole, 1 plagioclase, 4 other (Bt, (empty), Ilm)");
}

TEST(MineralSplit, KeepsAFewNamesOnly) {
  MineralSplit split;
  for (const char* cell : {"a", "b", "c", "d", "e", "f", "g"}) {
    split.count(M::other, cell);
  }
  EXPECT_EQ(split.otherNames(), "a, b, c, d, e, ...");
}

}  // namespace
