// Streaming XML of one workbook member through expat: the member is
// inflated and parsed a chunk at a time, and a handler may pause the parse
// after any event (a sheet is read one row per pause). Document type
// declarations, which workbooks never have, are refused, and with them
// every entity expansion; nesting depth and the bytes held for one
// unfinished tag are capped.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "readers/tables/xlsx_limits.h"
#include "readers/tables/zip_archive.h"

typedef struct XML_ParserStruct* XML_Parser;

namespace tables {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Element names without their namespace prefix ("x:row" is "row").
  // `attributes` alternate names and values, ending with a null pointer.
  virtual void startElement(std::string_view name,
                            const char* const* attributes) = 0;
  virtual void endElement(std::string_view name) = 0;
  // Text, possibly in several pieces.
  virtual void characters(std::string_view text) = 0;
};

// The value of the attribute with that local name, or null.
const char* findAttribute(const char* const* attributes, std::string_view name);

class XmlStream {
 public:
  XmlStream(ZipMember member, XmlHandler& handler, const XlsxLimits& limits);
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;
  ~XmlStream();

  // Parses until a handler pauses (true) or the document ends (false).
  // Exceptions raised by the handler come out here.
  bool parseSome();
  // From a handler: parseSome returns once the current event is handled.
  void pause();
  // Depth of the element being handled (1 for the root).
  int depth() const { return depth_; }
  const std::string& memberName() const { return member_.name(); }

 private:
  static void onStart(void* self, const char* name, const char** attributes);
  static void onEnd(void* self, const char* name);
  static void onCharacters(void* self, const char* text, int length);
  static void onDoctype(void* self, const char* name, const char* systemId,
                        const char* publicId, int hasInternalSubset);
  // Keeps a handler's exception to raise once expat has returned: C++
  // exceptions must not cross expat's C frames.
  void abortWith(std::exception_ptr error);
  [[noreturn]] void raiseParseError();

  ZipMember member_;
  XmlHandler& handler_;
  XML_Parser parser_ = nullptr;
  std::size_t maxTokenBytes_;
  int maxDepth_;
  int depth_ = 0;
  long long fed_ = 0;
  bool finalFed_ = false;
  bool suspended_ = false;
  bool finished_ = false;
  std::exception_ptr error_;
};

}  // namespace tables
