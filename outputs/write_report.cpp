// The fixed-layout block of one evaluated sample in the report file.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "outputs/format_fixed.h"
#include "outputs/report_block.h"
#include "science/evaluation.h"

namespace thermometry {

namespace {

constexpr int kOxideField = 6;
constexpr int kTemperatureField = 6;
constexpr int kPlagioclaseField = 4;
constexpr int kPressureField = 5;

// Labels, line ends and blank lines of a block, and what the fields leave
// to the worst case: more than all the fixed texts together.
constexpr std::size_t kFixedTextBound = 512;

// Copies a text whose length the compiler knows.
template <std::size_t kSize>
char* put(char* at, const char (&text)[kSize]) {
  std::memcpy(at, text, kSize - 1);
  return at + (kSize - 1);
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A temperature in whole degrees, or "*" for a thermometer that does not
// apply.
char* writeSuppressible(char* at, double celsius, bool suppressed) {
  if (suppressed) return put(at, "     *");
  return writeTemperature(at, celsius, kTemperatureField);
}

char* writeTemperatureRow(char* at, const char (&label)[13],
                          const std::array<double, 5>& temperatures,
                          bool suppressed) {
  at = put(at, label);
  if (suppressed) {
    at = put(at, "     *     *     *     *");
  } else {
    at = writeTemperatures(at, &temperatures[1], 4, kTemperatureField);
  }
  return put(at, "   degC\n");
}

}  // namespace

std::size_t sampleBlockBound(const SampleRecord& sample,
                             const Evaluation& evaluation, int count) {
  const ThermometerResult& result = evaluation.thermometers;
  const std::size_t oxideFields =
      fixedTextBound(kOxideField, 2) + fixedTextBound(kOxideField, 3) + 8;
  return kFixedTextBound + sample.name.size() + result.warnings.size() +
         static_cast<std::size_t>(count > 0 ? count : 0) * oxideFields +
         3 * fixedTextBound(kPlagioclaseField, 2) +
         fixedTextBound(kPressureField, 2) +
         (kReportPressuresKbar.size() + 8 + 2) *
             temperatureTextBound(kTemperatureField);
}

char* writeSampleBlock(char* at, const OxideTable& table,
                       const SampleRecord& sample, const Evaluation& evaluation,
                       int count) {
  const Formula& formula = evaluation.formula;
  const ThermometerResult& result = evaluation.thermometers;
  at = put(at, "\n\n\n");
  at = put(at, sample.name);
  at = put(at, "\n\noxide   ");
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    *at++ = ' ';
    at = put(at, table.displayName[slot]);
  }
  at = put(at, "\nwt %    ");
  at = writeFixedFields(at, &formula.wt[1], count, kOxideField, 2);
  at = put(at, "\ncats    ");
  at = writeFixedFields(at, &formula.cations.cat[1], count, kOxideField, 3);
  at = put(at, "\n\n         x(ab) in plag: ");
  at = writeFixed(at, sample.xab, kPlagioclaseField, 2);
  *at++ = '\n';
  // A measured plagioclase shows what the thermometers took from it.
  if (sample.xan) {
    at = put(at, "         x(an) in plag: ");
    at = writeFixed(at, *sample.xan, kPlagioclaseField, 2);
    if (sample.xOr && !std::isnan(*sample.xOr)) {
      at = put(at, "   x(or): ");
      at = writeFixed(at, *sample.xOr, kPlagioclaseField, 2);
    }
    *at++ = '\n';
  }

  if (!result.warnings.empty()) {
    at = put(at, "warnings:   ");
    at = put(at, result.warnings);
    *at++ = '\n';
  }
  at = put(at, "\n   P        ");
  at = writeTemperatures(at, kReportPressuresKbar.data(),
                         static_cast<int>(kReportPressuresKbar.size()),
                         kTemperatureField);
  at = put(at, "   kbar\n");
  at = writeTemperatureRow(at, "   T (ed-tr)", result.tEdTr,
                           result.suppressEdTr);
  at = writeTemperatureRow(at, "   T (ed-ri)", result.tEdRi,
                           result.suppressEdRi);
  // An analysis with its own pressure: both thermometers there.
  if (evaluation.atSamplePressure) {
    const TemperaturePair& there = *evaluation.atSamplePressure;
    at = put(at, "   T at ");
    at = writeFixed(at, *sample.pressure, kPressureField, 2);
    at = put(at, " kbar:  ed-tr");
    at = writeSuppressible(at, there[indexOf(Thermometer::kEdTr)],
                           result.suppressEdTr);
    at = put(at, "  ed-ri");
    at = writeSuppressible(at, there[indexOf(Thermometer::kEdRi)],
                           result.suppressEdRi);
    at = put(at, "   degC\n");
  }
  return at;
}

void writeSampleReport(std::string& out, const OxideTable& table,
                       const SampleRecord& sample, const Evaluation& evaluation,
                       int count) {
  const std::size_t start = out.size();
  out.resize(start + sampleBlockBound(sample, evaluation, count));
  char* const end =
      writeSampleBlock(out.data() + start, table, sample, evaluation, count);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void writeReportBlock(OutputFile& output, const OxideTable& table,
                      const SampleRecord& sample,
                      const Evaluation& evaluation) {
  char* at =
      output.reserve(1 + sampleBlockBound(sample, evaluation, kOxideCount));
  *at++ = '\n';
  output.commit(writeSampleBlock(at, table, sample, evaluation, kOxideCount));
}

}  // namespace thermometry
