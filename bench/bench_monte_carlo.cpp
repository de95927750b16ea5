// bench_monte_carlo: speed and memory of the Monte Carlo uncertainty. It
// makes realistic synthetic hornblende analyses (sample_generator.h), reads
// them with the engine's reader and times N draws of each through the whole
// chain (formula, ferric-iron estimate, limits, both thermometers, the
// solve with each barometer), in batches as a table run would and one
// sample at a time; it prints the best of a few runs, evaluations per
// second and the peak resident memory.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "bench/sample_generator.h"
#include "files/byte_files.h"
#include "readers/common/number_syntax.h"
#include "readers/text/text_reader.h"
#include "science/barometers.h"
#include "uncertainty/monte_carlo.h"

namespace {

using namespace thermometry;

constexpr std::string_view kUsage =
    "Usage: bench_monte_carlo [OPTIONS]\n"
    "Times the Monte Carlo uncertainty on synthetic analyses and prints\n"
    "the best wall time of a few runs, evaluations per second and the peak\n"
    "resident memory.\n"
    "\n"
    "Options:\n"
    "  --samples N      analyses (default 1000)\n"
    "  --draws N        draws per analysis (default 1000)\n"
    "  --barometers L   barometer codes, comma-separated (default S92,AS95)\n"
    "  --threads N      worker threads, 0 for one per hardware thread\n"
    "                   (default 0)\n"
    "  --runs K         timed runs; the fastest is shown (default 3)\n"
    "  --seed N         seed of the synthetic analyses (default 1)\n"
    "  --no-calibration without the calibrations' own errors\n"
    "  -h, --help       show this help and exit\n";

struct Options {
  std::uint64_t samples = 1000;
  std::uint32_t draws = 1000;
  std::string barometers = "S92,AS95";
  unsigned threads = 0;
  unsigned runs = 3;
  std::uint64_t seed = 1;
  bool calibration = true;
};

template <typename T>
bool parseNumber(std::string_view text, T& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool parseArguments(int argc, char** argv, Options& options, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&](auto& target) {
      if (i + 1 >= argc || !parseNumber(argv[i + 1], target)) return false;
      ++i;
      return true;
    };
    bool ok = true;
    if (argument == "-h" || argument == "--help") {
      std::fputs(kUsage.data(), stdout);
      exitCode = 0;
      return false;
    } else if (argument == "--samples") {
      ok = value(options.samples) && options.samples > 0;
    } else if (argument == "--draws") {
      ok = value(options.draws) && options.draws > 0;
    } else if (argument == "--threads") {
      ok = value(options.threads);
    } else if (argument == "--runs") {
      ok = value(options.runs) && options.runs > 0;
    } else if (argument == "--seed") {
      ok = value(options.seed);
    } else if (argument == "--barometers" && i + 1 < argc) {
      options.barometers = argv[++i];
    } else if (argument == "--no-calibration") {
      options.calibration = false;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "bench_monte_carlo: bad argument '%s'\n%s", argv[i],
                   kUsage.data());
      exitCode = 2;
      return false;
    }
  }
  return true;
}

// The synthetic analyses as the engine's reader makes them.
std::vector<SampleRecord> makeSamples(const Options& options) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  bool ok = memory != nullptr;
  tavrix::bench::GeneratorOptions generator;
  generator.seed = options.seed;
  if (ok) tavrix::bench::writeSamples(memory, options.samples, generator, ok);
  if (memory != nullptr) std::fclose(memory);
  std::string text(bytes != nullptr ? bytes : "", size);
  std::free(bytes);
  if (!ok) throw InOutError("cannot make the synthetic analyses");

  OxideTable table;
  initOxideTable(table);
  InputFile input = inputFromBytes(text);
  const ColumnMap columns = readColumnMap(input, table);
  std::vector<SampleRecord> samples;
  SampleRecord sample;
  while (!readSample(input, columns, sample)) {
    samples.push_back(sample);
  }
  return samples;
}

