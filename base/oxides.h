// The eleven oxides of a hornblende analysis: their slots in every per-oxide
// array, their names, and the table of molecular weights and formula-unit
// numbers that turns weight percentages into cations.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace thermometry {

// Position in every per-oxide array. 1..11 are the oxides (or their cations
// where cation numbers are meant), 12..17 are spare, 18 collects the values of
// input columns whose heading names no oxide. Arrays indexed by slot run
// from 1; entry 0 is unused.
using OxideSlot = int;

inline constexpr OxideSlot kOxideCount = 11;
inline constexpr OxideSlot kIgnoredSlot = 18;
inline constexpr OxideSlot kLastSlot = 18;

enum : OxideSlot {
  kSiO2 = 1,
  kTiO2,
  kAl2O3,
  kCr2O3,
  kFe2O3,
  kFeO,
  kMnO,
  kMgO,
  kCaO,
  kNa2O,
  kK2O,
};

// The same slots read as cations per formula unit.
enum : OxideSlot {
  kSi = kSiO2,
  kTi = kTiO2,
  kAl = kAl2O3,
  kCr = kCr2O3,
  kFe3 = kFe2O3,
  kFe2 = kFeO,
  kMn = kMnO,
  kMg = kMgO,
  kCa = kCaO,
  kNa = kNa2O,
  kK = kK2O,
};

template <typename T>
using SlotArray = std::array<T, kLastSlot + 1>;

// The oxides' names as analyses write them, by slot (1..11).
inline constexpr std::array<std::string_view, kOxideCount + 1> kOxideNames = {
    "",    "SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3",
    "FeO", "MnO",  "MgO",  "CaO",   "Na2O",  "K2O"};

struct OxideTable {
  SlotArray<std::string_view> displayName{};  // right-justified in 5 bytes
  SlotArray<double> molecularWeight{};        // [g/mol]
  SlotArray<std::int32_t> cationsPerUnit{};
  SlotArray<std::int32_t> oxygensPerUnit{};
};

// Fills slots 1..11; leaves 12..18 as they are.
void initOxideTable(OxideTable& table);

}  // namespace thermometry
