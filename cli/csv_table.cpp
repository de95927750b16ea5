// Rows of the CSV table.
#include "csv_table.h"

#include <charconv>
#include <utility>

#include "shortest_double.h"

namespace {

using namespace thermometry;

constexpr const char* kOxideColumns[] = {
    "SiO2_wt_pct",  "TiO2_wt_pct", "Al2O3_wt_pct", "Cr2O3_wt_pct",
    "Fe2O3_wt_pct", "FeO_wt_pct",  "MnO_wt_pct",   "MgO_wt_pct",
    "CaO_wt_pct",   "Na2O_wt_pct", "K2O_wt_pct"};
constexpr const char* kCationColumns[] = {
    "Si_apfu", "Ti_apfu", "Al_apfu", "Cr_apfu", "Fe3_apfu", "Fe2_apfu",
    "Mn_apfu", "Mg_apfu", "Ca_apfu", "Na_apfu", "K_apfu"};
constexpr int kReportPressures[] = {0, 5, 10, 15};

// Fields of one row, separated by commas, written straight into memory that
// the caller has made large enough (see rowBound).
class Row {
 public:
  explicit Row(char* at) : start_(at), at_(at) {}

  void field(std::string_view text) {
    separate();
    copy(text);
  }
  void number(double value) {
    separate();
    at_ += writeShortest(at_, value);
  }
  void flag(bool set) { field(set ? "1" : "0"); }
  // A text field, quoted when it holds a comma, a quote or a line end; the
  // bytes themselves pass unchanged, whatever their encoding.
  void text(std::string_view text) {
    bool plain = true;
    for (const char c : text) {
      plain &= c != ',' && c != '"' && c != '\r' && c != '\n';
    }
    if (plain) return field(text);
    separate();
    *at_++ = '"';
    for (const char c : text) {
      if (c == '"') *at_++ = '"';
      *at_++ = c;
    }
    *at_++ = '"';
  }
  void end() { copy("\r\n"); }
  std::size_t length() const { return static_cast<std::size_t>(at_ - start_); }

 private:
  void separate() {
    if (!first_) *at_++ = ',';
    first_ = false;
  }
  void copy(std::string_view text) {
    for (const char c : text) *at_++ = c;
  }
  char* start_;
  char* at_;
  bool first_ = true;
};

// Most bytes a row can take: every number at its longest, every text field
// quoted with all its quotes doubled.
std::size_t rowBound(const TableOptions& options, std::size_t textBytes) {
  const std::size_t fields = 64 + 2 * options.pressures.size();
  return fields * (kMaxShortestLength + 1) + 2 * textBytes + 512;
}

std::string pressureLabel(double pressure) {
  std::string label;
  appendShortest(label, pressure);
  return label;
}

// "   XNaA<0.02   Si<6.0" becomes "XNaA<0.02;Si<6.0".
std::string_view warningList(std::string_view warnings) {
  // Reused: no allocation per row; per thread, as rows may be written on
  // the table's own thread.
  thread_local std::string list;
  list.clear();
  std::size_t start = 0;
  while (start < warnings.size()) {
    start = warnings.find_first_not_of(' ', start);
    if (start == std::string_view::npos) break;
    const std::size_t end =
        std::min(warnings.find(' ', start), warnings.size());
    if (!list.empty()) list.push_back(';');
    list.append(warnings.substr(start, end - start));
    start = end;
  }
  return list;
}

void appendSolutionHeader(Row& row, const char* thermometer) {
  const std::string name(thermometer);
  row.field("P_" + name + "_AS95_kbar");
  row.field("T_" + name + "_AS95_C");
  row.field("PT_" + name + "_AS95_flags");
}

void appendSolution(Row& row, const PressureTemperature& solution) {
  if (solution.found) {
    row.number(solution.pressure);
    row.number(solution.temperature);
  } else {
    row.field("");
    row.field("");
  }
  std::string flags;
  const auto flag = [&flags](bool set, const char* text) {
    if (!set) return;
    if (!flags.empty()) flags.push_back(';');
    flags.append(text);
  };
  flag(solution.suppressed, "thermometer suppressed");
  flag(!solution.found, "no solution");
  flag(solution.found && solution.outsideTemperatureRange,
       "outside 675-760 degC");
  flag(solution.found && solution.outsidePressureRange, "outside 0-15 kbar");
  row.text(flags);
}

}  // namespace

CsvTable::CsvTable(OutputFile file, TableOptions options, bool background)
    : file_(std::move(file)),
      identity_(file_.identity()),
      options_(std::move(options)) {
  row_.reserve(4096);
  if (background) {
    for (Batch* batch : {&filling_, &handed_, &working_}) {
      batch->resize(kBatchSize);
    }
    worker_ = std::thread([this] { work(); });
  }
}

void CsvTable::appendHeader(std::string& out, const TableOptions& options) {
  const std::size_t start = out.size();
  out.resize(start + rowBound(options, 64 * options.pressures.size()));
  Row row(out.data() + start);
  row.field("sample");
  for (const char* column : kOxideColumns) row.field(column);
  row.field("Xab");
  for (const char* column : kCationColumns) row.field(column);
  row.field("cation_sum");
  row.field("ferric_factor");
  for (const char* column : {"cm", "XSiT1", "XAlT1", "XAlM2", "XKA", "XVacA",
                             "XNaA", "XNaM4", "XCaM4"}) {
    row.field(column);
  }
  for (const char* column : {"K_edtr", "RlnK_edtr_kJ_per_mol_K", "K_edri",
                             "RlnK_edri_kJ_per_mol_K"}) {
    row.field(column);
  }
  for (const char* thermometer : {"edtr", "edri"}) {
    for (const int pressure : kReportPressures) {
      row.field("T_" + std::string(thermometer) + "_" +
                std::to_string(pressure) + "kbar_C");
    }
  }
  row.field("edtr_suppressed");
  row.field("edri_suppressed");
  row.field("warnings");
  for (const char* thermometer : {"edtr", "edri"}) {
    for (const double pressure : options.pressures) {
      row.field("T_" + std::string(thermometer) + "_" +
                pressureLabel(pressure) + "kbar_C");
    }
  }
  if (options.solvePressureTemperature) {
    appendSolutionHeader(row, "edtr");
    appendSolutionHeader(row, "edri");
  }
  row.end();
  out.resize(start + row.length());
}

