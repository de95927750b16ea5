// The words of analyses as people and probe software write them.
#include "readers/common/vocabulary.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/ascii_text.h"

namespace thermometry {

namespace {

constexpr AbsenceMark kAbsenceMarks[] = {
    {"-", AbsentValue::notDetected},      {"--", AbsentValue::notDetected},
    {"n.d.", AbsentValue::notDetected},   {"n.d", AbsentValue::notDetected},
    {"nd", AbsentValue::notDetected},     {"bdl", AbsentValue::notDetected},
    {"b.d.l.", AbsentValue::notDetected}, {"b.d.l", AbsentValue::notDetected},
    {"bd", AbsentValue::notDetected},     {"b.d.", AbsentValue::notDetected},
    {"<dl", AbsentValue::notDetected},    {"<lod", AbsentValue::notDetected},
    {"<d.l.", AbsentValue::notDetected},  {"n.a.", AbsentValue::notAnalysed},
    {"na", AbsentValue::notAnalysed},     {"n/a", AbsentValue::notAnalysed},
};

struct TotalIronWord {
  std::string_view word;
  TotalIron iron;
};

// Squeezed: "FeO(t)", "FeO_t" and "FeO T" are all "feot".
constexpr TotalIronWord kTotalIronWords[] = {
    {"feot", TotalIron::asFeO},       {"feo*", TotalIron::asFeO},
    {"feotot", TotalIron::asFeO},     {"feototal", TotalIron::asFeO},
    {"fe2o3t", TotalIron::asFe2O3},   {"fe2o3*", TotalIron::asFe2O3},
    {"fe2o3tot", TotalIron::asFe2O3}, {"fe2o3total", TotalIron::asFe2O3},
    {"fetot", TotalIron::unstated},
};

struct NotAnOxideWord {
  std::string_view word;
  NotAnOxide kind;
};

constexpr NotAnOxideWord kNotAnOxideWords[] = {
    {"total", NotAnOxide::total},       {"totals", NotAnOxide::total},
    {"sum", NotAnOxide::total},         {"oxidetotal", NotAnOxide::total},
    {"totaloxides", NotAnOxide::total}, {"f", NotAnOxide::volatile_},
    {"cl", NotAnOxide::volatile_},      {"h2o", NotAnOxide::volatile_},
    {"h2o+", NotAnOxide::volatile_},    {"h2o*", NotAnOxide::volatile_},
    {"oh", NotAnOxide::volatile_},      {"co2", NotAnOxide::volatile_},
    {"o=f", NotAnOxide::volatile_},     {"o=cl", NotAnOxide::volatile_},
    {"o=fcl", NotAnOxide::volatile_},   {"o=f+cl", NotAnOxide::volatile_},
    {"f=o", NotAnOxide::volatile_},     {"cl=o", NotAnOxide::volatile_},
    {"s", NotAnOxide::volatile_},       {"bao", NotAnOxide::otherOxide},
    {"sro", NotAnOxide::otherOxide},    {"nio", NotAnOxide::otherOxide},
    {"zno", NotAnOxide::otherOxide},    {"p2o5", NotAnOxide::otherOxide},
    {"v2o3", NotAnOxide::otherOxide},   {"v2o5", NotAnOxide::otherOxide},
    {"so3", NotAnOxide::otherOxide},    {"li2o", NotAnOxide::otherOxide},
    {"zro2", NotAnOxide::otherOxide},   {"coo", NotAnOxide::otherOxide},
    {"sc2o3", NotAnOxide::otherOxide},  {"nb2o5", NotAnOxide::otherOxide},
    {"y2o3", NotAnOxide::otherOxide},   {"la2o3", NotAnOxide::otherOxide},
    {"ce2o3", NotAnOxide::otherOxide},  {"pbo", NotAnOxide::otherOxide},
    {"cuo", NotAnOxide::otherOxide},    {"b2o3", NotAnOxide::otherOxide},
    {"rb2o", NotAnOxide::otherOxide},   {"cs2o", NotAnOxide::otherOxide},
    {"tho2", NotAnOxide::otherOxide},   {"uo2", NotAnOxide::otherOxide},
    {"nd2o3", NotAnOxide::otherOxide},  {"sno2", NotAnOxide::otherOxide},
    {"wo3", NotAnOxide::otherOxide},    {"hfo2", NotAnOxide::otherOxide},
    {"ta2o5", NotAnOxide::otherOxide},  {"ga2o3", NotAnOxide::otherOxide},
    {"pr2o3", NotAnOxide::otherOxide},  {"sm2o3", NotAnOxide::otherOxide},
    {"nio2", NotAnOxide::otherOxide},   {"loi", NotAnOxide::lossOnIgnition},
    {"no", NotAnOxide::rowLabel},       {"no.", NotAnOxide::rowLabel},
    {"#", NotAnOxide::rowLabel},        {"point", NotAnOxide::rowLabel},
};

}  // namespace

const AbsenceMark* findAbsenceMark(std::string_view text) {
  for (const AbsenceMark& mark : kAbsenceMarks) {
    if (equalsIgnoringCase(text, mark.text)) return &mark;
  }
  return nullptr;
}

bool looksLikeAbsenceMark(std::string_view text) {
  return findAbsenceMark(text) != nullptr || equalsIgnoringCase(text, "lod") ||
         (text.size() > 1 && text.front() == '<');
}

bool isHeadingSeparator(char byte) {
  switch (byte) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '_':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '-':
    case '/':
    case ':':
    case ',':
    case ';':
    case '.':
    case '"':
      return true;
    default:
      return false;
  }
}

std::string squeezedHeading(std::string_view heading) {
  std::string squeezed;
  for (const char byte : heading) {
    if (!isHeadingSeparator(byte)) squeezed.push_back(lowerAscii(byte));
  }
  return squeezed;
}

std::optional<TotalIron> totalIronNamed(std::string_view squeezed) {
  for (const TotalIronWord& entry : kTotalIronWords) {
    if (entry.word == squeezed) return entry.iron;
  }
  return std::nullopt;
}

std::optional<NotAnOxide> notAnOxideNamed(std::string_view word) {
  for (const NotAnOxideWord& entry : kNotAnOxideWords) {
    if (entry.word == word) return entry.kind;
  }
  return std::nullopt;
}

}  // namespace thermometry
