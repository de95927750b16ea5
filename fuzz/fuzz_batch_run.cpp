// Fuzz target: a whole batch run from bytes in memory to a report in memory.
// Whatever the input, the run either finishes or fails with "Invalid input"
// and nothing else; the report is well formed line by line, holds one block
// per sample that was read in full, and agrees with the plain second reader
// on the names and values it prints.
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "files/byte_files.h"
#include "fuzz/fuzz_support.h"
#include "outputs/format_fixed.h"
#include "outputs/report_block.h"
#include "readers/text/text_source.h"
#include "run/run_batch.h"
#include "science/thermometers.h"

namespace {

using fuzz_support::fail;
using fuzz_support::require;
using fuzz_support::sameDouble;
using namespace thermometry;

constexpr std::string_view kOxideRow =
    "oxide     SiO2  TiO2 Al2O3 Cr2O3 Fe2O3   FeO   MnO   MgO   CaO  Na2O"
    "   K2O";
constexpr std::string_view kPressureRow =
    "   P             0     5    10    15   kbar";
constexpr std::string_view kXabLabel = "         x(ab) in plag: ";
constexpr std::string_view kWarningsLabel = "warnings:   ";
// In the order the thermometers test them; each at most once.
constexpr std::string_view kWarningTexts[] = {"   XNaA<0.02", "   XNaM4<0.03",
                                              "   Si<6.0",    "   Si>7.7",
                                              "   xAn>0.9",   "   xAn<0.1"};

// What the run held when it had written a sample's block.
struct WrittenSample {
  std::string name;
  std::array<double, kOxideCount + 1> wt{};  // as the formula rewrote them
  std::array<double, kOxideCount + 1> cat{};
  double xab = 0.0;
  std::string warnings;
  bool suppressEdTr = false;
  bool suppressEdRi = false;
  std::array<double, 5> tEdTr{};
  std::array<double, 5> tEdRi{};
};

class Recorder final : public SampleObserver {
 public:
  void sampleEvaluated(const EvaluatedSample& evaluated) override {
    const Evaluation& evaluation = evaluated.evaluation;
    const ThermometerResult& result = evaluation.thermometers;
    WrittenSample& written = samples.emplace_back();
    written.name = evaluated.sample.name;
    written.wt = evaluation.formula.wt;
    written.cat = evaluation.formula.cations.cat;
    written.xab = evaluated.sample.xab;
    written.warnings = result.warnings;
    written.suppressEdTr = result.suppressEdTr;
    written.suppressEdRi = result.suppressEdRi;
    written.tEdTr = result.tEdTr;
    written.tEdRi = result.tEdRi;
  }
  std::vector<WrittenSample> samples;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One fixed-point field as the report writes it: blanks up to `width`, then
// "-"? digits "." and exactly `decimals` digits, or Nan, +Inf, -Inf. A text
// longer than the width has no blank before it and touches its neighbour,
// which the fixed count of decimals still tells apart. Returns the text.
std::string_view takeFixedField(std::string_view& rest, std::size_t width,
                                std::size_t decimals) {
  std::size_t blanks = 0;
  while (blanks < rest.size() && rest[blanks] == ' ') ++blanks;
  rest.remove_prefix(blanks);
  std::size_t length = 0;
  for (std::string_view word : {"Nan", "+Inf", "-Inf"}) {
    if (rest.starts_with(word)) length = word.size();
  }
  if (length == 0) {
    if (length < rest.size() && rest[length] == '-') ++length;
    const std::size_t digitsStart = length;
    while (length < rest.size() && isDigit(rest[length])) ++length;
    require(length > digitsStart, "a number field without integer digits");
    require(length < rest.size() && rest[length] == '.',
            "a number field without its decimal point");
    ++length;
    for (std::size_t i = 0; i < decimals; ++i, ++length) {
      require(length < rest.size() && isDigit(rest[length]),
              "a number field with too few decimals");
    }
  }
  require(blanks == (length < width ? width - length : 0),
          "a number field not right-aligned in its width");
  const std::string_view text = rest.substr(0, length);
  rest.remove_prefix(length);
  return text;
}

void checkOxideRow(std::string_view line, std::string_view label,
                   std::size_t decimals, const double* values) {
  require(line.starts_with(label), "oxide row label");
  std::string expected(label);
  std::string_view rest = line.substr(label.size());
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    takeFixedField(rest, 6, decimals);
    appendFixed(expected, values[slot], 6, static_cast<int>(decimals));
  }
  require(rest.empty(), "more than eleven fields in an oxide row");
  require(line == expected, "oxide row differs from its values");
}

void checkTemperatureRow(std::string_view line, std::string_view label,
                         bool suppressed, const std::array<double, 5>& t) {
  require(line.starts_with(label), "temperature row label");
  require(line.ends_with("   degC"), "temperature row unit");
  std::string_view fields =
      line.substr(label.size(), line.size() - label.size() - 7);
  if (suppressed) {
    require(fields == "     *     *     *     *",
            "a suppressed row that is not four stars");
    return;
  }
  require(fields.size() >= 24, "temperature fields narrower than six");
  require(
      fields.find_first_not_of(" 0123456789-+NanIf") == std::string_view::npos,
      "a temperature field that is no number");
  std::string expected(label);
  for (int column = 1; column <= 4; ++column) {
    appendTemperature(expected, t[column], 6);
  }
  expected += "   degC";
  require(line == expected, "temperature row differs from its values");
}

void checkWarnings(std::string_view warnings) {
  require(warnings.size() <= ThermometerResult::kMaxWarningsLength,
          "warnings longer than 255 bytes");
  for (std::string_view text : kWarningTexts) {
    if (warnings.starts_with(text)) warnings.remove_prefix(text.size());
  }
  require(warnings.empty(), "an unknown or repeated warning text");
}

std::vector<std::string_view> splitLines(std::string_view report) {
  std::vector<std::string_view> lines;
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    lines.push_back(report.substr(0, end));
    report.remove_prefix(end + 1);
  }
  return lines;
}