std::size_t CsvTable::writeRow(std::string& out, std::size_t start,
                               const TableOptions& options,
                               const SampleRecord& sample,
                               const CationSet& cations,
                               const ThermometerResult& result) {
  const SiteFractions& s = result.sites;

  // Grown, never shrunk here: resizing within the size fills nothing.
  const std::size_t room =
      rowBound(options, sample.name.size() + result.warnings.size());
  if (out.size() < start + room) out.resize(start + room);
  Row row(out.data() + start);
  row.text(sample.name);
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    row.number(sample.wt[slot]);
  }
  row.number(sample.xab);
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    row.number(cations.cat[slot]);
  }
  row.number(cations.total);
  if (cations.ferricEstimated) {
    row.number(cations.ferricFactor);
  } else {
    row.field("");
  }
  for (const double value : {s.cm, s.xSiT1, s.xAlT1, s.xAlM2, s.xKA, s.xVacA,
                             s.xNaA, s.xNaM4, s.xCaM4}) {
    row.number(value);
  }
  for (const double value :
       {result.kEdTr, result.rlnkEdTr, result.kEdRi, result.rlnkEdRi}) {
    row.number(value);
  }
  for (int column = 1; column <= 4; ++column) row.number(result.tEdTr[column]);
  for (int column = 1; column <= 4; ++column) row.number(result.tEdRi[column]);
  row.flag(result.suppressEdTr);
  row.flag(result.suppressEdRi);
  row.text(warningList(result.warnings));
  for (const double pressure : options.pressures) {
    row.number(temperatureEdTr(result, pressure));
  }
  for (const double pressure : options.pressures) {
    row.number(temperatureEdRi(result, pressure));
  }
  if (options.solvePressureTemperature) {
    appendSolution(row, solveEdTrPressureTemperature(cations, result));
    appendSolution(row, solveEdRiPressureTemperature(cations, result));
  }
  row.end();
  return start + row.length();
}

CsvTable::~CsvTable() { stopWorker(); }

bool CsvTable::failed() const {
  std::lock_guard lock(mutex_);
  return !error_.empty();
}

std::string CsvTable::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void CsvTable::write(std::string_view text) {
  if (failed()) return;
  try {
    file_.write(text);
  } catch (const InOutError& failure) {
    file_.closeQuietly();
    std::lock_guard lock(mutex_);
    error_ = failure.what();
  }
}

void CsvTable::writeHeader() {
  row_.clear();
  appendHeader(row_, options_);
  write(row_);
}

void CsvTable::appendRow(std::string& out, const TableOptions& options,
                         const BatchRun& run) {
  out.resize(
      writeRow(out, out.size(), options, run.sample, run.cations, run.result));
}

void CsvTable::writeRows(const Batch& batch, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Sample& s = batch[i];
    const std::size_t length =
        writeRow(row_, 0, options_, s.sample, s.cations, s.result);
    write(std::string_view(row_.data(), length));
  }
}

void CsvTable::sampleWritten(const BatchRun& run) {
  if (!worker_.joinable()) {
    const std::size_t length =
        writeRow(row_, 0, options_, run.sample, run.cations, run.result);
    return write(std::string_view(row_.data(), length));
  }
  // Copy assignment into prepared records: no allocation per sample.
  Sample& copy = filling_[fillingCount_++];
  copy.sample = run.sample;
  copy.cations = run.cations;
  copy.result = run.result;
  if (fillingCount_ == kBatchSize) handOver();
}

// Gives the filled batch to the writing thread once it has taken the last.
void CsvTable::handOver() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handedCount_ == 0; });
  std::swap(filling_, handed_);
  handedCount_ = std::exchange(fillingCount_, 0);
  changed_.notify_all();
}

void CsvTable::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return handedCount_ > 0 || stopping_; });
    if (handedCount_ == 0) return;  // stopping, nothing left
    std::swap(handed_, working_);
    const std::size_t count = std::exchange(handedCount_, 0);
    busy_ = true;
    changed_.notify_all();
    lock.unlock();
    writeRows(working_, count);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void CsvTable::finishInput() {
  if (worker_.joinable()) {
    if (fillingCount_ > 0) handOver();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return handedCount_ == 0 && !busy_; });
  }
  // The writing thread is idle now: the rows go to the device, and a full
  // disk shows with the input that filled it.
  if (failed()) return;
  try {
    file_.flush();
  } catch (const InOutError& failure) {
    file_.closeQuietly();
    std::lock_guard lock(mutex_);
    error_ = failure.what();
  }
}

void CsvTable::stopWorker() {
  if (!worker_.joinable()) return;
  if (fillingCount_ > 0) handOver();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void CsvTable::close() {
  stopWorker();
  if (failed()) return;
  try {
    file_.close();
  } catch (const InOutError& failure) {
    std::lock_guard lock(mutex_);
    error_ = failure.what();
  }
}
