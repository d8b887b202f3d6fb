// Names and dates the report programs derive from today's date: the month
// abbreviations of the language file, the default report file name
// (07MAR93.TXT) and the date of the page header; and the check of a
// report file name the user typed.
#pragma once

#include <string>
#include <string_view>

#include "machine/dosfs.h"
#include "machine/machine.h"

namespace rw::common {

// The message holding the twelve three-letter month names, "JanFeb...".
constexpr int kMonthAbbreviationsMessage = 50;
// The report file name field: the default name is padded to this width,
// which also sets how much the user may type.
constexpr size_t kReportFileNameWidth = 21;
// The page header date, padded.
constexpr size_t kHeaderDateWidth = 11;

class MonthAbbreviations {
 public:
  // `message` is the language file's list; with the `Month` option at 0 the
  // names are upper-cased (a to z only).
  MonthAbbreviations(std::string_view message, int monthOption);

  // The name of month 1..12 (shorter when the message is short); "___"
  // for any other number.
  std::string operator()(int month) const;

 private:
  std::string names_;
};

// Two-digit day, month name, two-digit year, ".TXT", padded with blanks to
// kReportFileNameWidth: "07MAR93.TXT          ".
std::string defaultReportFileName(const machine::Date& today, const MonthAbbreviations& months);

// The page header date, padded to kHeaderDateWidth: "07-Mar-1993" when
// the `HEAD` option is 1, else the system form "03-07-1993".
std::string reportHeaderDate(const machine::Date& today, const MonthAbbreviations& months, int headOption);

// What the find-first test says about a typed report file name.
struct ReportFileAnswer {
  std::string name;    // the name as typed, trimmed
  int existence = 0;   // the existence test: 0 found, 258 not found (it will be made), ...
  bool askAgain = false;  // the name leads nowhere: beep and ask for another

  bool empty() const { return name.empty(); }
};

// Examines a typed name before the report opens it.  A missing folder or
// drive asks again, and so does a wildcard, which names no single file;
// a name that is found or not found is usable (a missing file is made).
// Other answers (a drive that is not ready) are left to the open, which
// reports them with their DOS status.
ReportFileAnswer examineReportFileName(const machine::DosFileSystem& dos, std::string_view typed);

}  // namespace rw::common
