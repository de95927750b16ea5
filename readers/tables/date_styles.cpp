// Date formats: the built-in ones by number, custom ones by their code.
#include "readers/tables/date_styles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readers/tables/xml_stream.h"

namespace tables {

namespace {

// Excel's built-in number formats that show a date (ECMA-376 Part 1,
// 18.8.30): 14-17 and 22, and the East Asian ones 27-36 and 50-58.
bool isBuiltInDate(long id) {
  return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) ||
         (id >= 50 && id <= 58);
}

// A custom code shows a date when it holds a day or year outside quoted
// text, escapes and [colour] or [$-locale] sections.
bool isDateCode(std::string_view code) {
  bool quoted = false;
  bool bracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
    } else if (bracket) {
      bracket = c != ']';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracket = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown as it is
    } else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') {
      return true;
    }
  }
  return false;
}

long numberOf(const char* text) {
  return text == nullptr ? -1 : std::strtol(text, nullptr, 10);
}

// At most as many cell formats as Excel allows.
constexpr std::size_t kMostFormats = 65536;

class StylesHandler final : public XmlHandler {
 public:
  explicit StylesHandler(std::vector<bool>& dates) : dates_(dates) {}
  void startElement(std::string_view name,
                    const char* const* attributes) override {
    if (name == "numFmt") {
      const char* code = findAttribute(attributes, "formatCode");
      if (code != nullptr && isDateCode(code) &&
          customDates_.size() < kMostFormats) {
        customDates_.push_back(numberOf(findAttribute(attributes, "numFmtId")));
      }
    } else if (name == "cellXfs") {
      inCellFormats_ = true;
    } else if (name == "xf" && inCellFormats_ && dates_.size() < kMostFormats) {
      const long id = numberOf(findAttribute(attributes, "numFmtId"));
      bool date = isBuiltInDate(id);
      for (const long custom : customDates_) date |= custom == id;
      dates_.push_back(date);
    }
  }
  void endElement(std::string_view name) override {
    if (name == "cellXfs") inCellFormats_ = false;
  }
  void characters(std::string_view) override {}

 private:
  std::vector<bool>& dates_;
  std::vector<long> customDates_;
  bool inCellFormats_ = false;
};

}  // namespace

void DateStyles::read(const ZipArchive& archive, const std::string& part,
                      const XlsxLimits& limits) {
  StylesHandler handler(dates_);
  XmlStream stream(archive.open(part, limits.maxSmallMemberBytes, limits),
                   handler, limits);
  while (stream.parseSome()) {
  }
}

std::string dateText(double serial) {
  // Serial 60 is 29 February 1900, a day that never was (kept by Excel for
  // Lotus 1-2-3); from serial 61 on, days count from 30 December 1899.
  if (!(serial >= 1 && serial < 2958466)) return {};
  const double whole = std::floor(serial);
  long minutes = std::lround((serial - whole) * 1440.0);
  long days = static_cast<long>(whole);
  if (minutes == 1440) {  // 23:59:59.9 shows as the next day
    minutes = 0;
    ++days;
  }
  if (days == 60) return "1900-02-29";
  if (days < 60) days += 1;  // before the day that never was
  // Days since 1970-01-01 (civil_from_days, H. Hinnant's algorithm).
  const long z = days - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = yoe + era * 400 + (month <= 2);
  char text[128];  // room for any long, so nothing is cut
  if (minutes == 0) {
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
  } else {
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld", year,
                  month, day, minutes / 60, minutes % 60);
  }
  return text;
}

}  // namespace tables
