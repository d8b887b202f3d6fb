/*
 * Builds the default report file name and the page-header date from today's date through
 * MonthAbbreviations, and sorts a typed file name by the DOS existence test into usable or
 * ask-again.
 */
#include "common/report_file_name.h"

#include <cstdio>

#include "common/text.h"

namespace rw::common {

namespace {

// Compared against existenceTest's answer, which this code takes as 256 plus the DOS error number.
constexpr int kPathNotFound = 256 + static_cast<int>(machine::DosError::kPathNotFound);
constexpr int kInvalidDrive = 256 + static_cast<int>(machine::DosError::kInvalidDrive);

std::string twoDigits(int n) {
  char buf[8];
  // Keeps the last two digits, also for negatives: 1993 gives 93, -3 gives 97.
  std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
  return buf;
}

}  // namespace

MonthAbbreviations::MonthAbbreviations(std::string_view message, int monthOption)
    : names_(monthOption == 0 ? upperAscii(message) : std::string(message)) {}

std::string MonthAbbreviations::operator()(int month) const {
  if (month < 1 || month > 12) return "___";
  // Month 3 starts at offset 6; a message ending before that gives an empty name, one ending
  // inside it a shorter name.
  size_t at = static_cast<size_t>(month - 1) * 3;
  return at < names_.size() ? names_.substr(at, 3) : std::string();
}

std::string defaultReportFileName(const machine::Date& today, const MonthAbbreviations& months) {
  return fitText(twoDigits(today.day) + months(today.month) + twoDigits(today.year) + ".TXT", kReportFileNameWidth);
}

std::string reportHeaderDate(const machine::Date& today, const MonthAbbreviations& months, int headOption) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", today.year);
  std::string date = headOption == 1 ? twoDigits(today.day) + "-" + months(today.month) + "-" + year
                                     : twoDigits(today.month) + "-" + twoDigits(today.day) + "-" + year;
  return fitText(date, kHeaderDateWidth);
}

ReportFileAnswer examineReportFileName(const machine::DosFileSystem& dos, std::string_view typed) {
  ReportFileAnswer a;
  a.name = trim(typed);
  if (a.empty()) return a;
  a.existence = dos.existenceTest(a.name);
  // Only the asterisk and question mark count as wildcards.
  bool wildcard = a.name.find_first_of("*?") != std::string::npos;
  a.askAgain = wildcard || a.existence == kPathNotFound || a.existence == kInvalidDrive;
  return a;
}

}  // namespace rw::common
