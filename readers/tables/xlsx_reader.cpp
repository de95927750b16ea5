// Reading a sheet one row at a time: the sheet's XML is parsed until a row
// ends, then the parser pauses until the next row is asked for.
#include "readers/tables/xlsx_reader.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readers/tables/date_styles.h"
#include "readers/tables/sheet_cells.h"
#include "readers/tables/workbook.h"
#include "readers/tables/xlsx_problem.h"
#include "readers/tables/xml_stream.h"

namespace tables {

namespace {

enum class Element : unsigned char {
  other,
  columns,
  sheetData,
  row,
  cell,
  value,
  formula,
  inlineString,
  run,
  text
};

}  // namespace

struct XlsxRowReader::State final : public XmlHandler {
  State(std::shared_ptr<const Workbook> book, std::string name,
        std::string part)
      : workbook(std::move(book)),
        names(workbook->sheetNames()),
        sheetName(std::move(name)),
        sheetPart(std::move(part)) {}

  void startElement(std::string_view name,
                    const char* const* attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;
  void startRow(const char* const* attributes);
  void hideColumns(const char* const* attributes);
  void startCell(const char* const* attributes);
  void endCell();

  std::shared_ptr<const Workbook> workbook;
  std::vector<std::string> names;
  std::string sheetName;
  std::string sheetPart;
  std::unique_ptr<XmlStream> stream;

  std::vector<Element> path;  // open elements, innermost last
  TableRow* row = nullptr;    // the caller's row being filled
  bool rowReady = false;
  long rowNumber = 0;
  long lastRowNumber = 0;
  std::size_t lastColumn = 0;  // 1-based; 0 before the row's first cell
  CellContent cell;            // the cell being read
  std::string scratch;         // a cell's text kept outside `cell`
  // Hidden columns, 1-based ranges as <cols> lists them; a sheet lists a
  // few, a hostile one is cut at kMostColumnRanges.
  std::vector<std::pair<std::size_t, std::size_t>> hiddenColumns;
};

// More <col> ranges than a sheet has columns say nothing more.
constexpr std::size_t kMostColumnRanges = kMaxColumns;

bool isTrue(const char* flag) {
  return flag != nullptr &&
         (std::string_view(flag) == "1" || std::string_view(flag) == "true");
}

void XlsxRowReader::State::startElement(std::string_view name,
                                        const char* const* attributes) {
  const Element parent = path.empty() ? Element::other : path.back();
  Element element = Element::other;
  if (name == "cols" && path.size() == 1) {
    element = Element::columns;
  } else if (name == "col" && parent == Element::columns) {
    hideColumns(attributes);
  } else if (name == "sheetData" && path.size() == 1) {
    element = Element::sheetData;
  } else if (name == "row" && parent == Element::sheetData) {
    element = Element::row;
    startRow(attributes);
  } else if (name == "c" && parent == Element::row) {
    element = Element::cell;
    startCell(attributes);
  } else if (name == "v" && parent == Element::cell) {
    element = Element::value;
    cell.hasValue = true;
  } else if (name == "f" && parent == Element::cell) {
    element = Element::formula;
    cell.hasFormula = true;
  } else if (name == "is" && parent == Element::cell) {
    element = Element::inlineString;
    cell.hasInline = true;
  } else if (name == "r" && parent == Element::inlineString) {
    element = Element::run;
  } else if (name == "t" &&
             (parent == Element::inlineString || parent == Element::run)) {
    element = Element::text;
  }
  path.push_back(element);
}

void XlsxRowReader::State::endElement(std::string_view) {
  const Element element = path.back();
  path.pop_back();
  if (element == Element::cell) {
    endCell();
  } else if (element == Element::row) {
    rowReady = true;
    lastRowNumber = rowNumber;
    stream->pause();
  }
}

void XlsxRowReader::State::characters(std::string_view text) {
  if (path.empty()) return;
  switch (path.back()) {
    case Element::value:
      appendCapped(cell.value, text, rowNumber, sheetPart);
      break;
    case Element::formula:
      appendCapped(cell.formula, text, rowNumber, sheetPart);
      break;
    case Element::text:
      appendCapped(cell.inlineText, text, rowNumber, sheetPart);
      break;
    default:
      break;
  }
}

void XlsxRowReader::State::hideColumns(const char* const* attributes) {
  if (!isTrue(findAttribute(attributes, "hidden"))) return;
  if (hiddenColumns.size() >= kMostColumnRanges) return;
  long first = 0;
  long last = 0;
  const char* min = findAttribute(attributes, "min");
  const char* max = findAttribute(attributes, "max");
  // Column numbers are row-number-like: 1 to a sheet's last column.
  if (min == nullptr || !parseRowNumber(min, first)) return;
  if (max == nullptr || !parseRowNumber(max, last)) last = first;
  hiddenColumns.emplace_back(static_cast<std::size_t>(first),
                             static_cast<std::size_t>(last));
}

void XlsxRowReader::State::startRow(const char* const* attributes) {
  const char* number = findAttribute(attributes, "r");
  if (number == nullptr) {
    rowNumber = lastRowNumber + 1;  // rows without numbers follow on
  } else if (!parseRowNumber(number, rowNumber)) {
    raiseProblem(lastRowNumber + 1, sheetPart, number,
                 "is no row number of a sheet");
  }
  if (rowNumber > kMaxSheetRow) {
    raiseProblem(lastRowNumber, sheetPart, {},
                 "holds a row beyond the sheet's last (1,048,576)",
                 "a damaged or hostile file");
  }
  if (rowNumber <= lastRowNumber) {
    raiseProblem(rowNumber, sheetPart, number ? number : "",
                 "comes after row " + std::to_string(lastRowNumber),
                 "a damaged file: rows are stored in order");
  }
  row->clear();
  row->number = rowNumber;
  row->hidden = isTrue(findAttribute(attributes, "hidden"));
  lastColumn = 0;
}

void XlsxRowReader::State::startCell(const char* const* attributes) {
  const char* reference = findAttribute(attributes, "r");
  std::size_t column = 0;
  if (reference == nullptr) {
    column = lastColumn + 1;  // cells without references follow on
  } else {
    long referenceRow = 0;
    if (!parseCellReference(reference, column, referenceRow)) {
      raiseProblem(rowNumber, sheetPart, reference, "is no cell reference");
    }
    if (referenceRow != rowNumber) {
      raiseProblem(rowNumber, sheetPart, reference,
                   "is a cell outside row " + std::to_string(rowNumber),
                   "a damaged file");
    }
  }
  if (column > kMaxColumns) {
    raiseTooManyColumns(rowNumber, kMaxColumns, sheetPart);
  }
  if (column <= lastColumn) {
    raiseProblem(rowNumber, sheetPart, reference ? reference : "",
                 "comes after column " + columnLetters(lastColumn - 1),
                 "a damaged file: cells are stored in order");
  }
  const char* style = findAttribute(attributes, "s");
  long styleIndex = 0;
  if (style == nullptr || !parseRowNumber(style, styleIndex)) styleIndex = 0;
  cell.clear(column, cellTypeOf(findAttribute(attributes, "t")),
             static_cast<std::size_t>(styleIndex));
}

void XlsxRowReader::State::endCell() {
  std::string_view text =
      cellText(cell, workbook->sharedStrings(), scratch, rowNumber, sheetPart);
  // A number shown as a date is the date the user sees.
  if (cell.type == CellType::number && !text.empty() &&
      workbook->dateStyles().isDate(cell.style)) {
    char* end = nullptr;
    const std::string number(text);
    const double serial = std::strtod(number.c_str(), &end);
    if (end != nullptr && *end == '\0') {
      if (std::string date = dateText(serial); !date.empty()) {
        scratch = std::move(date);
        text = scratch;
      }
    }
  }
  // Cells the sheet leaves out are empty.
  while (row->size() + 1 < cell.column) row->endCell();
  if (row->textSize() + text.size() > kMaxRowBytes) {
    raiseProblem(rowNumber, sheetPart, {}, "holds a row longer than 1 MiB",
                 "a damaged or hostile file");
  }
  row->addCell(text);
  lastColumn = cell.column;
}

// ---------------------------------------------------------------- reader

std::unique_ptr<XlsxRowReader> XlsxRowReader::openSheet(
    std::shared_ptr<const Workbook> workbook, std::string sheetName,
    std::string part) {
  auto state = std::make_unique<State>(std::move(workbook),
                                       std::move(sheetName), std::move(part));
  const XlsxLimits& limits = state->workbook->limits();
  state->path.reserve(static_cast<std::size_t>(limits.maxXmlDepth) + 1);
  state->stream = std::make_unique<XmlStream>(
      state->workbook->archive().open(state->sheetPart, limits.maxMemberBytes,
                                      limits),
      *state, limits);
  return std::make_unique<XlsxRowReader>(std::move(state));
}

XlsxRowReader::XlsxRowReader(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

XlsxRowReader::~XlsxRowReader() = default;

bool XlsxRowReader::nextRow(TableRow& row) {
  State& state = *state_;
  if (!state.stream) return false;
  state.row = &row;
  state.rowReady = false;
  while (!state.rowReady) {
    if (!state.stream->parseSome()) {
      state.stream.reset();  // the sheet has ended
      break;
    }
  }
  state.row = nullptr;
  return state.rowReady;
}

bool XlsxRowReader::columnHidden(std::size_t column) const {
  for (const auto& [first, last] : state_->hiddenColumns) {
    if (column + 1 >= first && column + 1 <= last) return true;
  }
  return false;
}

void XlsxRowReader::close() {
  state_->stream.reset();
  state_->workbook.reset();
}

const std::vector<std::string>& XlsxRowReader::sheetNames() const {
  return state_->names;
}

const std::string& XlsxRowReader::sheetName() const {
  return state_->sheetName;
}

// ---------------------------------------------------------------- opening

namespace {

std::unique_ptr<XlsxRowReader> openNamedSheet(Workbook& workbook,
                                              const std::string& sheet) {
  return workbook.openSheet(sheet.empty() ? 0 : workbook.sheetNamed(sheet));
}

}  // namespace

std::unique_ptr<XlsxRowReader> openXlsxFile(const std::string& path,
                                            const XlsxOptions& options) {
  return openNamedSheet(*Workbook::openFile(path, options.limits),
                        options.sheet);
}

std::unique_ptr<XlsxRowReader> openXlsxBytes(std::string_view bytes,
                                             const XlsxOptions& options) {
  return openNamedSheet(*Workbook::openBytes(bytes, options.limits),
                        options.sheet);
}

}  // namespace tables
