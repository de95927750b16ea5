// The Monte Carlo columns of the results table.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/shortest_text.h"
#include "outputs/monte_carlo_table.h"

namespace thermometry {

namespace {

constexpr std::string_view kStatisticNames[] = {
    "_mc_mean", "_mc_sd", "_mc_p2.5", "_mc_p50", "_mc_p97.5"};

void field(std::string& out, std::string_view text) {
  out.push_back(',');
  out.append(text);
}

// A number, or an empty field for one that is not (no valid draw).
void number(std::string& out, double value) {
  out.push_back(',');
  if (!std::isnan(value)) appendShortest(out, value);
}

void count(std::string& out, std::uint32_t value) {
  out.push_back(',');
  appendShortest(out, value);
}

void statisticNames(std::string& out, const std::string& prefix) {
  for (const std::string_view statistic : kStatisticNames) {
    field(out, prefix);
    out.append(statistic);
  }
}

void statistics(std::string& out, const DrawSummary& summary) {
  for (const double value :
       {summary.mean, summary.sd, summary.p2_5, summary.p50, summary.p97_5}) {
    number(out, value);
  }
}

std::string temperaturePrefix(std::string_view thermometer,
                              const double* pressure) {
  std::string prefix = "T_" + std::string(thermometer) + "_";
  if (pressure == nullptr) return prefix + "at_P_C";
  appendShortest(prefix, *pressure);
  return prefix + "kbar_C";
}

}  // namespace

void appendMonteCarloHeader(std::string& out,
                            const MonteCarloSettings& settings) {
  field(out, "mc_draws");
  const std::vector<double> pressures = monteCarloPressures(settings);
  for (const std::string_view thermometer : kThermometerCodes) {
    const auto columns = [&](const double* pressure) {
      const std::string prefix = temperaturePrefix(thermometer, pressure);
      statisticNames(out, prefix);
      field(out, prefix + "_mc_n");
    };
    for (const double& pressure : pressures) columns(&pressure);
    if (settings.atSamplePressure) columns(nullptr);
    field(out, std::string(thermometer) + "_mc_suppressed_fraction");
  }
  for (const Barometer* barometer : settings.evaluation.barometers) {
    for (const std::string_view thermometer : kThermometerCodes) {
      const std::string pair =
          std::string(thermometer) + "_" + std::string(barometer->code);
      statisticNames(out, "P_" + pair + "_kbar");
      statisticNames(out, "T_" + pair + "_C");
      field(out, "PT_" + pair + "_mc_n");
      field(out, "PT_" + pair + "_mc_corr");
      field(out, "PT_" + pair + "_mc_no_solution_fraction");
    }
  }
}

void appendMonteCarloFields(std::string& out,
                            const MonteCarloSettings& settings,
                            const MonteCarloResult& result) {
  count(out, result.draws);
  for (const ThermometerSummary& thermometer : result.thermometers) {
    for (const DrawSummary& summary : thermometer.atPressure) {
      statistics(out, summary);
      count(out, summary.count);
    }
    number(out, thermometer.suppressedFraction);
  }
  for (std::size_t b = 0; b < settings.evaluation.barometers.size(); ++b) {
    for (const ThermometerSummary& thermometer : result.thermometers) {
      const SolutionSummary& solution = thermometer.withBarometer[b];
      statistics(out, solution.pressure);
      statistics(out, solution.temperature);
      count(out, solution.pressure.count);
      number(out, solution.correlation);
      number(out, solution.noSolutionFraction);
    }
  }
}

}  // namespace thermometry
