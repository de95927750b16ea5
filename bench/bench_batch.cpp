// bench_batch: end-to-end throughput and memory of tavrix-batch. For each
// sample count it writes one synthetic input file, runs the real executable
// on it a few times and keeps the fastest run, so the figures include
// process start-up, reading, evaluation and writing the report to disk; and
// it times `cp` of the report it wrote, as the yardstick of the disk. First
// it times start-up: runs of one sample, with and without a diagram, which
// is what a shell loop over many small files pays for each file.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/sample_generator.h"

namespace fs = std::filesystem;

namespace {

#ifdef TAVRIX_BATCH_PATH
constexpr const char* kDefaultTool = TAVRIX_BATCH_PATH;
#else
constexpr const char* kDefaultTool = "";
#endif

constexpr std::string_view kUsage =
    "Usage: bench_batch [OPTIONS] [-- TOOL_ARGS...]\n"
    "First times the start-up of tavrix-batch: the fastest of many runs\n"
    "of one sample (with TOOL_ARGS, then also drawing an SVG diagram),\n"
    "of '--version', and of 'true' (the floor the fork of this driver\n"
    "sets), each with the least CPU time and the highest peak memory.\n"
    "Then runs tavrix-batch on synthetic inputs of several sizes and prints, "
    "per\n"
    "size, the best wall time, the samples per second, the peak resident\n"
    "memory of the tool and the size of its report; then copies the report\n"
    "with cp as many times and prints the best time of that and the ratio\n"
    "of the two (\"x cp\"): writing the same bytes in the same run sets the\n"
    "floor, whatever else the machine is doing.\n"
    "\n"
    "Options:\n"
    "  --tool PATH     tavrix-batch to run (default: the one built with this\n"
    "                  program)\n"
    "  --sizes LIST    sample counts, comma-separated\n"
    "                  (default 1000,10000,100000,1000000)\n"
    "  --runs K        timed runs per size; the fastest is shown (default 3)\n"
    "  --startup-runs K  runs of each start-up case (default 50; 0 skips\n"
    "                  them)\n"
    "  --seed N        seed of the synthetic analyses (default 1)\n"
    "  --cpu K         pin the tool to CPU K\n"
    "  --tmpdir DIR    where the scratch folder is made (default $TMPDIR or\n"
    "                  /tmp)\n"
    "  --keep          keep the inputs and reports\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "TOOL_ARGS go to tavrix-batch before the input file, which is always the\n"
    "last argument; the report is written beside it unless TOOL_ARGS say\n"
    "otherwise. In TOOL_ARGS, {dir} stands for the scratch folder of the\n"
    "current size and {n} for its sample count, for example\n"
    "  bench_batch -- --csv {dir}/samples.csv\n"
    "Files that the tool writes into {dir}, and its standard output, are\n"
    "counted under \"other bytes\"; its messages go to "
    "{dir}/tool-messages.txt.\n";

struct Options {
  std::string tool = kDefaultTool;
  std::vector<std::uint64_t> sizes = {1000, 10000, 100000, 1000000};
  int runs = 3;
  int startupRuns = 50;
  std::uint64_t seed = 1;
  int cpu = -1;
  std::string tmpdir;
  bool keep = false;
  std::vector<std::string> toolArgs;
};

struct Measurement {
  std::uint64_t samples = 0;
  double seconds = 0;     // wall time of the fastest run
  double cpuSeconds = 0;  // user + system time of that run
  long peakRssKiB = 0;    // highest of all runs
  std::optional<std::uintmax_t> reportBytes;
  std::uintmax_t otherBytes = 0;
  // The fastest `cp` of the report just written, to the same folder: the
  // floor that writing those bytes sets on this machine in this run.
  std::optional<double> copySeconds;
};

struct Failure {
  std::string message;
};

int usageError(const std::string& message) {
  std::fprintf(stderr,
               "bench_batch: %s\n"
               "Try 'bench_batch --help' for more information.\n",
               message.c_str());
  return 2;
}

bool parseUnsigned(std::string_view text, std::uint64_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() &&
         end == text.data() + text.size();
}

bool parseSizes(std::string_view text, std::vector<std::uint64_t>& sizes) {
  sizes.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::uint64_t size = 0;
    if (!parseUnsigned(text.substr(0, comma), size)) return false;
    sizes.push_back(size);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return !sizes.empty();
}

std::string replaceAll(std::string text, std::string_view from,
                       std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

double toSeconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) +
         static_cast<double>(time.tv_usec) * 1e-6;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) {
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return std::string("killed by signal ") + strsignal(WTERMSIG(status));
  }
  return "status " + std::to_string(status);
}

struct RunResult {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakRssKiB = 0;
};

