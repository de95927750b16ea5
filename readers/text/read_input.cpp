// Reader of the analyses file: a header of eleven oxide names, then per
// sample a name line and twelve numbers (eleven wt% and X(ab)), up to a name
// line whose first non-blank byte is "*".
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/common/number_syntax.h"
#include "readers/common/vocabulary.h"
#include "readers/text/text_reader.h"

namespace thermometry {

namespace {

constexpr int kBlank = ' ';
constexpr std::size_t kHeaderNameLength = 5;
constexpr std::size_t kHeadingKept = 64;

// Where a number is read, for the message when it cannot be.
struct NumberPlace {
  const SampleRecord& sample;
  int column;  // 1..11 for the header's columns, 12 for X(ab)
  const ColumnHeadings* headings;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "14,0": a number written with a decimal comma.
bool isDecimalComma(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  const std::size_t comma = text.find(',', at);
  if (comma == std::string_view::npos || comma == at ||
      comma + 1 == text.size()) {
    return false;
  }
  for (std::size_t i = at; i < text.size(); ++i) {
    if (i != comma && !isDigit(text[i])) return false;
  }
  return true;
}

bool holdsLetter(std::string_view text) {
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

// The likely cause of a number text that cannot be read, when it is one
// that people make.
std::string likelyCause(std::string_view text, const NumberPlace& place) {
  if (isDecimalComma(text)) return "decimal comma?";
  // U+00A0 in UTF-8, or the byte A0 of Windows-1252: invisible in the
  // message, so it is named.
  if (text.find('\xA0') != std::string_view::npos) {
    return "a non-breaking space beside the number: make it a blank";
  }
  if (looksLikeAbsenceMark(text)) return "a not-detected mark? write 0";
  if (text.size() > 1 && (text.back() == 'e' || text.back() == 'E') &&
      isDigit(text[text.size() - 2])) {
    return "an exponent letter without digits";
  }
  if (text.front() == '*') {
    return "the end line where a number belongs: too few numbers in the "
           "last sample?";
  }
  if (holdsLetter(text)) {
    if (place.column == kOxideCount + 1) {
      return "X(ab) missing? a sample with eleven numbers: the next line "
             "was read in its place";
    }
    if (place.column == 1) {
      return "a name line missing, or a note or totals line?";
    }
    return "too few numbers in this sample, or a note or totals line?";
  }
  return "";
}

[[noreturn]] void raiseUnreadable(InputFile& input, const NumberPlace& place,
                                  std::string_view text) {
  InputProblem problem;
  problem.line = input.lineNumber();
  problem.sample = place.sample.name;
  if (place.column > kOxideCount) {
    problem.value = "X(ab)";
  } else if (place.headings != nullptr) {
    problem.value = (*place.headings)[place.column].text;
  } else {
    problem.value = "column " + std::to_string(place.column);
  }
  if (input.atEnd() && text.empty()) {
    problem.problem = "the file ends before this value";
    problem.cause = "no '*' line to end the input?";
  } else {
    problem.text.assign(text);
    problem.problem = "is not a number";
    problem.cause = likelyCause(text, place);
  }
  throw InOutError::invalidInput(std::move(problem));
}

// A number text that is no plain decimal within the buffer: copied out
// and converted the long way. Kept out of readNumber, whose common case
// then needs no room for the copy.
[[gnu::noinline]] double readNumberText(InputFile& input,
                                        const NumberPlace& place) {
  char text[kMaxNumberLength];
  const std::size_t length = input.readWord(text, kMaxNumberLength);
  double value = 0.0;
  if (!parseNumber(std::string_view(text, length), value)) {
    raiseUnreadable(input, place, std::string_view(text, length));
  }
  return value;
}

// Reads one number: bytes of code 32 or less separate numbers, whatever
// lines they span.
double readNumber(InputFile& input, const NumberPlace& place) {
  if (input.atEnd()) raiseUnreadable(input, place, {});
  input.skipSeparators();
  // Only separators were left: the number reads as 0.
  if (input.atEnd()) return 0.0;
  // The sample's numbers start here; its line is counted only if a note
  // asks for it.
  if (place.column == 1) input.markLine();

  double value = 0.0;
  // Most numbers are plain decimals within the buffer: read in place.
  if (const std::size_t length =
          parseSeparatedDecimal(input.buffered(), value)) {
    input.take(length);
    return value;
  }
  return readNumberText(input, place);
}

// The line's first 70 bytes, without its line end; the rest is skipped.
void readNameLine(InputFile& input, std::string& name) {
  char text[kMaxNameLength];
  std::size_t length = 0;
  // In place when the buffer holds the line's end or its first 70 bytes.
  const std::string_view buffered = input.buffered();
  const std::size_t limit = std::min(buffered.size(), kMaxNameLength);
  while (length < limit && buffered[length] != '\n' &&
         buffered[length] != '\r') {
    ++length;
  }
  if (length < buffered.size() || length == kMaxNameLength) {
    buffered.copy(text, length);
    input.take(length);
  } else {
    length = 0;
    while (length < kMaxNameLength && !input.atLineEnd()) {
      text[length++] = static_cast<char>(input.nextByte());
    }
  }
  input.skipLine();
  std::size_t start = 0;
  while (start < length && text[start] == kBlank) ++start;
  name.assign(text + start, length - start);
}

}  // namespace

std::string readHeaderName(InputFile& input, ColumnHeading* heading) {
  char text[kHeaderNameLength];
  std::size_t length = 0;
  bool lineEnd = false;
  int current = kBlank;
  // Blanks and commas separate names; a line end here starts the next name.
  while (current == kBlank || current == ',') current = input.nextByte();
  if (heading != nullptr) {
    heading->text.clear();
    heading->line = input.lineNumber();
  }
  do {
    if (input.atLineEnd()) lineEnd = true;
    // Quotes are dropped, so quoted headings read as unquoted ones; only the
    // first five bytes count.
    if (current != '"') {
      if (length < kHeaderNameLength)
        text[length++] = static_cast<char>(current);
      if (heading != nullptr && heading->text.size() < kHeadingKept) {
        heading->text.push_back(static_cast<char>(current));
      }
    }
    if (!lineEnd) current = input.nextByte();
  } while (current != kBlank && current != ',' && !lineEnd);
  if (input.atLineEnd()) lineEnd = true;
  if (lineEnd) input.skipLine();
  if (heading != nullptr) heading->endsLine = lineEnd;
  return std::string(text, length);
}

std::string normaliseName(std::string_view name) {
  std::string normalised(name);
  if (normalised.size() < kHeaderNameLength) {
    normalised.insert(0, kHeaderNameLength - normalised.size(), ' ');
  }
  return normalised;
}

OxideSlot findOxideSlot(const OxideTable& table, std::string_view name) {
  const std::string normalised = normaliseName(name);
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    if (normalised == table.displayName[slot]) return slot;
  }
  return kIgnoredSlot;
}

ColumnMap readColumnMap(InputFile& input, const OxideTable& table,
                        ColumnHeadings* headings) {
  ColumnMap columns{};
  for (int column = 1; column <= kOxideCount; ++column) {
    ColumnHeading* heading =
        headings != nullptr ? &(*headings)[column] : nullptr;
    columns[column] = findOxideSlot(table, readHeaderName(input, heading));
  }
  return columns;
}

bool readSample(InputFile& input, const ColumnMap& columns,
                SampleRecord& sample, const ColumnHeadings* headings) {
  readNameLine(input, sample.name);
  if (!sample.name.empty() && sample.name.front() == '*') return true;

  sample.wt.fill(0.0);
  for (int column = 1; column <= kOxideCount; ++column) {
    // A later column of the same oxide overwrites an earlier one.
    sample.wt[columns[column]] =
        readNumber(input, NumberPlace{sample, column, headings});
  }
  sample.xab =
      readNumber(input, NumberPlace{sample, kOxideCount + 1, headings});
  input.skipLine();
  return false;
}

}  // namespace thermometry
