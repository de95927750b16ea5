// The plain second reader and the checks shared by the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "readers/common/number_syntax.h"
#include "readers/text/text_reader.h"

namespace fuzz_support {

void fail(std::string_view what) {
  std::fprintf(stderr, "\n==== tavrix fuzz check failed: %.*s\n",
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

void require(bool condition, std::string_view what) {
  if (!condition) fail(what);
}

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  return std::memcmp(&a, &b, sizeof a) == 0;
}

const thermometry::OxideTable& oxideTable() {
  static const thermometry::OxideTable table = [] {
    thermometry::OxideTable filled;
    thermometry::initOxideTable(filled);
    return filled;
  }();
  return table;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

locale_t cLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// The header names of the eleven oxides, right-justified, in slot order;
// written out again here rather than taken from the engine's table.
constexpr std::string_view kDisplayNames[] = {
    " SiO2", " TiO2", "Al2O3", "Cr2O3", "Fe2O3", "  FeO",
    "  MnO", "  MgO", "  CaO", " Na2O", "  K2O"};

constexpr int kEndOfInputByte = 26;

// The input as the format describes it: a byte sequence and a position that
// only moves forward.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ == bytes_.size(); }
  bool atLineEnd() const {
    return atEnd() || bytes_[position_] == '\n' || bytes_[position_] == '\r';
  }
  int nextByte() {
    if (atEnd()) return kEndOfInputByte;
    return static_cast<unsigned char>(bytes_[position_++]);
  }
  unsigned char peek() const {
    return static_cast<unsigned char>(bytes_[position_]);
  }

  void skipRestOfLine() {
    while (!atEnd()) {
      const int byte = nextByte();
      if (byte == '\n') return;
      if (byte == '\r') {
        if (!atEnd() && peek() == '\n') nextByte();
        return;
      }
    }
  }

  std::string readLine() {
    std::string text;
    while (text.size() < thermometry::kMaxNameLength && !atLineEnd()) {
      text.push_back(static_cast<char>(nextByte()));
    }
    skipRestOfLine();
    return text;
  }

  // false: the number is invalid, or no byte was left to start it.
  bool readNumber(double& value) {
    if (atEnd()) return false;
    while (!atEnd() && peek() <= ' ') nextByte();
    if (atEnd()) {
      value = 0.0;
      return true;
    }
    std::string text;
    while (text.size() < thermometry::kMaxNumberLength && !atEnd() &&
           peek() > ' ') {
      text.push_back(static_cast<char>(nextByte()));
    }
    return referenceParseNumber(text, value);
  }

  std::string readHeaderName() {
    std::string text;
    bool lineEnd = false;
    int current = ' ';
    while (current == ' ' || current == ',') current = nextByte();
    do {
      if (atLineEnd()) lineEnd = true;
      if (current != '"') text.push_back(static_cast<char>(current));
      if (!lineEnd) current = nextByte();
    } while (current != ' ' && current != ',' && !lineEnd);
    if (atLineEnd()) lineEnd = true;
    if (lineEnd) skipRestOfLine();
    return text.substr(0, 5);
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

thermometry::OxideSlot slotOf(std::string_view name) {
  std::string normalised(name);
  while (normalised.size() < 5) normalised.insert(normalised.begin(), ' ');
  for (int slot = 1; slot <= thermometry::kOxideCount; ++slot) {
    if (normalised == kDisplayNames[slot - 1]) return slot;
  }
  return thermometry::kIgnoredSlot;
}

}  // namespace

bool referenceParseNumber(std::string_view text, double& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;

  long double magnitude = 0.0L;
  const std::string lower = lowerCase(text);
  if (lower == "inf") {
    magnitude = std::numeric_limits<long double>::infinity();
  } else if (lower == "nan") {
    magnitude = std::numeric_limits<long double>::quiet_NaN();
  } else {
    std::string mantissa;
    bool anyDigit = false;
    bool seenPoint = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      if (isDigit(text[i])) {
        anyDigit = true;
      } else if (text[i] == '.' && !seenPoint) {
        seenPoint = true;
      } else {
        break;
      }
      mantissa.push_back(text[i]);
    }
    std::string exponent;
    if (i < text.size()) {
      if (text[i] != 'e' && text[i] != 'E') return false;
      if (++i == text.size()) return false;  // ends with its exponent letter
      if (text[i] == '+' || text[i] == '-') exponent.push_back(text[i++]);
      for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        exponent.push_back(text[i]);
      }
    }
    // Mantissa without digits: zero, whatever the exponent says. An exponent
    // sign without digits scales by nothing.
    if (anyDigit) {
      std::string full = "0" + mantissa;
      if (!exponent.empty() && isDigit(exponent.back())) full += "e" + exponent;
      magnitude = ::strtold_l(full.c_str(), nullptr, cLocale());
    }
  }
  value = static_cast<double>(negative ? -magnitude : magnitude);
  return true;
}

ReferenceReading referenceRead(std::string_view text) {
  ReferenceReading reading;
  Bytes bytes(text);
  for (int column = 1; column <= thermometry::kOxideCount; ++column) {
    reading.headerNames.push_back(bytes.readHeaderName());
    reading.columns[column] = slotOf(reading.headerNames.back());
  }
  for (;;) {
    ReferenceSample sample;
    const std::string line = bytes.readLine();
    const std::size_t start = line.find_first_not_of(' ');
    sample.name = start == std::string::npos ? "" : line.substr(start);
    if (!sample.name.empty() && sample.name.front() == '*') {
      reading.endMarker = true;
      reading.endName = sample.name;
      return reading;
    }
    for (int column = 1; column <= thermometry::kOxideCount; ++column) {
      double value = 0.0;
      if (!bytes.readNumber(value)) return reading;
      sample.wt[reading.columns[column]] = value;
    }
    if (!bytes.readNumber(sample.xab)) return reading;
    bytes.skipRestOfLine();
    reading.samples.push_back(std::move(sample));
  }
}

}  // namespace fuzz_support
