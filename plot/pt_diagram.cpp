#include "plot/pt_diagram.h"

#include <utility>

namespace plot {

ThermometerLine straightThermometerLine(std::string label, double intercept,
                                        double slope, double pMin,
                                        double pMax) {
  return {std::move(label),
          {{pMin, intercept + slope * pMin}, {pMax, intercept + slope * pMax}}};
}

}  // namespace plot