// Runs the tool once and waits for it. Everything the child needs is
// prepared before fork(), so the child only redirects and execs.
RunResult runOnce(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& stdoutPath, int cpu,
                  const std::string& stderrPath = "") {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  // Carries errno from a failed exec back to us; closes on a good one.
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    throw Failure{std::string("pipe: ") + std::strerror(errno)};
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    throw Failure{std::string("fork: ") + std::strerror(error)};
  }
  if (pid == 0) {
    ::close(errorPipe[0]);
    int fd = ::open(stdoutPath.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
      const int error = errno;
      (void)!::write(errorPipe[1], &error, sizeof error);
      ::_exit(127);
    }
    fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::dup2(fd, STDIN_FILENO);
    // The tool's notes about the synthetic samples are no result here.
    if (!stderrPath.empty()) {
      fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  0666);
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
    }
    if (cpu >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(cpu, &set);
      if (::sched_setaffinity(0, sizeof set, &set) != 0) {
        const int error = errno;
        (void)!::write(errorPipe[1], &error, sizeof error);
        ::_exit(127);
      }
    }
    ::execvp(tool.c_str(), argv.data());
    const int error = errno;
    (void)!::write(errorPipe[1], &error, sizeof error);
    ::_exit(127);
  }

  ::close(errorPipe[1]);
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  const auto end = std::chrono::steady_clock::now();

  int childError = 0;
  const ssize_t got = ::read(errorPipe[0], &childError, sizeof childError);
  ::close(errorPipe[0]);
  if (waited < 0) {
    throw Failure{std::string("wait4: ") + std::strerror(errno)};
  }
  if (got == static_cast<ssize_t>(sizeof childError)) {
    throw Failure{"cannot start " + tool + ": " + std::strerror(childError)};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw Failure{tool + " ended with " + describeStatus(status)};
  }

  RunResult result;
  result.seconds = std::chrono::duration<double>(end - start).count();
  result.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
  result.peakRssKiB = usage.ru_maxrss;  // KiB on Linux
  return result;
}

void generateInput(const fs::path& path, std::uint64_t count,
                   std::uint64_t seed) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    throw Failure{path.string() + ": " + std::strerror(errno)};
  }
  tavrix::bench::GeneratorOptions options;
  options.seed = seed;
  bool ok = true;
  tavrix::bench::writeSamples(out, count, options, ok);
  if (std::fclose(out) != 0 || !ok) {
    throw Failure{path.string() + ": " + std::strerror(errno)};
  }
}

Measurement measure(const Options& options, const fs::path& folder,
                    std::uint64_t count) {
  fs::create_directories(folder);
  const fs::path input = folder / "samples.txt";
  const fs::path report = folder / "samples_o.txt";
  const fs::path toolStdout = folder / "tool-stdout.txt";
  const fs::path toolStderr = folder / "tool-messages.txt";
  generateInput(input, count, options.seed);

  std::vector<std::string> args;
  for (const std::string& arg : options.toolArgs) {
    args.push_back(replaceAll(replaceAll(arg, "{dir}", folder.string()), "{n}",
                              std::to_string(count)));
  }
  args.push_back(input.string());

  Measurement m;
  m.samples = count;
  for (int run = 0; run < options.runs; ++run) {
    const RunResult r =
        runOnce(options.tool, args, toolStdout, options.cpu, toolStderr);
    if (run == 0 || r.seconds < m.seconds) {
      m.seconds = r.seconds;
      m.cpuSeconds = r.cpuSeconds;
    }
    m.peakRssKiB = std::max(m.peakRssKiB, r.peakRssKiB);
  }

  // The same bytes through `cp`, as often as the tool ran; the copy, like
  // the report, is overwritten from the second run on.
  const fs::path copy = folder / "cp-of-report.txt";
  std::error_code error;
  if (fs::is_regular_file(report, error)) {
    for (int run = 0; run < options.runs; ++run) {
      const RunResult r = runOnce("cp", {report.string(), copy.string()},
                                  toolStdout.string(), options.cpu);
      if (!m.copySeconds || r.seconds < *m.copySeconds) {
        m.copySeconds = r.seconds;
      }
    }
  }

  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file(error)) continue;
    const std::uintmax_t size = entry.file_size(error);
    if (error) continue;
    if (entry.path() == input || entry.path() == copy ||
        entry.path() == toolStderr) {
      continue;
    }
    if (entry.path() == report) {
      m.reportBytes = size;
    } else {
      m.otherBytes += size;
    }
  }
  return m;
}

