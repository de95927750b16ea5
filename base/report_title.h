// The two title lines every report starts with: written by the batch run,
// and read by the input reader to recognise a report picked as an input.
#pragma once

#include <string_view>

namespace thermometry {

inline constexpr std::string_view kReportTitle =
    "Hornblende-plagioclase temperatures\n"
    "from the equations in Holland & Blundy 1994\n";

}  // namespace thermometry