void checkReport(std::string_view report,
                 const std::vector<WrittenSample>& written,
                 const fuzz_support::ReferenceReading& reference) {
  require(report.starts_with(kReportTitle),
          "the report does not start with the two title lines");
  require(report.back() == '\n', "the last line does not end with LF");
  require(report.find('\r') == std::string_view::npos, "a CR in the report");

  const std::vector<std::string_view> lines = splitLines(report);
  std::size_t k = 2;
  for (std::size_t block = 0; block < written.size(); ++block) {
    const WrittenSample& sample = written[block];
    const fuzz_support::ReferenceSample& expected = reference.samples[block];
    require(lines.size() >= k + 15, "a block cut short");
    for (int i = 0; i < 4; ++i) {
      require(lines[k++].empty(), "no four empty lines before a name");
    }
    require(lines[k] == sample.name, "name line differs from the sample");
    require(lines[k++] == expected.name,
            "name line differs from the plain reader's name");
    require(lines[k++].empty(), "no empty line after the name");
    require(lines[k++] == kOxideRow, "oxide names row");

    // The recalculation rewrites FeO and Fe2O3 only; every other value is
    // printed as it was read.
    for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
      if (slot == kFeO || slot == kFe2O3) continue;
      require(sameDouble(sample.wt[slot], expected.wt[slot]),
              "a weight percentage changed between reading and writing");
    }
    checkOxideRow(lines[k++], "wt %    ", 2, sample.wt.data());
    checkOxideRow(lines[k++], "cats    ", 3, sample.cat.data());
    require(lines[k++].empty(), "no empty line after the cations");

    const std::string_view xabLine = lines[k++];
    require(xabLine.starts_with(kXabLabel), "x(ab) row label");
    std::string_view xabField = xabLine.substr(kXabLabel.size());
    takeFixedField(xabField, 4, 2);
    require(xabField.empty(), "text after the X(ab) field");
    require(xabLine == std::string(kXabLabel) + formatFixed(expected.xab, 4, 2),
            "x(ab) row differs from the plain reader's X(ab)");

    if (!sample.warnings.empty()) {
      checkWarnings(sample.warnings);
      require(lines[k++] == std::string(kWarningsLabel) + sample.warnings,
              "warnings line differs from the warnings");
    }
    require(lines.size() >= k + 4, "a block cut short after X(ab)");
    require(lines[k++].empty(), "no empty line before the pressures");
    require(lines[k++] == kPressureRow, "pressure row");
    checkTemperatureRow(lines[k++], "   T (ed-tr)", sample.suppressEdTr,
                        sample.tEdTr);
    checkTemperatureRow(lines[k++], "   T (ed-ri)", sample.suppressEdRi,
                        sample.tEdRi);
  }
  require(k == lines.size(), "lines after the last block");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fuzz_support::ReferenceReading reference =
      fuzz_support::referenceRead(bytes);

  std::string report;
  Recorder recorder;
  NoteList notes;
  RunFiles files;
  files.source =
      std::make_unique<TextSampleSource>(inputFromBytes(bytes), notes);
  files.report = outputToString(report);
  RunSettings settings;
  settings.observers.push_back(&recorder);
  bool finished = false;
  try {
    runBatch(files, settings, notes);
    finished = true;
  } catch (const InOutError& error) {
    require(std::string_view(error.what()) == kInvalidInput,
            "a memory run failed with a message other than Invalid input");
    require(error.osError() == 0, "a memory run failed with an OS error");
  } catch (const std::exception& error) {
    fail(std::string("an exception other than InOutError: ") + error.what());
  } catch (...) {
    fail("an exception that is no std::exception");
  }
  require(!files.report.isOpen(), "the report left open after the run");
  require(finished == reference.endMarker,
          "run outcome differs from the plain reader's");
  require(recorder.samples.size() == reference.samples.size(),
          "blocks written differ from the samples read in full");
  require(recorder.samples.size() <= size, "more samples than input bytes");

  std::size_t rows = 0;
  for (std::size_t at = report.find("\n   T (ed-ri)"); at != std::string::npos;
       at = report.find("\n   T (ed-ri)", at + 1)) {
    ++rows;
  }
  require(rows == recorder.samples.size(),
          "T (ed-ri) rows differ from the samples read");
  checkReport(report, recorder.samples, reference);
  return 0;
}
