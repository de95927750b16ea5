// The fixed-layout block of one evaluated sample in the report file.
#include "thermometry.h"

namespace thermometry {

namespace {

constexpr int kOxideField = 6;
constexpr int kTemperatureField = 6;

void writeTemperatureRow(OutputFile& out, std::string& line,
                         std::string_view label,
                         const std::array<double, 5>& temperatures,
                         bool suppressed) {
  line.assign(label);
  for (int column = 1; column <= 4; ++column) {
    if (suppressed) {
      line.append("     *");
    } else {
      appendTemperature(line, temperatures[column], kTemperatureField);
    }
  }
  line.append("   degC");
  out.writeLine(line);
}

}  // namespace

void writeSampleReport(OutputFile& out, const OxideTable& table,
                       const SampleRecord& sample, const CationSet& cations,
                       const ThermometerResult& result, int count) {
  // One scratch line for the whole run: no allocation per sample.
  static std::string line;

  out.write("\n\n\n");
  out.writeLine(sample.name);
  out.write("\n");

  line.assign("oxide   ");
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    line.push_back(' ');
    line.append(table.displayName[slot]);
  }
  out.writeLine(line);

  line.assign("wt %    ");
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    appendFixed(line, sample.wt[slot], kOxideField, 2);
  }
  out.writeLine(line);

  line.assign("cats    ");
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    appendFixed(line, cations.cat[slot], kOxideField, 3);
  }
  out.writeLine(line);
  out.write("\n");

  line.assign("         x(ab) in plag: ");
  appendFixed(line, sample.xab, 4, 2);
  out.writeLine(line);

  if (!result.warnings.empty()) {
    out.write("warnings:   ");
    out.writeLine(result.warnings);
  }
  out.write("\n");

  out.writeLine("   P             0     5    10    15   kbar");
  writeTemperatureRow(out, line, "   T (ed-tr)", result.tEdTr,
                      result.suppressEdTr);
  writeTemperatureRow(out, line, "   T (ed-ri)", result.tEdRi,
                      result.suppressEdRi);
}

}  // namespace thermometry
