// Workbooks in memory for the tests, written by libzip.

#include "tests/readers/tables/tables_test_support.h"

#include <zip.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tables_testing {

namespace {

constexpr std::string_view kMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::string buildZip(const std::vector<Member>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
  zip_source_keep(target);
  for (const Member& member : members) {
    zip_source_t* data =
        zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
    const zip_int64_t index =
        zip_file_add(archive, member.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << zip_strerror(archive);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             member.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
  }
  EXPECT_EQ(zip_close(archive), 0);
  std::string bytes;
  EXPECT_EQ(zip_source_open(target), 0);
  zip_source_seek(target, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  EXPECT_EQ(zip_source_read(target, bytes.data(), bytes.size()),
            static_cast<zip_int64_t>(bytes.size()));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

std::string sheetXml(const std::string& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
         std::string(kMain) + "\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

std::string buildWorkbook(const std::string& sheet,
                          const std::string& sharedStringsXml) {
  return buildWorkbook(std::vector<Sheet>{{"Sheet1", sheet}}, sharedStringsXml);
}

std::string buildWorkbook(const std::vector<Sheet>& sheets,
                          const std::string& sharedStringsXml) {
  const std::string relationshipType = std::string(kRelationships);
  std::string list;
  std::string workbookRelationships =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships\">";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    list += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + number +
            "\"" + (sheets[i].hidden ? " state=\"hidden\"" : "") +
            " r:id=\"rId" + number + "\"/>";
    workbookRelationships +=
        "<Relationship Id=\"rId" + number + "\" Type=\"" + relationshipType +
        "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
  }
  if (!sharedStringsXml.empty()) {
    workbookRelationships += "<Relationship Id=\"rId" +
                             std::to_string(sheets.size() + 1) + "\" Type=\"" +
                             relationshipType +
                             "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  }
  workbookRelationships += "</Relationships>";
  std::vector<Member> members = {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
       "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
           relationshipType +
           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + std::string(kMain) +
                              "\" xmlns:r=\"" + relationshipType +
                              "\"><sheets>" + list + "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", workbookRelationships},
  };
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    members.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                       sheets[i].xml});
  }
  if (!sharedStringsXml.empty()) {
    members.push_back({"xl/sharedStrings.xml", sharedStringsXml});
  }
  return buildZip(members);
}

}  // namespace tables_testing
