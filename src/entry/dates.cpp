#include "entry/dates.h"

#include <algorithm>

#include "common/text.h"

namespace rw::entry {

using common::parseNumber;

namespace {

// A date typed as digits is eight characters: two, two and four in the
// order of the format, each a digit or one of these stand-ins for a part
// the user does not know.
bool digitFormCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '?' || c == ' '; }

bool allBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Characters `from` to `to` (1-based, both included) of a text, blank
// beyond its end, so that a short stored date reads like its padded self.
std::string part(std::string_view text, size_t from, size_t to) {
  return common::fitText(from <= text.size() ? text.substr(from - 1) : std::string_view{}, to - from + 1);
}

// The month a stored name stands for, whatever the case it was typed in:
// only a name found where one of the twelve begins counts.
int monthNumberOfName(const DateRules& rules, std::string_view name) {
  const std::string names = common::upperAscii(rules.monthNames);
  const size_t at = names.find(common::upperAscii(name));
  if (at == std::string::npos || at % 3 != 0 || at > 33) return 0;
  return static_cast<int>(at / 3) + 1;
}

// The digit forms with slashes: one-digit parts get the pad character in
// front and the slashes go, so that 1/2/1850, 01/2/1850, 1/02/1850 and
// 01/02/1850 all become the same eight characters.  Each step works on what
// the one before left; every step keeps the text 15 long.
std::string withoutSlashes(std::string t, char pad) {
  if (t[1] == '/') t = std::string(1, pad) + t[0] + t.substr(2);
  if (t[2] == '/') t = t.substr(0, 2) + t.substr(3) + ' ';
  if (t[3] == '/') t = t.substr(0, 2) + pad + t[2] + t.substr(4);
  if (t[4] == '/') t = t.substr(0, 4) + t.substr(5) + ' ';
  return t;
}

// The eight characters d1..d8 written in the format; empty for a format
// that has no layout.
std::string layout(const DateRules& rules, const std::string& d) {
  const std::string d12 = d.substr(0, 2), d34 = d.substr(2, 2), d56 = d.substr(4, 2), d78 = d.substr(6, 2);
  const std::string year = d.substr(4, 4);
  auto name = [&](const std::string& digits) { return monthName(rules, parseNumber(digits)); };
  std::string r;
  switch (rules.format) {
    case 1: r = d34 + "-" + name(d12) + "-" + year; break;
    case 2: r = d34 + " " + name(d12) + " " + year; break;
    case 3: r = d12 + "/" + d34 + "/" + year; break;
    case 4:
    case 9: r = d12 + "-" + d34 + "-" + year; break;
    case 5: r = name(d12) + "-" + d34 + "-" + year; break;
    case 6: r = name(d12) + " " + d34 + " " + year; break;
    case 7: r = d12 + "-" + name(d34) + "-" + year; break;
    case 8: r = d12 + " " + name(d34) + " " + year; break;
    case 10: r = d12 + d34 + "." + d56 + "." + d78; break;
    case 11: r = d12 + d34 + "-" + d56 + "-" + d78; break;
    default: return {};
  }
  // A day written first before a month name reads better without its zero.
  const bool dayFirstWithName = rules.format == 1 || rules.format == 2 || rules.format == 7 || rules.format == 8;
  if (dayFirstWithName && r[0] == '0') r[0] = rules.pad;
  return r;
}

}  // namespace

DateRules dateRules(const common::Options& options, std::string_view monthNames, const common::MessageTable& msg) {
  DateRules r;
  r.format = options.dateFormat;
  r.monthNames = common::fitText(monthNames, 36);
  if (options.month == 0) r.monthNames = common::upperAscii(r.monthNames);
  r.pad = options.month == 0 ? '0' : ' ';
  for (int n = kFirstQualifierMessage; n <= kLastQualifierMessage; ++n)
    r.qualifiers[static_cast<size_t>(n - kFirstQualifierMessage)] = msg(n);
  return r;
}

DateRules dateRules(const session::Session& s) { return dateRules(s.options, s.today.monthNames, s.msg); }

std::string monthName(const DateRules& rules, int month) {
  if (month < 1 || month > 12) return "___";
  return part(rules.monthNames, static_cast<size_t>(3 * month - 2), static_cast<size_t>(3 * month));
}

