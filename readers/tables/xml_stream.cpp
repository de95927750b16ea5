// Expat driven from inflated member bytes, with pausing for a pull reader.
#include "readers/tables/xml_stream.h"

#include <expat.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"

namespace tables {

namespace {

constexpr int kChunkBytes = 64 * 1024;

std::string_view localName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon == nullptr ? std::string_view(name)
                          : std::string_view(colon + 1);
}

[[noreturn]] void raiseXmlProblem(const std::string& member,
                                  std::string problem, std::string cause = {}) {
  thermometry::InputProblem detail;
  detail.value = member;
  detail.problem = std::move(problem);
  detail.cause = std::move(cause);
  throw thermometry::InOutError::invalidInput(std::move(detail));
}

}  // namespace

const char* findAttribute(const char* const* attributes,
                          std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (localName(attributes[0]) == name) return attributes[1];
  }
  return nullptr;
}

XmlStream::XmlStream(ZipMember member, XmlHandler& handler,
                     const XlsxLimits& limits)
    : member_(std::move(member)),
      handler_(handler),
      maxTokenBytes_(limits.maxXmlTokenBytes),
      maxDepth_(limits.maxXmlDepth) {
  parser_ = XML_ParserCreate(nullptr);
  if (parser_ == nullptr) throw std::bad_alloc();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &XmlStream::onStart, &XmlStream::onEnd);
  XML_SetCharacterDataHandler(parser_, &XmlStream::onCharacters);
  XML_SetStartDoctypeDeclHandler(parser_, &XmlStream::onDoctype);
}

XmlStream::~XmlStream() {
  if (parser_ != nullptr) XML_ParserFree(parser_);
}

void XmlStream::abortWith(std::exception_ptr error) {
  if (!error_) error_ = std::move(error);
  XML_StopParser(parser_, XML_FALSE);
}

void XmlStream::pause() { XML_StopParser(parser_, XML_TRUE); }

void XmlStream::onStart(void* self, const char* name, const char** attributes) {
  auto* stream = static_cast<XmlStream*>(self);
  if (stream->error_) return;
  try {
    if (++stream->depth_ > stream->maxDepth_) {
      raiseXmlProblem(stream->memberName(),
                      "nests XML elements more than " +
                          std::to_string(stream->maxDepth_) + " deep",
                      "a damaged or hostile file");
    }
    stream->handler_.startElement(localName(name), attributes);
  } catch (...) {
    stream->abortWith(std::current_exception());
  }
}

void XmlStream::onEnd(void* self, const char* name) {
  auto* stream = static_cast<XmlStream*>(self);
  if (stream->error_) return;
  try {
    stream->handler_.endElement(localName(name));
    --stream->depth_;
  } catch (...) {
    stream->abortWith(std::current_exception());
  }
}

void XmlStream::onCharacters(void* self, const char* text, int length) {
  auto* stream = static_cast<XmlStream*>(self);
  if (stream->error_) return;
  try {
    stream->handler_.characters(
        std::string_view(text, static_cast<std::size_t>(length)));
  } catch (...) {
    stream->abortWith(std::current_exception());
  }
}

void XmlStream::onDoctype(void* self, const char*, const char*, const char*,
                          int) {
  auto* stream = static_cast<XmlStream*>(self);
  try {
    raiseXmlProblem(stream->memberName(),
                    "holds a document type declaration, which workbooks "
                    "never have",
                    "a damaged or hostile file");
  } catch (...) {
    stream->abortWith(std::current_exception());
  }
}

void XmlStream::raiseParseError() {
  if (error_) std::rethrow_exception(error_);
  const XML_Error code = XML_GetErrorCode(parser_);
  if (code == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
  raiseXmlProblem(memberName(),
                  std::string("is damaged XML (") + XML_ErrorString(code) +
                      ", line " +
                      std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
}

bool XmlStream::parseSome() {
  for (;;) {
    XML_Status status;
    if (suspended_) {
      suspended_ = false;
      status = XML_ResumeParser(parser_);
    } else if (finished_) {
      return false;
    } else {
      void* buffer = XML_GetBuffer(parser_, kChunkBytes);
      if (buffer == nullptr) raiseParseError();
      const std::size_t count =
          member_.read(static_cast<char*>(buffer), kChunkBytes);
      fed_ += static_cast<long long>(count);
      finalFed_ = count == 0;
      status = XML_ParseBuffer(parser_, static_cast<int>(count), finalFed_);
    }
    if (status == XML_STATUS_ERROR) raiseParseError();
    if (status == XML_STATUS_SUSPENDED) {
      suspended_ = true;
      return true;
    }
    if (finalFed_) {
      finished_ = true;
      return false;
    }
    // Expat holds an unfinished tag whole; past this it is no workbook's.
    if (fed_ - XML_GetCurrentByteIndex(parser_) >
        static_cast<long long>(maxTokenBytes_)) {
      raiseXmlProblem(memberName(),
                      "holds an XML tag or name longer than " +
                          std::to_string(maxTokenBytes_ >> 20) + " MiB",
                      "a damaged or hostile file");
    }
  }
}

}  // namespace tables
