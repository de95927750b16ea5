// The Monte Carlo of a batch of samples on a pool of worker threads, in two
// phases: the draws, cut into chunks that any thread may take, each writing
// its values into their fixed places; then the statistics of each quantity,
// read in draw order. Where a value lands, and the order in which the
// statistics read it, depend only on the sample and the draw, never on the
// thread: the results are the same bits for any number of threads.
#include "uncertainty/monte_carlo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "base/sample_record.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo_draw.h"

namespace thermometry {

namespace {

// Draws per task: enough to make a task worth taking, few enough that one
// sample's draws spread over every thread.
constexpr std::uint32_t kDrawsPerChunk = 64;
// Samples per batch at most, whatever the memory budget allows.
constexpr std::size_t kMaxBatch = 1024;

}  // namespace

std::vector<double> monteCarloPressures(const MonteCarloSettings& settings) {
  std::vector<double> pressures(kReportPressuresKbar.begin(),
                                kReportPressuresKbar.end());
  pressures.insert(pressures.end(), settings.evaluation.extraPressures.begin(),
                   settings.evaluation.extraPressures.end());
  return pressures;
}

struct MonteCarlo::Pool {
  enum class Phase { kDraws, kStatistics };

  explicit Pool(MonteCarloSettings chosen);
  ~Pool();

  // Where the draws of quantity q of batch sample s begin.
  double* values(std::size_t s, std::size_t q) {
    return buffer.data() + (s * quantityCount + q) * settings.draws;
  }
  std::uint32_t* counts(std::size_t s, std::size_t chunk) {
    return tallies.data() + (s * chunkCount + chunk) * talliesPerChunk;
  }
  // Quantities of a draw: the temperatures (thermometer-major), then P and
  // T of each barometer x thermometer.
  std::size_t temperatureQuantity(std::size_t t, std::size_t k) const {
    return t * pressureCount + k;
  }
  std::size_t solutionQuantity(std::size_t b, std::size_t t) const {
    return 2 * pressureCount + 2 * (2 * b + t);
  }
  // Tallies of a chunk: draws suppressed per thermometer, then draws
  // without a solution per barometer x thermometer.
  static std::size_t noSolutionTally(std::size_t b, std::size_t t) {
    return 2 + 2 * b + t;
  }

  void evaluateBatch(std::span<const SampleRecord> batch,
                     std::uint64_t firstIndex,
                     std::span<MonteCarloResult> batchResults);
  void runPhase(Phase phase, std::size_t tasks);
  void work(unsigned thread);
  void workerLoop(unsigned thread);
  void drawTask(unsigned thread, std::size_t task);
  void statisticsTask(std::size_t task);
  void temperatureStatistics(std::size_t s, std::size_t t, std::size_t k);
  void solutionStatistics(std::size_t s, std::size_t b, std::size_t t);

  MonteCarloSettings settings;
  std::size_t pressureCount = 0;  // per thermometer
  std::size_t barometerCount = 0;
  std::size_t quantityCount = 0;
  std::size_t chunkCount = 0;  // per sample
  std::size_t talliesPerChunk = 0;
  std::size_t statisticsTasksPerSample = 0;
  std::size_t capacity = 1;
  unsigned threadCount = 1;

  std::vector<std::unique_ptr<DrawEvaluator>> evaluators;  // per thread
  std::vector<double> buffer;
  std::vector<std::uint32_t> tallies;