// The best of `runs` runs of one command: wall time and CPU time are each
// the least over the runs (the machine is shared; CPU time is disturbed
// less), peak memory the highest.
RunResult bestOf(int runs, const std::string& program,
                 const std::vector<std::string>& args, const fs::path& folder,
                 int cpu) {
  RunResult best;
  for (int run = 0; run < runs; ++run) {
    const RunResult r =
        runOnce(program, args, (folder / "tool-stdout.txt").string(), cpu,
                (folder / "tool-messages.txt").string());
    if (run == 0 || r.seconds < best.seconds) best.seconds = r.seconds;
    if (run == 0 || r.cpuSeconds < best.cpuSeconds) {
      best.cpuSeconds = r.cpuSeconds;
    }
    best.peakRssKiB = std::max(best.peakRssKiB, r.peakRssKiB);
  }
  return best;
}

// What a run of one small file costs: the program's start-up, which a shell
// loop over hundreds of files pays for each. Linux counts the pages of this
// driver copied at fork() in the child's peak memory too: the line of
// 'true' is that floor.
void measureStartup(const Options& options, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path input = folder / "one-sample.txt";
  generateInput(input, 1, options.seed);
  std::vector<std::string> args;
  bool draws = false;
  for (const std::string& arg : options.toolArgs) {
    args.push_back(
        replaceAll(replaceAll(arg, "{dir}", folder.string()), "{n}", "1"));
    draws = draws || arg == "--plot" || arg.starts_with("--plot=");
  }
  std::vector<std::string> plotArgs = args;
  plotArgs.insert(plotArgs.end(), {"--plot", (folder / "pt.svg").string()});
  args.push_back(input.string());
  plotArgs.push_back(input.string());

  struct Case {
    std::string label;
    std::string program;
    std::vector<std::string> args;
    bool mayFail = false;  // an older or foreign tool has no --version
  };
  const std::string tool = fs::path(options.tool).filename().string();
  std::vector<Case> cases = {{"one sample", options.tool, args}};
  if (!draws) {
    cases.push_back({"one sample, --plot .svg", options.tool, plotArgs});
  }
  cases.push_back(
      {"'" + tool + " --version'", options.tool, {"--version"}, true});
  cases.push_back({"'true' (the fork's floor)", "true", {}});

  std::printf("start-up: fastest of %d runs, least CPU, highest peak RSS\n",
              options.startupRuns);
  std::printf("%-28s %10s %8s %13s\n", "", "seconds", "cpu s", "peak RSS KiB");
  for (const Case& c : cases) {
    RunResult r;
    try {
      r = bestOf(options.startupRuns, c.program, c.args, folder, options.cpu);
    } catch (const Failure&) {
      if (!c.mayFail) throw;
      continue;
    }
    std::printf("%-28s %10.4f %8.4f %13ld\n", c.label.c_str(), r.seconds,
                r.cpuSeconds, r.peakRssKiB);
    std::fflush(stdout);
  }
  std::printf("\n");
}

std::optional<Options> parseArguments(int argc, char** argv, int& exitCode) {
  Options options;
  exitCode = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string_view text;
    auto value = [&] {
      if (i + 1 == argc) return false;
      text = argv[++i];
      return true;
    };
    if (argument == "--") {
      for (++i; i < argc; ++i) options.toolArgs.emplace_back(argv[i]);
    } else if (argument == "-h" || argument == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return std::nullopt;
    } else if (argument == "--tool") {
      if (!value())
        return exitCode = usageError("--tool needs a path"), std::nullopt;
      options.tool = text;
    } else if (argument == "--sizes") {
      if (!value() || !parseSizes(text, options.sizes)) {
        return exitCode = usageError("--sizes needs counts like 1000,10000"),
               std::nullopt;
      }
    } else if (argument == "--runs") {
      std::uint64_t runs = 0;
      if (!value() || !parseUnsigned(text, runs) || runs == 0 || runs > 1000) {
        return exitCode = usageError("--runs needs a count from 1 to 1000"),
               std::nullopt;
      }
      options.runs = static_cast<int>(runs);
    } else if (argument == "--startup-runs") {
      std::uint64_t runs = 0;
      if (!value() || !parseUnsigned(text, runs) || runs > 10000) {
        return exitCode =
                   usageError("--startup-runs needs a count from 0 to 10000"),
               std::nullopt;
      }
      options.startupRuns = static_cast<int>(runs);
    } else if (argument == "--seed") {
      if (!value() || !parseUnsigned(text, options.seed)) {
        return exitCode = usageError("--seed needs a whole number"),
               std::nullopt;
      }
    } else if (argument == "--cpu") {
      std::uint64_t cpu = 0;
      if (!value() || !parseUnsigned(text, cpu) || cpu >= CPU_SETSIZE) {
        return exitCode = usageError("--cpu needs a CPU number"), std::nullopt;
      }
      options.cpu = static_cast<int>(cpu);
    } else if (argument == "--tmpdir") {
      if (!value()) {
        return exitCode = usageError("--tmpdir needs a folder"), std::nullopt;
      }
      options.tmpdir = text;
    } else if (argument == "--keep") {
      options.keep = true;
    } else {
      return exitCode =
                 usageError("unknown option '" + std::string(argument) +
                            "' (arguments for tavrix-batch go after --)"),
             std::nullopt;
    }
  }
  if (options.tool.empty()) {
    exitCode = usageError("no tavrix-batch given; use --tool PATH");
    return std::nullopt;
  }
  if (options.tmpdir.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    options.tmpdir = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  }
  return options;
}

