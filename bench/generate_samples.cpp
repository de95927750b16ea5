// generate_samples: writes a file of synthetic hornblende analyses in the
// input format of tavrix-batch, the same bytes for the same options.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/sample_generator.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: generate_samples [OPTIONS] COUNT\n"
    "Writes COUNT synthetic hornblende analyses, in tavrix-batch's input\n"
    "format and ending with the \"*\" line, to standard output.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE     write to FILE instead\n"
    "  -s, --seed N          seed of the compositions (default 1)\n"
    "      --shuffle-columns header columns in a seeded random order\n"
    "      --ferric SHARE    share of samples that give Fe2O3 (default 0.15)\n"
    "      --trimmed SHARE   share written as 40.7 rather than 40.70\n"
    "                        (default 0.2)\n"
    "  -h, --help            show this help and exit\n";

bool parseUnsigned(std::string_view text, std::uint64_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool parseShare(std::string_view text, double& value) {
  // strtod honours the locale, but nothing here sets one.
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  value = std::strtod(copy.c_str(), &end);
  return errno == 0 && end == copy.c_str() + copy.size() && !copy.empty() &&
         value >= 0.0 && value <= 1.0;
}

int usageError(const std::string& message) {
  std::fprintf(stderr,
               "generate_samples: %s\n"
               "Try 'generate_samples --help' for more information.\n",
               message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tavrix::bench::GeneratorOptions options;
  std::string output;
  std::string countText;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    auto value = [&](std::string_view& into) {
      if (i + 1 == argc) return false;
      into = argv[++i];
      return true;
    };
    std::string_view text;
    if (argument == "-h" || argument == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return 0;
    } else if (argument == "-o" || argument == "--output") {
      if (!value(text)) return usageError("-o needs a file name");
      output = text;
    } else if (argument == "-s" || argument == "--seed") {
      if (!value(text) || !parseUnsigned(text, options.seed)) {
        return usageError("--seed needs a whole number");
      }
    } else if (argument == "--shuffle-columns") {
      options.shuffleColumns = true;
    } else if (argument == "--ferric") {
      if (!value(text) || !parseShare(text, options.ferricShare)) {
        return usageError("--ferric needs a share from 0 to 1");
      }
    } else if (argument == "--trimmed") {
      if (!value(text) || !parseShare(text, options.trimmedShare)) {
        return usageError("--trimmed needs a share from 0 to 1");
      }
    } else if (argument.size() > 1 && argument.front() == '-') {
      return usageError("unknown option '" + std::string(argument) + "'");
    } else if (countText.empty()) {
      countText = argument;
    } else {
      return usageError("more than one COUNT given");
    }
  }
  std::uint64_t count = 0;
  if (countText.empty()) return usageError("no COUNT given");
  if (!parseUnsigned(countText, count)) {
    return usageError("COUNT must be a whole number");
  }

  std::FILE* out = stdout;
  if (!output.empty() && output != "-") {
    out = std::fopen(output.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "generate_samples: %s: %s\n", output.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  bool ok = true;
  tavrix::bench::writeSamples(out, count, options, ok);
  const int closed = out == stdout ? std::fflush(out) : std::fclose(out);
  if (!ok || closed != 0) {
    std::fprintf(stderr, "generate_samples: %s: %s\n",
                 output.empty() ? "standard output" : output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