  // The batch being evaluated.
  std::span<const SampleRecord> samples;
  std::uint64_t firstIndex = 0;
  std::span<MonteCarloResult> results;
  Phase phase = Phase::kDraws;
  std::size_t taskCount = 0;
  std::atomic<std::size_t> nextTask{0};

  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finished;
  std::uint64_t generation = 0;
  unsigned busy = 0;
  bool stopping = false;
};

MonteCarlo::Pool::Pool(MonteCarloSettings chosen)
    : settings(std::move(chosen)) {
  if (settings.draws < 1) {
    throw InOutError("the Monte Carlo needs at least one draw");
  }
  for (const Barometer* barometer : settings.evaluation.barometers) {
    if (barometer == nullptr) {
      throw InOutError("the Monte Carlo was given no barometer");
    }
  }
  pressureCount = monteCarloPressures(settings).size() +
                  (settings.atSamplePressure ? 1 : 0);
  barometerCount = settings.evaluation.barometers.size();
  quantityCount = 2 * pressureCount + 4 * barometerCount;
  chunkCount = (settings.draws + kDrawsPerChunk - 1) / kDrawsPerChunk;
  talliesPerChunk = 2 + 2 * barometerCount;
  statisticsTasksPerSample = 2 * pressureCount + 2 * barometerCount;
  const std::size_t bytesPerSample =
      quantityCount * settings.draws * sizeof(double) +
      chunkCount * talliesPerChunk * sizeof(std::uint32_t);
  capacity = std::clamp<std::size_t>(settings.memoryBudget / bytesPerSample, 1,
                                     kMaxBatch);

  threadCount = settings.threads != 0 ? settings.threads
                                      : std::thread::hardware_concurrency();
  threadCount = std::max(threadCount, 1u);
  for (unsigned thread = 0; thread < threadCount; ++thread) {
    evaluators.push_back(std::make_unique<DrawEvaluator>(settings));
  }
  for (unsigned thread = 1; thread < threadCount; ++thread) {
    workers.emplace_back([this, thread] { workerLoop(thread); });
  }
}

MonteCarlo::Pool::~Pool() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void MonteCarlo::Pool::workerLoop(unsigned thread) {
  std::uint64_t seen = 0;
  while (true) {
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stopping || generation != seen; });
      if (stopping) return;
      seen = generation;
    }
    work(thread);
    {
      const std::lock_guard lock(mutex);
      if (--busy == 0) finished.notify_one();
    }
  }
}

void MonteCarlo::Pool::runPhase(Phase next, std::size_t tasks) {
  {
    const std::lock_guard lock(mutex);
    phase = next;
    taskCount = tasks;
    nextTask.store(0, std::memory_order_relaxed);
    busy = static_cast<unsigned>(workers.size());
    ++generation;
  }
  wake.notify_all();
  work(0);
  std::unique_lock lock(mutex);
  finished.wait(lock, [&] { return busy == 0; });
}

void MonteCarlo::Pool::work(unsigned thread) {
  while (true) {
    const std::size_t task = nextTask.fetch_add(1, std::memory_order_relaxed);
    if (task >= taskCount) return;
    if (phase == Phase::kDraws) {
      drawTask(thread, task);
    } else {
      statisticsTask(task);
    }
  }
}

void MonteCarlo::Pool::drawTask(unsigned thread, std::size_t task) {
  const std::size_t s = task / chunkCount;
  const std::size_t chunk = task % chunkCount;
  const std::uint32_t first =
      static_cast<std::uint32_t>(chunk) * kDrawsPerChunk;
  const std::uint32_t last = std::min(settings.draws, first + kDrawsPerChunk);
  DrawEvaluator& evaluator = *evaluators[thread];
  evaluator.setSample(samples[s], firstIndex + s);
  std::uint32_t* tally = counts(s, chunk);
  std::fill(tally, tally + talliesPerChunk, 0u);
  for (std::uint32_t draw = first; draw < last; ++draw) {
    evaluator.evaluate(draw);
    for (const Thermometer thermometer : kThermometers) {
      const std::size_t t = static_cast<std::size_t>(thermometer);
      if (evaluator.suppressed(thermometer)) ++tally[t];
      for (std::size_t k = 0; k < pressureCount; ++k) {
        values(s, temperatureQuantity(t, k))[draw] =
            evaluator.temperature(thermometer, k);
      }
      for (std::size_t b = 0; b < barometerCount; ++b) {
        const PressureTemperature& solution =
            evaluator.solution(thermometer, b);
        const bool valid = solution.found && !solution.suppressed;
        if (!solution.found && !solution.suppressed) {
          ++tally[noSolutionTally(b, t)];
        }
        const std::size_t q = solutionQuantity(b, t);
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        values(s, q)[draw] = valid ? solution.pressure : kNaN;
        values(s, q + 1)[draw] = valid ? solution.temperature : kNaN;
      }
    }
  }
}

void MonteCarlo::Pool::statisticsTask(std::size_t task) {
  const std::size_t s = task / statisticsTasksPerSample;
  const std::size_t r = task % statisticsTasksPerSample;
  if (r < 2 * pressureCount) {
    temperatureStatistics(s, r / pressureCount, r % pressureCount);
  } else {
    const std::size_t j = r - 2 * pressureCount;
    solutionStatistics(s, j / 2, j % 2);
  }
}

