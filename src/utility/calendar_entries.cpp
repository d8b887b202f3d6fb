#include "utility/calendar_entries.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "common/text.h"
#include "store/record_walk.h"
#include "common/whole_file.h"
#include "utility/surname_words.h"

namespace rw::utility {

using common::fitText;
using common::trim;
using common::trimRight;
using common::upperAscii;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

constexpr size_t kTextWidth = 40;
constexpr uint32_t kLargestShownNumber = 999999;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Month names of other languages hold code page 437 letters ("F\x82v").
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 128;
}

bool validDay(int month, int day) {
  static constexpr std::array<int, 13> kDays{0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[static_cast<size_t>(month)];
}

// 1-based character of the 15-character date.
char at(const std::string& t, int pos) { return t[static_cast<size_t>(pos - 1)]; }

bool blankFrom(const std::string& t, int pos) {
  for (int p = pos; p <= static_cast<int>(t.size()); ++p)
    if (at(t, p) != ' ') return false;
  return true;
}

// A day or month of two digits as the entry writes it: two digits, or a
// digit behind the blank that pads it.
bool twoDigitPart(const std::string& t, int pos) {
  return (isDigit(at(t, pos)) || at(t, pos) == ' ') && isDigit(at(t, pos + 1));
}
bool namePart(const std::string& t, int pos) {
  for (int p = pos; p < pos + 3; ++p)
    if (!isLetter(at(t, p))) return false;
  return true;
}
// The year may hold what the entry lets through in place of digits.
bool yearPart(const std::string& t, int pos) {
  for (int p = pos; p < pos + 4; ++p) {
    const char c = at(t, p);
    if (!isDigit(c) && c != '?' && c != '_' && c != '-' && c != ' ') return false;
  }
  return true;
}

// True when the text has the exact shape the date entry writes in
// `format`, so that reading its parts by position means something.
bool hasShapeOf(const std::string& t, int format) {
  switch (format) {
    case 1:
    case 7:
    case 2:
    case 8: {
      const char sep = format == 1 || format == 7 ? '-' : ' ';
      return twoDigitPart(t, 1) && at(t, 3) == sep && namePart(t, 4) && at(t, 7) == sep && yearPart(t, 8) &&
             blankFrom(t, 12);
    }
    case 3:
    case 4:
    case 9: {
      const char sep = format == 3 ? '/' : '-';
      return twoDigitPart(t, 1) && at(t, 3) == sep && twoDigitPart(t, 4) && at(t, 6) == sep && yearPart(t, 7) &&
             blankFrom(t, 11);
    }
    case 5:
    case 6: {
      const char sep = format == 5 ? '-' : ' ';
      return namePart(t, 1) && at(t, 4) == sep && twoDigitPart(t, 5) && at(t, 7) == sep && yearPart(t, 8) &&
             blankFrom(t, 12);
    }
    case 10:
    case 11: {
      const char sep = format == 10 ? '.' : '-';
      return yearPart(t, 1) && at(t, 5) == sep && twoDigitPart(t, 6) && at(t, 8) == sep && twoDigitPart(t, 9) &&
             blankFrom(t, 11);
    }
    default: return false;
  }
}

bool dayFirstFormat(int format) { return format == 7 || format == 8 || format == 9; }

// A date as the user typed it and the entry kept it.
std::optional<MonthDay> readAsTyped(const entry::DateRules& rules, const std::string& text) {
  const std::string names = upperAscii(fitText(rules.monthNames, 36));
  struct Number {
    int value;
    size_t digits;
  };
  std::vector<Number> numbers;
  std::vector<int> months;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == ',' || c == '.' || c == '/' || c == '-') {
      ++i;
      continue;
    }
    if (!isDigit(c) && !isLetter(c) && c != '?' && c != '_') return std::nullopt;
    size_t end = i;
    while (end < text.size() && (isDigit(text[end]) || isLetter(text[end]) || text[end] == '?' || text[end] == '_'))
      ++end;
    const std::string word = text.substr(i, end - i);
    i = end;
    size_t digits = 0;
    while (digits < word.size() && isDigit(word[digits])) ++digits;
    if (digits == word.size()) {
      if (digits > 4) return std::nullopt;
      numbers.push_back({std::stoi(word), digits});
      continue;
    }
    if (digits > 0) {
      // "15th", "1st": an ordinal day.
      const std::string tail = upperAscii(word.substr(digits));
      if (digits > 2 || (tail != "ST" && tail != "ND" && tail != "RD" && tail != "TH")) return std::nullopt;
      numbers.push_back({std::stoi(word.substr(0, digits)), digits});
      continue;
    }
    if (word.size() < 3 || !std::all_of(word.begin(), word.end(), isLetter)) return std::nullopt;
    const size_t found = names.find(upperAscii(word.substr(0, 3)));
    if (found == std::string::npos || found % 3 != 0) return std::nullopt;  // a word, not a month
    months.push_back(static_cast<int>(found / 3) + 1);
  }
  if (months.size() > 1) return std::nullopt;

  std::vector<int> small;  // one or two digits: a day or a month
  int years = 0;
  for (const Number& n : numbers) {
    if (n.digits <= 2) small.push_back(n.value);
    else ++years;
  }
  if (years > 1) return std::nullopt;
  MonthDay d;
  if (months.size() == 1) {
    if (small.size() != 1) return std::nullopt;
    d = {months[0], small[0]};
  } else {
    // Only numbers: a year first takes month and day after it; otherwise
    // the year, if any, comes last.
    if (small.size() != 2) return std::nullopt;
    if (years == 1 && numbers.front().digits <= 2 && numbers.back().digits <= 2) return std::nullopt;
    const bool yearFirst = years == 1 && numbers.front().digits > 2;
    const int a = small[0], b = small[1];
    if (yearFirst) d = {a, b};
    else if (a > 12 && b <= 12) d = {b, a};
    else if (b > 12 && a <= 12) d = {a, b};
    else if (dayFirstFormat(rules.format)) d = {b, a};
    else d = {a, b};
  }
  if (!validDay(d.month, d.day)) return std::nullopt;
  return d;
}

}  // namespace

