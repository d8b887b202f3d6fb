// The calendar's reading of stored dates, on any bytes a data file may hold:
// the first byte picks the date format (0 to 15) and, with its next bit, the
// Month option; the rest is the stored text.  Whatever comes in, a day read
// is one the month has, the calendar line keeps its columns, and a date the
// date entry wrote in the current format reads as the day and month the
// entry put there.
#include <cstdint>
#include <string>

#include "entry/dates.h"
#include "fuzz_dates.h"
#include "fuzz_check.h"
#include "utility/calendar_entries.h"

namespace {

bool validDay(int month, int day) {
  static const int kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw;
  if (size == 0) return 0;
  const entry::DateRules rules = fuzz::dateRulesOf(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<utility::MonthDay> day = utility::calendarDay(rules, text);
  if (day) {
    FUZZ_CHECK(validDay(day->month, day->day));
    const std::string line = utility::entryLine({text, static_cast<uint32_t>(size) * 100000u, *day});
    FUZZ_CHECK(line.size() == 55);
    FUZZ_CHECK(line.substr(53) == "\r\n");
  }

  // The same bytes typed into the date entry as digits and slashes: what it
  // stores reads back as the month and day it wrote there.
  if (text.find_first_not_of("0123456789/") == std::string::npos) {
    const entry::DateEntry stored = entry::convertDate(rules, text);
    const entry::DateParts parts = entry::readDateParts(rules, stored.text);
    if (stored.outcome == entry::DateOutcome::kConverted && validDay(parts.month, parts.day)) {
      const std::optional<utility::MonthDay> back = utility::calendarDay(rules, stored.text);
      FUZZ_CHECK(back && back->month == parts.month && back->day == parts.day);
    }
  }
  return 0;
}
