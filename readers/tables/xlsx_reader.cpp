// Reading a workbook: the package's relationships lead from the root to the
// workbook, from the workbook to its sheets and shared strings; the shared
// strings are read whole, then the sheet one row at a time, pausing the XML
// parser at the end of each row.
#include "readers/tables/xlsx_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "readers/tables/shared_strings.h"
#include "readers/tables/xml_stream.h"
#include "readers/tables/zip_archive.h"

namespace tables {

namespace {

// A spreadsheet's own limits: rows 1 to 1,048,576, columns A to XFD.
constexpr long kMaxSheetRow = 1048576;

constexpr std::string_view kDefaultWorkbookPart = "xl/workbook.xml";

[[noreturn]] void raiseProblem(long row, std::string value, std::string text,
                               std::string problem, std::string cause = {}) {
  thermometry::InputProblem detail;
  detail.line = row;
  detail.value = std::move(value);
  detail.text = std::move(text);
  detail.problem = std::move(problem);
  detail.cause = std::move(cause);
  throw thermometry::InOutError::invalidInput(std::move(detail));
}

// Appends to a cell's text, at most one row's worth.
void appendCapped(std::string& text, std::string_view more, long row,
                  const std::string& member) {
  if (text.size() + more.size() > kMaxRowBytes) {
    raiseProblem(row, member, {}, "holds a text longer than 1 MiB",
                 "a damaged or hostile file");
  }
  text.append(more);
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// ---------------------------------------------------------------- parts

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

class RelationshipsHandler final : public XmlHandler {
 public:
  RelationshipsHandler(std::vector<Relationship>& found, std::size_t most)
      : found_(found), most_(most) {}
  void startElement(std::string_view name,
                    const char* const* attributes) override {
    if (name != "Relationship") return;
    if (found_.size() >= most_) {
      raiseProblem(0, "relationships", {}, "lists too many parts",
                   "a damaged or hostile file");
    }
    const char* id = findAttribute(attributes, "Id");
    const char* type = findAttribute(attributes, "Type");
    const char* target = findAttribute(attributes, "Target");
    found_.push_back({id ? id : "", type ? type : "", target ? target : ""});
  }
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

 private:
  std::vector<Relationship>& found_;
  std::size_t most_;
};

struct SheetEntry {
  std::string name;
  std::string relationshipId;
};

class WorkbookHandler final : public XmlHandler {
 public:
  WorkbookHandler(std::vector<SheetEntry>& sheets, std::size_t most)
      : sheets_(sheets), most_(most) {}
  void startElement(std::string_view name,
                    const char* const* attributes) override {
    if (name != "sheet") return;
    if (sheets_.size() >= most_) {
      raiseProblem(0, "workbook", {}, "lists too many sheets",
                   "a damaged or hostile file");
    }
    const char* sheetName = findAttribute(attributes, "name");
    const char* id = findAttribute(attributes, "id");
    sheets_.push_back({sheetName ? sheetName : "", id ? id : ""});
  }
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

 private:
  std::vector<SheetEntry>& sheets_;
  std::size_t most_;
};

void parseWhole(const ZipArchive& archive, const std::string& part,
                XmlHandler& handler, const XlsxLimits& limits) {
  XmlStream stream(archive.open(part, limits.maxSmallMemberBytes, limits),
                   handler, limits);
  while (stream.parseSome()) {
  }
}

// A relationship's target as a part name: relative to the folder of the
// part that names it, or from the package root when it starts with "/".
std::string resolveTarget(std::string_view sourcePart,
                          std::string_view target) {
  std::string joined;
  if (!target.empty() && target.front() == '/') {
    joined = target.substr(1);
  } else {
    const std::size_t slash = sourcePart.rfind('/');
    joined = std::string(slash == std::string_view::npos
                             ? std::string_view()
                             : sourcePart.substr(0, slash + 1));
    joined += target;
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string part;
  for (const std::string& segment : segments) {
    if (!part.empty()) part += '/';
    part += segment;
  }
  return part;
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string relationshipsPartOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(part.substr(0, fileStart)) + "_rels/" +
         std::string(part.substr(fileStart)) + ".rels";
}

std::vector<Relationship> readRelationships(const ZipArchive& archive,
                                            const std::string& part,
                                            const XlsxLimits& limits) {
  std::vector<Relationship> found;
  RelationshipsHandler handler(found, limits.maxSheets * 4 + 64);
  parseWhole(archive, part, handler, limits);
  return found;
}

const Relationship* findByType(const std::vector<Relationship>& list,
                               std::string_view typeEnd) {
  for (const Relationship& relationship : list) {
    if (endsWith(relationship.type, typeEnd)) return &relationship;
  }
  return nullptr;
}

// ---------------------------------------------------------------- strings

// <sst><si><t>text</t></si><si><r><t>rich</t></r><r><t> text</t></r></si>;
// phonetic runs (<rPh>) are no part of the text.
class SharedStringsHandler final : public XmlHandler {
 public:
  SharedStringsHandler(SharedStrings& strings, const XmlStream*& stream)
      : strings_(strings), stream_(stream) {}
  void startElement(std::string_view name, const char* const*) override {
    const int depth = stream_->depth();
    if (name == "si" && depth == 2) {
      inItem_ = true;
      text_.clear();
    } else if (inItem_ && name == "t" &&
               (depth == 3 || (depth == 4 && inRun_))) {
      inText_ = true;
    } else if (inItem_ && name == "r" && depth == 3) {
      inRun_ = true;
    }
  }
  void endElement(std::string_view name) override {
    const int depth = stream_->depth();
    if (name == "t" && inText_) {
      inText_ = false;
    } else if (name == "r" && depth == 3) {
      inRun_ = false;
    } else if (name == "si" && depth == 2 && inItem_) {
      inItem_ = false;
      strings_.add(text_);
    }
  }
  void characters(std::string_view text) override {
    if (inText_) appendCapped(text_, text, 0, stream_->memberName());
  }

 private:
  SharedStrings& strings_;
  const XmlStream*& stream_;
  std::string text_;
  bool inItem_ = false;
  bool inRun_ = false;
  bool inText_ = false;
};

// ---------------------------------------------------------------- cells

// "C7" -> column 3 (1-based) and row 7; false when it names no cell.
bool parseCellReference(std::string_view reference, std::size_t& column,
                        long& row) {
  std::size_t i = 0;
  column = 0;
  for (; i < reference.size() && i < 4; ++i) {
    char c = reference[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
  }
  if (i == 0 || column > kMaxColumns) return false;
  row = 0;
  const std::size_t digitsStart = i;
  for (; i < reference.size() && i - digitsStart < 8; ++i) {
    const char c = reference[i];
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  return i == reference.size() && i > digitsStart && row >= 1 &&
         row <= kMaxSheetRow;
}

bool parseRowNumber(std::string_view text, long& row) {
  if (text.empty() || text.size() > 8) return false;
  row = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  return row >= 1 && row <= kMaxSheetRow;
}

bool parseIndex(std::string_view text, std::uint64_t& index) {
  text = trimBlanks(text);
  if (text.empty() || text.size() > 18) return false;
  index = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

enum class CellType {
  number,
  sharedString,
  inlineString,
  formulaString,
  boolean,
  error,
  other
};

CellType cellTypeOf(const char* type) {
  if (type == nullptr) return CellType::number;
  const std::string_view text(type);
  if (text == "n") return CellType::number;
  if (text == "s") return CellType::sharedString;
  if (text == "inlineStr") return CellType::inlineString;
  if (text == "str") return CellType::formulaString;
  if (text == "b") return CellType::boolean;
  if (text == "e") return CellType::error;
  return CellType::other;  // "d" (a date as text) and the unknown: as stored
}

enum class Element : unsigned char {
  other,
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

// ---------------------------------------------------------------- sheet

struct XlsxRowReader::State final : public XmlHandler {
  State(ZipArchive openedArchive, const XlsxLimits& readingLimits)
      : archive(std::move(openedArchive)),
        limits(readingLimits),
        shared(readingLimits) {}

  void startElement(std::string_view name,
                    const char* const* attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;
  void startRow(const char* const* attributes);
  void startCell(const char* const* attributes);
  void endCell();

  ZipArchive archive;
  XlsxLimits limits;
  std::vector<std::string> sheetNames;
  std::string sheetName;
  std::string sheetPart;
  SharedStrings shared;
  std::unique_ptr<XmlStream> stream;

  std::vector<Element> path;  // open elements, innermost last
  TableRow* row = nullptr;    // the caller's row being filled
  bool inRow = false;
  bool rowReady = false;
  long rowNumber = 0;
  long lastRowNumber = 0;
  std::size_t lastColumn = 0;  // 1-based; 0 before the row's first cell

  // The cell being read.
  std::size_t cellColumn = 0;
  CellType cellType = CellType::number;
  std::string cellValue;
  std::string cellFormula;
  std::string cellInline;
  bool hasValue = false;
  bool hasFormula = false;
  bool hasInline = false;
  std::string scratch;  // a shared string read back from the file
};

void XlsxRowReader::State::startElement(std::string_view name,
                                        const char* const* attributes) {
  const Element parent = path.empty() ? Element::other : path.back();
  Element element = Element::other;
  if (name == "sheetData" && path.size() == 1) {
    element = Element::sheetData;
  } else if (name == "row" && parent == Element::sheetData) {
    element = Element::row;
    startRow(attributes);
  } else if (name == "c" && parent == Element::row) {
    element = Element::cell;
    startCell(attributes);
  } else if (name == "v" && parent == Element::cell) {
    element = Element::value;
    hasValue = true;
  } else if (name == "f" && parent == Element::cell) {
    element = Element::formula;
    hasFormula = true;
  } else if (name == "is" && parent == Element::cell) {
    element = Element::inlineString;
    hasInline = true;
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
    inRow = false;
    rowReady = true;
    lastRowNumber = rowNumber;
    stream->pause();
  }
}

void XlsxRowReader::State::characters(std::string_view text) {
  if (path.empty()) return;
  switch (path.back()) {
    case Element::value:
      appendCapped(cellValue, text, rowNumber, sheetPart);
      break;
    case Element::formula:
      appendCapped(cellFormula, text, rowNumber, sheetPart);
      break;
    case Element::text:
      appendCapped(cellInline, text, rowNumber, sheetPart);
      break;
    default:
      break;
  }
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
  inRow = true;
  lastColumn = 0;
}

void XlsxRowReader::State::startCell(const char* const* attributes) {
  const char* reference = findAttribute(attributes, "r");
  if (reference == nullptr) {
    cellColumn = lastColumn + 1;  // cells without references follow on
  } else {
    long referenceRow = 0;
    if (!parseCellReference(reference, cellColumn, referenceRow)) {
      raiseProblem(rowNumber, sheetPart, reference, "is no cell reference");
    }
    if (referenceRow != rowNumber) {
      raiseProblem(rowNumber, sheetPart, reference,
                   "is a cell outside row " + std::to_string(rowNumber),
                   "a damaged file");
    }
  }
  if (cellColumn <= lastColumn || cellColumn > kMaxColumns) {
    raiseProblem(rowNumber, sheetPart, reference ? reference : "",
                 "comes after column " + columnLetters(lastColumn - 1),
                 "a damaged file: cells are stored in order");
  }
  cellType = cellTypeOf(findAttribute(attributes, "t"));
  cellValue.clear();
  cellFormula.clear();
  cellInline.clear();
  hasValue = hasFormula = hasInline = false;
}

void XlsxRowReader::State::endCell() {
  std::string_view text;
  std::string formulaText;
  switch (cellType) {
    case CellType::sharedString: {
      if (!hasValue) break;
      std::uint64_t index = 0;
      if (!parseIndex(cellValue, index) || index >= shared.size()) {
        raiseProblem(rowNumber, sheetPart + " " + columnLetters(cellColumn - 1),
                     cellValue,
                     "refers to no shared string (the workbook has " +
                         std::to_string(shared.size()) + ")",
                     "a damaged file");
      }
      text = shared.get(index, scratch);
      break;
    }
    case CellType::boolean:
      if (cellValue == "1") {
        text = "TRUE";
      } else if (cellValue == "0") {
        text = "FALSE";
      } else {
        text = cellValue;
      }
      break;
    case CellType::inlineString:
      text = hasInline ? std::string_view(cellInline)
                       : std::string_view(cellValue);
      break;
    default:
      text = cellValue;
      break;
  }
  // A formula that was never computed has no value to give: its formula
  // text tells the reader so, where a number belongs.
  if (!hasValue && !hasInline && hasFormula) {
    formulaText = "=" + cellFormula;
    text = formulaText;
  }
  // Cells the sheet leaves out are empty.
  while (row->size() + 1 < cellColumn) row->endCell();
  if (row->textSize() + text.size() > kMaxRowBytes) {
    raiseProblem(rowNumber, sheetPart, {}, "holds a row longer than 1 MiB",
                 "a damaged or hostile file");
  }
  row->addCell(text);
  lastColumn = cellColumn;
}

// ---------------------------------------------------------------- reader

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

void XlsxRowReader::close() {
  state_->stream.reset();
  state_->archive.close();
}

const std::vector<std::string>& XlsxRowReader::sheetNames() const {
  return state_->sheetNames;
}

const std::string& XlsxRowReader::sheetName() const {
  return state_->sheetName;
}

namespace {

std::string listOfSheets(const std::vector<SheetEntry>& sheets) {
  constexpr std::size_t kMostShown = 10;
  std::string list;
  for (std::size_t i = 0; i < sheets.size() && i < kMostShown; ++i) {
    if (!list.empty()) list += ", ";
    list += "'" + sheets[i].name + "'";
  }
  if (sheets.size() > kMostShown) list += ", ...";
  return list;
}

std::unique_ptr<XlsxRowReader> openXlsx(ZipArchive archive,
                                        const XlsxOptions& options) {
  const XlsxLimits& limits = options.limits;
  auto state =
      std::make_unique<XlsxRowReader::State>(std::move(archive), limits);
  const ZipArchive& zip = state->archive;
  if (zip.empty()) {
    raiseProblem(0, {}, {}, "not an XLSX workbook (an empty zip archive)");
  }

  // The root's relationships name the workbook; old writers leave them out.
  std::string workbookPart(kDefaultWorkbookPart);
  if (zip.has("_rels/.rels")) {
    const auto root = readRelationships(zip, "_rels/.rels", limits);
    if (const Relationship* office = findByType(root, "/officeDocument")) {
      workbookPart = resolveTarget("", office->target);
    }
  }
  std::vector<SheetEntry> sheets;
  WorkbookHandler workbookHandler(sheets, limits.maxSheets);
  parseWhole(zip, workbookPart, workbookHandler, limits);
  if (sheets.empty()) {
    raiseProblem(0, workbookPart, {}, "lists no sheet", "no XLSX workbook");
  }
  for (const SheetEntry& sheet : sheets)
    state->sheetNames.push_back(sheet.name);

  const SheetEntry* chosen = &sheets.front();
  if (!options.sheet.empty()) {
    const auto named = std::find_if(
        sheets.begin(), sheets.end(),
        [&](const SheetEntry& sheet) { return sheet.name == options.sheet; });
    if (named == sheets.end()) {
      raiseProblem(
          0, "sheet", options.sheet,
          "is not in the workbook (its sheets: " + listOfSheets(sheets) + ")");
    }
    chosen = &*named;
  }
  state->sheetName = chosen->name;

  const auto parts =
      readRelationships(zip, relationshipsPartOf(workbookPart), limits);
  const auto target = std::find_if(
      parts.begin(), parts.end(), [&](const Relationship& relationship) {
        return relationship.id == chosen->relationshipId;
      });
  if (target == parts.end()) {
    raiseProblem(0, "sheet", chosen->name, "has no part in the workbook",
                 "a damaged file");
  }
  state->sheetPart = resolveTarget(workbookPart, target->target);

  if (const Relationship* strings = findByType(parts, "/sharedStrings")) {
    const XmlStream* stream = nullptr;
    SharedStringsHandler handler(state->shared, stream);
    XmlStream parse(zip.open(resolveTarget(workbookPart, strings->target),
                             limits.maxMemberBytes, limits),
                    handler, limits);
    stream = &parse;
    while (parse.parseSome()) {
    }
    state->shared.finish();
  }

  state->path.reserve(static_cast<std::size_t>(limits.maxXmlDepth) + 1);
  state->stream = std::make_unique<XmlStream>(
      zip.open(state->sheetPart, limits.maxMemberBytes, limits), *state,
      limits);
  return std::make_unique<XlsxRowReader>(std::move(state));
}

}  // namespace

std::unique_ptr<XlsxRowReader> openXlsxFile(const std::string& path,
                                            const XlsxOptions& options) {
  return openXlsx(ZipArchive::openFile(path), options);
}

std::unique_ptr<XlsxRowReader> openXlsxBytes(std::string_view bytes,
                                             const XlsxOptions& options) {
  return openXlsx(ZipArchive::openBytes(bytes), options);
}

}  // namespace tables
