// Relationships and the sheet list, each a small XML member read whole.
#include "readers/tables/workbook_parts.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readers/tables/xlsx_problem.h"
#include "readers/tables/xml_stream.h"

namespace tables {

namespace {

constexpr std::string_view kDefaultWorkbookPart = "xl/workbook.xml";

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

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
    const char* state = findAttribute(attributes, "state");
    const bool hidden =
        state != nullptr && (std::string_view(state) == "hidden" ||
                             std::string_view(state) == "veryHidden");
    sheets_.push_back({sheetName ? sheetName : "", id ? id : "", hidden});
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

}  // namespace

std::string findWorkbookPart(const ZipArchive& archive,
                             const XlsxLimits& limits) {
  // The root's relationships name the workbook; old writers leave them out.
  std::string workbookPart(kDefaultWorkbookPart);
  if (archive.has("_rels/.rels")) {
    const auto root = readRelationships(archive, "_rels/.rels", limits);
    if (const Relationship* office = findByType(root, "/officeDocument")) {
      workbookPart = resolveTarget("", office->target);
    }
  }
  return workbookPart;
}

std::vector<SheetEntry> readSheetList(const ZipArchive& archive,
                                      const std::string& workbookPart,
                                      const XlsxLimits& limits) {
  std::vector<SheetEntry> sheets;
  WorkbookHandler handler(sheets, limits.maxSheets);
  parseWhole(archive, workbookPart, handler, limits);
  if (sheets.empty()) {
    raiseProblem(0, workbookPart, {}, "lists no sheet", "no XLSX workbook");
  }
  return sheets;
}

std::vector<Relationship> readRelationshipsOf(const ZipArchive& archive,
                                              const std::string& part,
                                              const XlsxLimits& limits) {
  return readRelationships(archive, relationshipsPartOf(part), limits);
}

const Relationship* findByType(const std::vector<Relationship>& list,
                               std::string_view typeEnd) {
  for (const Relationship& relationship : list) {
    if (endsWith(relationship.type, typeEnd)) return &relationship;
  }
  return nullptr;
}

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

}  // namespace tables
