// Reader of the analyses file: a header of eleven oxide names, then per
// sample a name line and twelve numbers (eleven wt% and X(ab)), up to a name
// line whose first non-blank byte is "*".
#include "thermometry.h"

namespace thermometry {

namespace {

constexpr int kBlank = ' ';
constexpr std::size_t kHeaderNameLength = 5;

[[noreturn]] void raiseInvalidInput() {
  throw InOutError(std::string(kInvalidInput));
}

// Reads one number: bytes of code 32 or less separate numbers, whatever
// lines they span.
double readNumber(InputFile& input) {
  if (input.atEnd()) raiseInvalidInput();
  input.skipSeparators();
  // Only separators were left: the number reads as 0.
  if (input.atEnd()) return 0.0;

  char text[kMaxNumberLength];
  const std::size_t length = input.readWord(text, kMaxNumberLength);
  double value = 0.0;
  if (!parseNumber(std::string_view(text, length), value)) raiseInvalidInput();
  return value;
}

// The line's first 70 bytes, without its line end; the rest is skipped.
void readNameLine(InputFile& input, std::string& name) {
  char text[kMaxNameLength];
  std::size_t length = 0;
  while (length < kMaxNameLength && !input.atLineEnd()) {
    text[length++] = static_cast<char>(input.nextByte());
  }
  input.skipLine();
  std::size_t start = 0;
  while (start < length && text[start] == kBlank) ++start;
  name.assign(text + start, length - start);
}

}  // namespace

std::string readHeaderName(InputFile& input) {
  char text[kHeaderNameLength];
  std::size_t length = 0;
  bool lineEnd = false;
  int current = kBlank;
  // Blanks and commas separate names; a line end here starts the next name.
  while (current == kBlank || current == ',') current = input.nextByte();
  do {
    if (input.atLineEnd()) lineEnd = true;
    // Quotes are dropped, so quoted headings read as unquoted ones; only the
    // first five bytes count.
    if (current != '"' && length < kHeaderNameLength) {
      text[length++] = static_cast<char>(current);
    }
    if (!lineEnd) current = input.nextByte();
  } while (current != kBlank && current != ',' && !lineEnd);
  if (input.atLineEnd()) lineEnd = true;
  if (lineEnd) input.skipLine();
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

ColumnMap readColumnMap(InputFile& input, const OxideTable& table) {
  ColumnMap columns{};
  for (int column = 1; column <= kOxideCount; ++column) {
    columns[column] = findOxideSlot(table, readHeaderName(input));
  }
  return columns;
}

bool readSample(InputFile& input, const ColumnMap& columns,
                SampleRecord& sample) {
  readNameLine(input, sample.name);
  if (!sample.name.empty() && sample.name.front() == '*') return true;

  sample.wt.fill(0.0);
  for (int column = 1; column <= kOxideCount; ++column) {
    // A later column of the same oxide overwrites an earlier one.
    sample.wt[columns[column]] = readNumber(input);
  }
  sample.xab = readNumber(input);
  input.skipLine();
  return false;
}

}  // namespace thermometry