std::optional<MonthDay> calendarDay(const entry::DateRules& rules, std::string_view stored) {
  const std::string text = fitText(stored, entry::kDateWidth);
  if (trim(text).empty()) return std::nullopt;
  // The current format first; then the others, of the two that look alike
  // (month-day-year and day-month-year with dashes) the one whose order the
  // current format shares.
  static constexpr std::array<int, 11> kMonthFirst{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  static constexpr std::array<int, 11> kDayFirst{1, 2, 3, 9, 5, 6, 7, 8, 4, 10, 11};
  std::array<int, 12> formats{};
  formats[0] = rules.format;
  const auto& rest = dayFirstFormat(rules.format) ? kDayFirst : kMonthFirst;
  std::copy(rest.begin(), rest.end(), formats.begin() + 1);
  // Rules of another format are made only when a date needs them: most
  // dates are in the current one, and a copy costs more than the reading.
  std::optional<entry::DateRules> other;
  for (size_t i = 0; i < formats.size(); ++i) {
    const int f = formats[i];
    if (f < 1 || f > 11 || (i > 0 && f == rules.format)) continue;
    if (!hasShapeOf(text, f)) continue;
    if (f != rules.format && !other) other = rules;
    if (other) other->format = f;
    const entry::DateParts p = entry::readDateParts(f == rules.format ? rules : *other, text);
    if (validDay(p.month, p.day)) return MonthDay{p.month, p.day};
  }
  return readAsTyped(rules, text);
}

namespace {
// The line of an entry added to `out`: one pass, no pieces made on the way
// (a file has a line for every person).
void appendEntryLine(std::string& out, const CalendarEntry& e) {
  const size_t text = std::min(e.text.size(), kTextWidth);
  out.append(e.text, 0, text);
  out.append(kTextWidth - text, ' ');
  const uint32_t shown = e.number <= kLargestShownNumber ? e.number : 0;
  char tail[24];
  std::snprintf(tail, sizeof tail, "%6u   %02d%02d\r\n", shown, std::clamp(e.date.month, 0, 99),
                std::clamp(e.date.day, 0, 99));
  out += tail;
}
}  // namespace

std::string entryLine(const CalendarEntry& e) {
  std::string out;
  appendEntryLine(out, e);
  return out;
}

std::string birthFileBytes(const std::vector<CalendarEntry>& entries) {
  std::string out;
  out.reserve(entries.size() * 55);
  for (const CalendarEntry& e : entries) appendEntryLine(out, e);
  return out;
}

NameRules nameRules(const common::MessageTable& msg, const common::Options& options) {
  NameRules r;
  r.last1 = options.last1;
  r.last2 = options.last2;
  r.messages = &msg;
  r.fitter.last1 = options.last1;
  r.fitter.last2 = options.last2;
  r.fitter.prefixes = prefixWords(msg);
  r.fitter.suffixes = suffixWords(msg);
  return r;
}

namespace {

std::string plainName(const NameRules& rules, std::string_view name, int width) {
  const std::string_view head = name.substr(0, std::min(name.size(), static_cast<size_t>(width)));
  const bool marked = (!rules.last1.empty() && name.find(rules.last1) != std::string_view::npos) ||
                      (!rules.last2.empty() && name.find(rules.last2) != std::string_view::npos);
  // Without surname markers the fitting of a name that fits changes nothing.
  if (!marked && name.size() <= static_cast<size_t>(width)) return trimRight(head);
  // The fitting may leave the two blanks of the markers it took out past the width.
  return trimRight(fitText(trimRight(rules.fitter.fit(name, width)), static_cast<size_t>(width)));
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > i) out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

std::string givenAndSurname(const NameRules& rules, std::string_view name) {
  const std::string plain = plainName(rules, name, static_cast<int>(kTextWidth));
  static const common::MessageTable kNoWords;
  const std::string surname = surnameOf(name, rules.last1, rules.last2, rules.messages ? *rules.messages : kNoWords);
  const std::vector<std::string> all = words(plain);
  if (all.size() < 2 || surname.empty() || surname == trim(fitText(name, kTextWidth))) return plain;
  const std::vector<std::string> surnameWords = words(surname);
  std::string given = all[0];
  // A name that begins with its marked surname: the given name follows it.
  if (!surnameWords.empty() && upperAscii(given) == upperAscii(surnameWords[0]) && all.size() > surnameWords.size())
    given = all[surnameWords.size()];
  if (upperAscii(given) == upperAscii(surnameWords.empty() ? "" : surnameWords[0])) return surname;
  return given + " " + surname;
}

std::string coupleText(const NameRules& rules, std::string_view husband, std::string_view wife) {
  const std::string a = trim(husband), b = trim(wife);
  const std::string joiner = " & ";
  if (a.empty() || b.empty()) return plainName(rules, a.empty() ? b : a, static_cast<int>(kTextWidth));
  if (a.size() + joiner.size() + b.size() <= kTextWidth) return a + joiner + b;
  // Each half keeps what the other leaves, at least about half the room.
  const int room = static_cast<int>(kTextWidth - joiner.size());
  const int half = room / 2;
  int roomA = std::min(static_cast<int>(a.size()), std::max(room - static_cast<int>(b.size()), half));
  const int roomB = room - roomA;
  const std::string sa = plainName(rules, a, roomA), sb = plainName(rules, b, roomB);
  return trimRight(fitText(sa + joiner + sb, kTextWidth));
}

MadeEntries CalendarMaker::make(store::RecordStore& s, const CalendarChoice& choice) const {
  MadeEntries made;
  // What an anniversary needs of each spouse, kept for every person (a
  // marriage may name one whose own record forgot it), in number order as
  // the walk reads them; the names are made short only for the couples.
  std::vector<uint32_t> numbers;
  std::string names;  // 40 characters a person
  std::vector<char> died;

  const int personStatus = store::walkByNumber(s, store::DataFile::Person, [&] {
    ++made.persons;
    const PersonRecord& p = s.person;
    const uint32_t number = p.get(PersonRecord::number);
    const bool dead = PersonRecord::eventDate(3).view(p.data()).find_first_not_of(' ') != std::string_view::npos;
    if (choice.anniversaries) {
      numbers.push_back(number);
      names += PersonRecord::name.view(p.data());
      died.push_back(dead ? 1 : 0);
    }
    if (!choice.birthdays || (dead && !choice.withDeathDate)) return;
    const std::optional<MonthDay> day = calendarDay(dates_, PersonRecord::eventDate(1).view(p.data()));
    if (!day) return;
    std::string text = plainName(names_, PersonRecord::name.view(p.data()), static_cast<int>(kTextWidth));
    if (text.empty()) return;  // nothing to show in the cell
    made.entries.push_back({std::move(text), number, *day});
    ++made.birthdays;
  });
  if (personStatus != 0) {
    made.readFailure = personStatus;
    return made;
  }
  if (!choice.anniversaries) return made;

  const int marriageStatus = store::walkByNumber(s, store::DataFile::Marriage, [&] {
    ++made.marriages;
    const MarriageRecord& m = s.marriage;
    const std::optional<MonthDay> day = calendarDay(dates_, MarriageRecord::eventDate(1).view(m.data()));
    if (!day) return;
    // The index of a person among those read, or -1.
    auto find = [&](uint32_t n) -> long {
      if (n == 0) return -1;
      auto it = std::lower_bound(numbers.begin(), numbers.end(), n);
      return it != numbers.end() && *it == n ? static_cast<long>(it - numbers.begin()) : -1;
    };
    const long husband = find(m.get(MarriageRecord::husband)), wife = find(m.get(MarriageRecord::wife));
    if (husband < 0 && wife < 0) return;
    if (!choice.withDeathDate && ((husband >= 0 && died[static_cast<size_t>(husband)]) ||
                                  (wife >= 0 && died[static_cast<size_t>(wife)])))
      return;
    auto shortName = [&](long i) {
      return i < 0 ? std::string() : givenAndSurname(names_, std::string_view(names).substr(static_cast<size_t>(i) * kTextWidth, kTextWidth));
    };
    made.entries.push_back({coupleText(names_, shortName(husband), shortName(wife)), 0, *day});
    ++made.anniversaries;
  });
  made.readFailure = marriageStatus;
  return made;
}

machine::DosStatus writeBirthFile(machine::DosFileSystem& dos, const common::DataDirectory& dir,
                                  const std::vector<CalendarEntry>& entries) {
  return common::writeWholeFile(dos, dir.file(kBirthFileName), birthFileBytes(entries));
}

}  // namespace rw::utility