std::string quoted(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += ' ';
    text += arg;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const std::optional<Options> parsed = parseArguments(argc, argv, exitCode);
  if (!parsed) return exitCode;
  const Options& options = *parsed;

  if (::access(options.tool.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "bench_batch: %s: %s\n", options.tool.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::string scratchTemplate =
      (fs::path(options.tmpdir) / "tavrix-bench.XXXXXX").string();
  if (::mkdtemp(scratchTemplate.data()) == nullptr) {
    std::fprintf(stderr, "bench_batch: %s: %s\n", scratchTemplate.c_str(),
                 std::strerror(errno));
    return 1;
  }
  const fs::path scratch = scratchTemplate;

  const bool showOther = !options.toolArgs.empty();
  std::printf("tool: %s%s\n", options.tool.c_str(),
              quoted(options.toolArgs).c_str());
  std::printf("seed %llu%s\n\n", static_cast<unsigned long long>(options.seed),
              options.cpu >= 0
                  ? (", on CPU " + std::to_string(options.cpu)).c_str()
                  : "");
  if (options.startupRuns > 0) {
    try {
      measureStartup(options, scratch / "start-up");
    } catch (const Failure& failure) {
      std::fprintf(stderr, "bench_batch: %s\n(inputs kept in %s)\n",
                   failure.message.c_str(), scratch.c_str());
      return 1;
    }
  }
  std::printf("best of %d run%s per size\n", options.runs,
              options.runs == 1 ? "" : "s");
  std::printf("%10s %10s %12s %8s %13s %14s %9s %6s%s\n", "samples", "seconds",
              "samples/s", "cpu s", "peak RSS KiB", "report bytes", "cp s",
              "x cp", showOther ? "    other bytes" : "");
  std::fflush(stdout);

  long firstRss = 0;  // peak of the first size given
  long lastRss = 0;   // and of the last
  try {
    for (const std::uint64_t count : options.sizes) {
      const fs::path folder = scratch / ("n" + std::to_string(count));
      const Measurement m = measure(options, folder, count);
      const double rate =
          m.seconds > 0 ? static_cast<double>(m.samples) / m.seconds : 0.0;
      const std::string reportBytes =
          m.reportBytes ? std::to_string(*m.reportBytes) : "-";
      std::printf("%10llu %10.4f %12.0f %8.4f %13ld %14s",
                  static_cast<unsigned long long>(m.samples), m.seconds, rate,
                  m.cpuSeconds, m.peakRssKiB, reportBytes.c_str());
      if (m.copySeconds && *m.copySeconds > 0) {
        std::printf(" %9.4f %6.2f", *m.copySeconds, m.seconds / *m.copySeconds);
      } else {
        std::printf(" %9s %6s", "-", "-");
      }
      if (showOther) {
        std::printf(" %14llu", static_cast<unsigned long long>(m.otherBytes));
      }
      std::printf("\n");
      std::fflush(stdout);
      if (firstRss == 0) firstRss = m.peakRssKiB;
      lastRss = m.peakRssKiB;
      // A million samples make a report of some hundred megabytes; do not
      // let them pile up.
      if (!options.keep) fs::remove_all(folder);
    }
  } catch (const Failure& failure) {
    std::fprintf(stderr, "bench_batch: %s\n(inputs kept in %s)\n",
                 failure.message.c_str(), scratch.c_str());
    return 1;
  } catch (const fs::filesystem_error& error) {
    std::fprintf(stderr, "bench_batch: %s\n", error.what());
    return 1;
  }

  std::printf("\npeak RSS growth from %llu to %llu samples: %+ld KiB\n",
              static_cast<unsigned long long>(options.sizes.front()),
              static_cast<unsigned long long>(options.sizes.back()),
              lastRss - firstRss);
  if (options.keep) {
    std::printf("inputs and reports kept in %s\n", scratch.c_str());
  } else {
    std::error_code error;
    fs::remove_all(scratch, error);
  }
  return 0;
}
