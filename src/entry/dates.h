// Dates as the entry screens keep them.  Every date of a person or a
// marriage is 15 characters of text: a date typed as digits (with or without
// slashes, with or without a word such as ABT in front) is rewritten in the
// date format of the options, and anything else stays exactly as typed, so
// that a year alone, a month in words or a remark remain possible.  The same
// format tells the age where day, month and year stand in a stored date.
//
// Nothing here refuses a date the user typed: an entry that is no digit form
// (letters, "31 Feb", a year alone) is kept as it is, and digits are only
// moved into place, never checked against a calendar.
//
//   const DateRules rules = dateRules(s);
//   int exit = editDate(s, 3, 12, person.dates[0]);     // typed, then rewritten
//   std::string age = ageText(s.msg, ageInYears(rules, person.dates[0], person.dates[2], s.machine.today()));
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/language.h"
#include "common/options.h"
#include "fieldedit/field_editor.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "session/session.h"

namespace rw::entry {

// Every stored date is this wide; an empty date is all blanks.
constexpr size_t kDateWidth = 15;

// The words that may stand before a date ("ABT", "BEF", ...), and the
// caption of the age.
constexpr int kFirstQualifierMessage = 703, kLastQualifierMessage = 706;
constexpr int kAgeCaptionMessage = 250;

// What the dates of one program follow: built once from the options, the
// month names and the language file, then handed to every date routine.
struct DateRules {
  // The Date option: 0 keeps every entry as typed (and gives no age); 1 to
  // 11 are the formats; any other value beeps and keeps the digits.
  int format = 0;
  // Twelve three-letter names, January first (36 characters); in capitals
  // when the Month option is 0.
  std::string monthNames;
  // Fills a one-digit part typed between slashes, and stands for the leading
  // zero of the day in the formats that begin with the day and name the
  // month: "0" when the Month option is 0, a blank otherwise.
  char pad = '0';
  // Compared, as the language file spells them, with the first three
  // characters of an entry folded to upper case.
  std::array<std::string, 4> qualifiers;
};

// The rules from the options (Date and Month), the month-name text as the
// language file has it (folded here when the Month option asks) and the
// qualifier words of `msg`.
DateRules dateRules(const common::Options& options, std::string_view monthNames, const common::MessageTable& msg);
// The same for a running program: its options, the month names it keeps
// with today's date (the language file's copy is emptied at start-up), and
// its messages.
DateRules dateRules(const session::Session& s);

// The three letters of month 1 to 12; "___" for any other number.
std::string monthName(const DateRules& rules, int month);

enum class DateOutcome {
  kKept,           // not a digit form (or format 0): the entry as typed
  kConverted,      // digits rewritten in the format
  kUnknownFormat,  // a digit form, but the format is not one of 1 to 11: the
                   // digits as they were read, with the word in front; a beep
  kTooLong,        // more than 15 characters that are not blanks: nothing to
                   // store, the caller keeps what it had
};

struct DateEntry {
  std::string text;  // 15 characters; empty only when kTooLong
  DateOutcome outcome = DateOutcome::kKept;
};

// What a typed date becomes.  `entry` is the field as typed (shorter texts
// count as padded with blanks).
DateEntry convertDate(const DateRules& rules, std::string_view entry);

// The date entry a screen runs after a date field was edited: the text to
// keep.  A rewritten date is shown at (row, col) in the console's current
// colours (the field's own, right after the field editor); an unknown
// format beeps.  A text that does not fit a date comes back unchanged.
std::string dateEntry(machine::Console& con, const DateRules& rules, std::string_view field, int row, int col);

// A date field of a screen: `date` (15 characters; a shorter one is padded)
// is edited at (row, col) with the session's field editor and then goes
// through the date entry, which it leaves in `date`.  Returns the exit code
// that ended the editing; the date entry runs whatever the key.
int editDate(session::Session& s, int row, int col, std::string& date, const fieldedit::FieldHooks& hooks = {});

// Day, month and year read out of a stored date by where the format puts
// them; a part that does not read as a number is 0, and so is a month name
// that is not one of the twelve.  All 0 for format 0 or an unknown format.
struct DateParts {
  int day = 0, month = 0, year = 0;
  bool operator==(const DateParts&) const = default;
};
DateParts readDateParts(const DateRules& rules, std::string_view stored);

// Whole years from the `start` date to the `end` date, or to `today` when
// `end` is blank: one less while the end's month and day come before the
// start's.  No value when there is nothing to count from: format 0, a blank
// start, or a start or end whose year reads as 0.
std::optional<int> ageInYears(const DateRules& rules, std::string_view start, std::string_view end,
                              const machine::Date& today);

// The age as the family-group screen shows it: the caption and the number
// ("Age 49"); empty when there is no age or it is below 0 or 125 and above.
std::string ageText(const common::MessageTable& msg, std::optional<int> age);

// A record's last-changed stamp (YYYYMMDD) as day, month name and year:
// "04-MAY-1993".  A month below 1 is taken as January.
std::string lastChangedText(const DateRules& rules, std::string_view stamp);

}  // namespace rw::entry
