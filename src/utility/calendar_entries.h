// The dated entries of the calendar program, made from the data files:
// birthdays (the date of event 1) and marriage anniversaries (the date of
// marriage event 1), one line each in BIRTH2.DTA.
//
//   CalendarChoice choice;                       // what to include
//   CalendarMaker maker(entry::dateRules(s), nameRules(s.msg, s.options));
//   MadeEntries made = maker.make(s.data.store(), choice);
//   if (made.readFailure == 0) writeBirthFile(s.dos(), s.dataDirectory, made.entries);
//
// A stored date is any text of 15 characters: what the date entry wrote in
// one of its formats (the format may have changed since), or what the user
// typed and the entry kept.  Only a date with a month and a day that exist
// gives an entry; a year is not needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_directory.h"
#include "common/language.h"
#include "common/name_fit.h"
#include "common/options.h"
#include "entry/dates.h"
#include "machine/dosfs.h"
#include "store/record_store.h"

namespace rw::utility {

constexpr const char* kBirthFileName = "BIRTH2.DTA";

struct MonthDay {
  int month = 0, day = 0;
  bool operator==(const MonthDay&) const = default;
};

// The month and day of a stored date, or nothing when the text does not
// give both (a year alone, a month alone, a qualified date such as
// "ABT 15-MAR-1850", a text, a day the month does not have).  The formats
// of the date entry are tried first, the current one (`rules.format`)
// before the others; then the text is read as typed: numbers and month
// names in any order that leaves one day and one month ("15 March 1850",
// "March 15th", "1850-3-15").  Two numbers that could each be the month
// are taken in the order of the current format: day first for the formats
// that begin with the day, month first otherwise.
std::optional<MonthDay> calendarDay(const entry::DateRules& rules, std::string_view stored);

// One line of the calendar file.
struct CalendarEntry {
  std::string text;     // what the day cell shows; at most 40 characters
  uint32_t number = 0;  // the person's number; 0 for an anniversary
  MonthDay date;
};

// The line as the calendar reads it by column: the text in 1..40, the
// number right-aligned in 41..46 (0 when it does not fit six digits),
// blanks in 47..49, month in 50..51 and day in 52..53 as two digits, CR LF.
std::string entryLine(const CalendarEntry& e);
// The whole file: every entry's line, in order.
std::string birthFileBytes(const std::vector<CalendarEntry>& entries);

// How names are made short: the fitting of the report programs and the
// surname rule of the entry screens, both with the main program's words.
struct NameRules {
  common::NameFitter fitter;
  std::string last1 = "[", last2 = "]";
  const common::MessageTable* messages = nullptr;  // prefix and suffix words
};
NameRules nameRules(const common::MessageTable& msg, const common::Options& options);

// "Given Surname": the first given name and the surname of a name text,
// without the surname markers; a name of one word stays as it is.
std::string givenAndSurname(const NameRules& rules, std::string_view name);
// A couple as one cell text of at most 40 characters: "John Smith & Mary
// Jones", each half shortened when the whole would not fit.  An unknown
// partner is left out with the "&".
std::string coupleText(const NameRules& rules, std::string_view husband, std::string_view wife);

struct CalendarChoice {
  bool birthdays = true;
  bool anniversaries = true;
  // false: only persons without a death date, and only the anniversaries
  // of couples of whom neither has one.
  bool withDeathDate = true;
};

struct MadeEntries {
  std::vector<CalendarEntry> entries;  // birthdays by person number, then anniversaries by marriage number
  uint32_t persons = 0, marriages = 0;  // records read
  uint32_t birthdays = 0, anniversaries = 0;
  // A read that failed before the end of a file: its status (0 when every
  // record was read).  The entries are then incomplete.
  int readFailure = 0;
};

class CalendarMaker {
 public:
  CalendarMaker(entry::DateRules dates, NameRules names) : dates_(std::move(dates)), names_(std::move(names)) {}
  // Walks the person and marriage files by number.  Reads only.
  MadeEntries make(store::RecordStore& s, const CalendarChoice& choice) const;

 private:
  entry::DateRules dates_;
  NameRules names_;
};

// Writes BIRTH2.DTA in the data directory whole (beside, then renamed):
// a failure leaves the old file as it was.
machine::DosStatus writeBirthFile(machine::DosFileSystem& dos, const common::DataDirectory& dir,
                                  const std::vector<CalendarEntry>& entries);

}  // namespace rw::utility
