// The parts of a workbook package and how they lead to each other: the
// root's relationships name the workbook, the workbook lists its sheets,
// and its relationships lead to each sheet's part and to the shared
// strings. Part names are resolved as the package format says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/tables/xlsx_limits.h"
#include "readers/tables/zip_archive.h"

namespace tables {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

// A sheet as the workbook lists it, in tab order.
struct SheetEntry {
  std::string name;
  std::string relationshipId;
  bool hidden = false;  // state "hidden" or "veryHidden": not on a tab
};

// The workbook's part: from the root's relationships, or where old writers
// put it.
std::string findWorkbookPart(const ZipArchive& archive,
                             const XlsxLimits& limits);

// The sheets the workbook part lists; raises when it lists none, or more
// than limits.maxSheets.
std::vector<SheetEntry> readSheetList(const ZipArchive& archive,
                                      const std::string& workbookPart,
                                      const XlsxLimits& limits);

// The relationships of `part` (from "xl/_rels/workbook.xml.rels" for
// "xl/workbook.xml").
std::vector<Relationship> readRelationshipsOf(const ZipArchive& archive,
                                              const std::string& part,
                                              const XlsxLimits& limits);

// The first relationship whose type ends with `typeEnd` ("/sharedStrings").
const Relationship* findByType(const std::vector<Relationship>& list,
                               std::string_view typeEnd);

// A relationship's target as a part name: relative to the folder of the
// part that names it, or from the package root when it starts with "/".
std::string resolveTarget(std::string_view sourcePart, std::string_view target);

}  // namespace tables