std::vector<const Barometer*> chosenBarometers(std::string_view list) {
  std::vector<const Barometer*> chosen;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const Barometer* barometer = findBarometer(list.substr(0, comma));
    if (barometer == nullptr) {
      throw InOutError("unknown barometer '" +
                       std::string(list.substr(0, comma)) + "'");
    }
    chosen.push_back(barometer);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return chosen;
}

// Wall and processor time of one timed run [s].
struct Timing {
  double wall = 0;
  double cpu = 0;
};

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Stopwatch {
 public:
  Timing elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                          wallStart_)
                .count(),
            cpuSeconds() - cpuStart_};
  }

 private:
  std::chrono::steady_clock::time_point wallStart_ =
      std::chrono::steady_clock::now();
  double cpuStart_ = cpuSeconds();
};

// Every sample, in batches of the engine's capacity.
Timing timeBatches(MonteCarlo& monteCarlo,
                   const std::vector<SampleRecord>& samples,
                   std::vector<MonteCarloResult>& results) {
  const Stopwatch stopwatch;
  const std::size_t capacity = monteCarlo.batchCapacity();
  for (std::size_t first = 0; first < samples.size(); first += capacity) {
    const std::size_t count = std::min(capacity, samples.size() - first);
    monteCarlo.evaluate(std::span(samples).subspan(first, count), first,
                        std::span(results).subspan(first, count));
  }
  return stopwatch.elapsed();
}

// Every sample by itself, as a run that writes each row at once would.
Timing timeOneByOne(MonteCarlo& monteCarlo,
                    const std::vector<SampleRecord>& samples,
                    std::vector<MonteCarloResult>& results) {
  const Stopwatch stopwatch;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    monteCarlo.evaluate(samples[i], i, results[i]);
  }
  return stopwatch.elapsed();
}

long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int exitCode = 0;
  if (!parseArguments(argc, argv, options, exitCode)) return exitCode;
  try {
    const std::vector<SampleRecord> samples = makeSamples(options);
    MonteCarloSettings settings;
    settings.draws = options.draws;
    settings.calibrationErrors = options.calibration;
    settings.evaluation.barometers = chosenBarometers(options.barometers);
    settings.threads = options.threads;
    MonteCarlo monteCarlo(settings);
    std::vector<MonteCarloResult> results(samples.size());

    const double evaluations =
        static_cast<double>(samples.size()) * options.draws;
    std::printf(
        "Monte Carlo: %zu analyses x %u draws, %zu barometer(s), %s, "
        "%u thread(s), batches of %zu\n",
        samples.size(), options.draws, settings.evaluation.barometers.size(),
        options.calibration ? "analytical and calibration errors"
                            : "analytical errors",
        monteCarlo.threads(), monteCarlo.batchCapacity());
    // The fastest run; processor time shows what other programs took
    // from a shared machine.
    const auto report = [&](const char* what, auto timed) {
      Timing best{1e300, 0};
      for (unsigned run = 0; run < options.runs; ++run) {
        const Timing timing = timed(monteCarlo, samples, results);
        if (timing.wall < best.wall) best = timing;
      }
      std::printf("  %-12s %8.3f s  %12.0f evaluations/s  (cpu %.3f s)\n", what,
                  best.wall, evaluations / best.wall, best.cpu);
    };
    report("batches", timeBatches);
    report("one by one", timeOneByOne);
    std::printf("  peak RSS     %8.1f MiB\n", peakRssKiB() / 1024.0);
    // A figure to see that the work was done.
    const DrawSummary& t = results.front().of(Thermometer::kEdRi).atPressure[1];
    std::printf("  first analysis: ed-ri at 5 kbar %.1f +- %.1f degC (n %u)\n",
                t.mean, t.sd, t.count);
  } catch (const InOutError& error) {
    std::fprintf(stderr, "bench_monte_carlo: %s\n", error.what());
    return 1;
  }
  return 0;
}
