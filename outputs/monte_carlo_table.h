// The Monte Carlo columns of the results table (results_table.h): their
// header and one sample's fields, each preceded by a comma, to be appended
// after a row's own fields and before its CR LF. Numbers in their shortest
// round-trip text; a statistic without valid draws is an empty field.
//
// Columns, in this order (edtr before edri; "5" a pressure in kbar as the
// table writes it, "S92" a barometer's code):
//   mc_draws
//   per thermometer, per pressure (the report's four, the extra ones, then
//   the sample's own when asked):
//     T_edtr_5kbar_C_mc_mean, _mc_sd, _mc_p2.5, _mc_p50, _mc_p97.5, _mc_n
//     (T_edtr_at_P_C_mc_... at the sample's own pressure, as the table
//     names it)
//   edtr_mc_suppressed_fraction
//   per barometer, per thermometer:
//     P_edtr_S92_kbar_mc_mean, _mc_sd, _mc_p2.5, _mc_p50, _mc_p97.5
//     T_edtr_S92_C_mc_mean, _mc_sd, _mc_p2.5, _mc_p50, _mc_p97.5
//     PT_edtr_S92_mc_n, PT_edtr_S92_mc_corr,
//     PT_edtr_S92_mc_no_solution_fraction
#pragma once

#include <string>

#include "uncertainty/monte_carlo.h"

namespace thermometry {

void appendMonteCarloHeader(std::string& out,
                            const MonteCarloSettings& settings);

void appendMonteCarloFields(std::string& out,
                            const MonteCarloSettings& settings,
                            const MonteCarloResult& result);

}  // namespace thermometry