DateEntry convertDate(const DateRules& rules, std::string_view entry) {
  if (entry.size() > kDateWidth && !allBlank(entry.substr(kDateWidth))) return {"", DateOutcome::kTooLong};
  const std::string typed = common::fitText(entry, kDateWidth);
  const DateEntry kept{typed, DateOutcome::kKept};
  if (rules.format == 0) return kept;
  if (common::trimRight(typed).size() < 6) return kept;

  // A word in front of the date keeps the case it was typed in, and the one
  // blank that follows it.
  std::string t = typed, qualifier;
  if (parseNumber(t) <= 0) {
    const std::string first = common::upperAscii(t.substr(0, 3));
    if (std::find(rules.qualifiers.begin(), rules.qualifiers.end(), first) != rules.qualifiers.end()) {
      qualifier = t.substr(0, 3);
      t = t.substr(3) + "   ";
      if (t[0] == ' ') {
        qualifier += ' ';
        t = t.substr(1) + ' ';
      }
    }
  }
  // Only the date itself must leave the last three characters free: with
  // its word, "abt 3/15/1850" already reaches the thirteenth.
  if (!allBlank(std::string_view(t).substr(12))) return kept;
  if (t[1] == '/' || t[2] == '/') t = withoutSlashes(t, rules.pad);

  if (!allBlank(std::string_view(t).substr(8))) return kept;
  if (!std::all_of(t.begin(), t.begin() + 8, digitFormCharacter)) return kept;
  if (t[7] == ' ') {
    // Six characters are a date of the 1900s with a two-digit year.
    if (t[6] != ' ' || t[5] == ' ') return kept;
    t = rules.format == 10 || rules.format == 11 ? "19" + t.substr(0, 6) : t.substr(0, 4) + "19" + t.substr(4, 2);
    t = common::fitText(t, kDateWidth);
  }

  std::string r = layout(rules, t.substr(0, 8));
  DateOutcome outcome = DateOutcome::kConverted;
  if (r.empty()) {
    r = t;
    outcome = DateOutcome::kUnknownFormat;
  }
  return {common::fitText(qualifier + r, kDateWidth), outcome};
}

std::string dateEntry(machine::Console& con, const DateRules& rules, std::string_view field, int row, int col) {
  const DateEntry e = convertDate(rules, field);
  switch (e.outcome) {
    case DateOutcome::kTooLong:
      return std::string(field);
    case DateOutcome::kKept:
      return e.text;
    case DateOutcome::kUnknownFormat:
      con.machine().beep();
      break;
    case DateOutcome::kConverted:
      break;
  }
  con.locate(row, col);
  con.print(e.text);
  return e.text;
}

int editDate(session::Session& s, int row, int col, std::string& date, const fieldedit::FieldHooks& hooks) {
  fieldedit::Field f;
  f.row = row;
  f.col = col;
  f.text = date.size() < kDateWidth ? common::fitText(date, kDateWidth) : date;
  const int exitCode = s.editor.edit(f, hooks);
  date = dateEntry(s.con, dateRules(s), f.text, row, col);
  return exitCode;
}

DateParts readDateParts(const DateRules& rules, std::string_view stored) {
  auto number = [&](size_t from, size_t to) { return parseNumber(part(stored, from, to)); };
  auto named = [&](size_t from) { return monthNumberOfName(rules, part(stored, from, from + 2)); };
  switch (rules.format) {
    case 1:
    case 2:
    case 7:
    case 8: return {number(1, 2), named(4), number(8, 11)};
    case 3:
    case 4: return {number(4, 5), number(1, 2), number(7, 10)};
    case 5:
    case 6: return {number(5, 6), named(1), number(8, 11)};
    case 9: return {number(1, 2), number(4, 5), number(7, 10)};
    case 10:
    case 11: return {number(9, 10), number(6, 7), number(1, 4)};
    default: return {};
  }
}

std::optional<int> ageInYears(const DateRules& rules, std::string_view start, std::string_view end,
                              const machine::Date& today) {
  if (rules.format == 0 || allBlank(start)) return std::nullopt;
  const DateParts from = readDateParts(rules, start);
  if (from.year == 0) return std::nullopt;
  DateParts to{today.day, today.month, today.year};
  if (!allBlank(end)) {
    to = readDateParts(rules, end);
    if (to.year == 0) return std::nullopt;
  }
  int age = to.year - from.year;
  if (to.month < from.month || (to.month == from.month && to.day < from.day)) --age;
  return age;
}

std::string ageText(const common::MessageTable& msg, std::optional<int> age) {
  if (!age || *age < 0 || *age >= 125) return {};
  return common::trimRight(msg(kAgeCaptionMessage)) + common::numberAsText(*age);
}

std::string lastChangedText(const DateRules& rules, std::string_view stamp) {
  const int month = std::max(1, parseNumber(part(stamp, 5, 6)));
  return part(stamp, 7, 8) + "-" + monthName(rules, month) + "-" + part(stamp, 1, 4);
}

}  // namespace rw::entry