void MonteCarlo::Pool::temperatureStatistics(std::size_t s, std::size_t t,
                                             std::size_t k) {
  ThermometerSummary& summary = results[s].thermometers[t];
  const std::span<double> draws(values(s, temperatureQuantity(t, k)),
                                settings.draws);
  summary.atPressure[k] = summarise(draws.first(keepNumbers(draws)));
  if (k != 0) return;
  // One task per thermometer adds up its suppressed draws.
  std::uint64_t suppressed = 0;
  for (std::size_t chunk = 0; chunk < chunkCount; ++chunk) {
    suppressed += counts(s, chunk)[t];
  }
  summary.suppressedFraction = static_cast<double>(suppressed) / settings.draws;
}

void MonteCarlo::Pool::solutionStatistics(std::size_t s, std::size_t b,
                                          std::size_t t) {
  SolutionSummary& summary = results[s].thermometers[t].withBarometer[b];
  const std::size_t q = solutionQuantity(b, t);
  double* pressure = values(s, q);
  double* temperature = values(s, q + 1);
  // P and T are valid in the same draws; keep both, in draw order.
  std::size_t n = 0;
  for (std::uint32_t draw = 0; draw < settings.draws; ++draw) {
    if (std::isnan(pressure[draw])) continue;
    pressure[n] = pressure[draw];
    temperature[n] = temperature[draw];
    ++n;
  }
  summary.correlation = correlation({pressure, n}, {temperature, n});
  summary.pressure = summarise({pressure, n});
  summary.temperature = summarise({temperature, n});
  std::uint64_t noSolution = 0;
  for (std::size_t chunk = 0; chunk < chunkCount; ++chunk) {
    noSolution += counts(s, chunk)[noSolutionTally(b, t)];
  }
  summary.noSolutionFraction = static_cast<double>(noSolution) / settings.draws;
}

void MonteCarlo::Pool::evaluateBatch(std::span<const SampleRecord> batch,
                                     std::uint64_t first,
                                     std::span<MonteCarloResult> batchResults) {
  samples = batch;
  firstIndex = first;
  results = batchResults;
  const std::size_t needed = batch.size() * quantityCount * settings.draws;
  if (buffer.size() < needed) buffer.resize(needed);
  const std::size_t neededTallies = batch.size() * chunkCount * talliesPerChunk;
  if (tallies.size() < neededTallies) tallies.resize(neededTallies);
  for (MonteCarloResult& result : results.first(batch.size())) {
    result.draws = settings.draws;
    for (ThermometerSummary& summary : result.thermometers) {
      summary.atPressure.resize(pressureCount);
      summary.withBarometer.resize(barometerCount);
    }
  }
  runPhase(Phase::kDraws, batch.size() * chunkCount);
  runPhase(Phase::kStatistics, batch.size() * statisticsTasksPerSample);
}

MonteCarlo::MonteCarlo(MonteCarloSettings settings)
    : pool_(std::make_unique<Pool>(std::move(settings))) {}

MonteCarlo::~MonteCarlo() = default;

const MonteCarloSettings& MonteCarlo::settings() const {
  return pool_->settings;
}

std::size_t MonteCarlo::batchCapacity() const { return pool_->capacity; }

unsigned MonteCarlo::threads() const { return pool_->threadCount; }

void MonteCarlo::evaluate(std::span<const SampleRecord> samples,
                          std::uint64_t firstIndex,
                          std::span<MonteCarloResult> results) {
  if (results.size() < samples.size()) {
    throw InOutError("the Monte Carlo was given fewer results than samples");
  }
  // A longer list goes in batches of the capacity.
  for (std::size_t first = 0; first < samples.size();
       first += pool_->capacity) {
    const std::size_t count = std::min(pool_->capacity, samples.size() - first);
    pool_->evaluateBatch(samples.subspan(first, count), firstIndex + first,
                         results.subspan(first, count));
  }
}

void MonteCarlo::evaluate(const SampleRecord& sample, std::uint64_t index,
                          MonteCarloResult& result) {
  evaluate({&sample, 1}, index, {&result, 1});
}

}  // namespace thermometry
