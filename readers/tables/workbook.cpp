// A workbook's package read once: the sheet list when it is opened, the
// relationships and the shared strings at the first sheet.
#include "readers/tables/workbook.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/byte_files.h"
#include "readers/tables/xlsx_problem.h"
#include "readers/tables/xlsx_reader.h"
#include "readers/tables/xml_stream.h"

namespace tables {

namespace {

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

std::shared_ptr<Workbook> openArchive(ZipArchive archive,
                                      const XlsxLimits& limits) {
  return std::make_shared<Workbook>(std::move(archive), limits);
}

}  // namespace

Workbook::Workbook(ZipArchive archive, const XlsxLimits& limits)
    : archive_(std::move(archive)), limits_(limits), shared_(limits) {
  if (archive_.empty()) {
    raiseProblem(0, {}, {}, "not an XLSX workbook (an empty zip archive)");
  }
  workbookPart_ = findWorkbookPart(archive_, limits_);
  sheets_ = readSheetList(archive_, workbookPart_, limits_);
  for (const SheetEntry& sheet : sheets_) names_.push_back(sheet.name);
}

std::shared_ptr<Workbook> Workbook::open(thermometry::InputFile input,
                                         const XlsxLimits& limits) {
  const int descriptor = input.releaseDescriptor();
  if (descriptor < 0) return openBytes(input.readRemaining(), limits);
  return openArchive(ZipArchive::openDescriptor(descriptor), limits);
}

std::shared_ptr<Workbook> Workbook::openFile(const std::string& path,
                                             const XlsxLimits& limits) {
  return openArchive(ZipArchive::openFile(path), limits);
}

std::shared_ptr<Workbook> Workbook::openBytes(std::string_view bytes,
                                              const XlsxLimits& limits) {
  return openArchive(ZipArchive::openBytes(bytes), limits);
}

std::size_t Workbook::sheetNamed(const std::string& name) const {
  const auto named =
      std::find_if(sheets_.begin(), sheets_.end(),
                   [&](const SheetEntry& sheet) { return sheet.name == name; });
  if (named == sheets_.end()) {
    raiseProblem(
        0, "sheet", name,
        "is not in the workbook (its sheets: " + listOfSheets(sheets_) + ")");
  }
  return static_cast<std::size_t>(named - sheets_.begin());
}

void Workbook::readParts() {
  if (!parts_) parts_ = readRelationshipsOf(archive_, workbookPart_, limits_);
}

void Workbook::readSharedStrings() {
  if (sharedRead_) return;
  if (const Relationship* strings = findByType(*parts_, "/sharedStrings")) {
    const XmlStream* stream = nullptr;
    SharedStringsHandler handler(shared_, stream);
    XmlStream parse(archive_.open(resolveTarget(workbookPart_, strings->target),
                                  limits_.maxMemberBytes, limits_),
                    handler, limits_);
    stream = &parse;
    while (parse.parseSome()) {
    }
    shared_.finish();
  }
  readStyles();
  sharedRead_ = true;
}

void Workbook::readStyles() {
  if (const Relationship* styles = findByType(*parts_, "/styles")) {
    dates_.read(archive_, resolveTarget(workbookPart_, styles->target),
                limits_);
  }
}

std::unique_ptr<XlsxRowReader> Workbook::openSheet(std::size_t position) {
  const SheetEntry& sheet = sheets_.at(position);
  readParts();
  const auto target = std::find_if(
      parts_->begin(), parts_->end(), [&](const Relationship& relationship) {
        return relationship.id == sheet.relationshipId;
      });
  if (target == parts_->end()) {
    raiseProblem(0, "sheet", sheet.name, "has no part in the workbook",
                 "a damaged file");
  }
  const std::string part = resolveTarget(workbookPart_, target->target);
  readSharedStrings();
  return XlsxRowReader::openSheet(shared_from_this(), sheet.name, part);
}

}  // namespace tables
