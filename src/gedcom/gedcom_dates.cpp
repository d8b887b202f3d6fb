#include "gedcom/gedcom_dates.h"

#include <cctype>
#include <vector>

#include "common/text.h"

namespace rw::gedcom {

namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool allDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> splitOn(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// 1..12 for an English month abbreviation or one of the rules' names; 0 otherwise.
int monthOf(const entry::DateRules* rules, std::string_view word) {
  const std::string up = common::upperAscii(word);
  for (int m = 0; m < 12; ++m)
    if (up == kMonths[m]) return m + 1;
  if (rules != nullptr && rules->monthNames.size() >= 36 && up.size() == 3) {
    const std::string names = common::upperAscii(rules->monthNames);
    for (int m = 0; m < 12; ++m)
      if (names.compare(m * 3, 3, up) == 0) return m + 1;
  }
  return 0;
}

int numberOf(std::string_view t, size_t maxDigits) {
  if (!allDigits(t) || t.size() > maxDigits) return -1;
  return std::stoi(std::string(t));
}

std::string gedcomForm(int day, int month, int year) {
  std::string out;
  if (day > 0) out = std::to_string(day) + " ";
  if (month > 0) out += std::string(kMonths[month - 1]) + " ";
  return out + std::to_string(year);
}

// The eight digits a user types for a date in the rules' format.
std::string typedDigits(int format, int day, int month, int year) {
  char buf[48];
  if (format >= 10)
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  else if (format >= 7)
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", day, month, year);
  else
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", month, day, year);
  return buf;
}

// A plain date (no qualifier) in GEDCOM form: a year; a month and a year;
// a day, a month and a year in words; or the digits form of the rules.
std::optional<std::string> plainDate(const entry::DateRules& rules, std::string_view text) {
  const std::string t = common::trim(text);
  if (t.empty()) return std::nullopt;
  const auto words = splitOn(t, " -./,");
  if (words.size() == 1) {
    const int y = numberOf(words[0], 4);
    if (y > 0) return std::to_string(y);
  }
  if (words.size() == 2) {
    const int m = monthOf(&rules, words[0]), y = numberOf(words[1], 4);
    if (m > 0 && y > 0) return gedcomForm(0, m, y);
  }
  if (words.size() == 3) {
    int d = numberOf(words[0], 2), m = monthOf(&rules, words[1]);
    if (m == 0) {  // month first
      m = monthOf(&rules, words[0]);
      d = numberOf(words[1], 2);
    }
    const int y = numberOf(words[2], 4);
    if (m > 0 && d >= 1 && d <= 31 && y > 0) return gedcomForm(d, m, y);
  }
  // The digit forms of the options' format, read where the format puts the
  // parts and taken only when writing the parts back gives the same text.
  if (rules.format >= 1 && rules.format <= 11) {
    const entry::DateParts p = entry::readDateParts(rules, t);
    if (p.year > 0 && p.month >= 1 && p.month <= 12 && p.day >= 0 && p.day <= 31) {
      const entry::DateEntry back = entry::convertDate(rules, typedDigits(rules.format, p.day, p.month, p.year));
      if (back.outcome == entry::DateOutcome::kConverted && common::trimRight(back.text) == t)
        return gedcomForm(p.day, p.month, p.year);
    }
  }
  return std::nullopt;
}

// A stored text that already reads as a GEDCOM date with a qualifier or a
// range ("CAL 1850", "BET 1850 AND 1860", "FROM 1850 TO 1860").
std::optional<std::string> gedcomShaped(const entry::DateRules& rules, const std::string& t) {
  const std::string up = common::upperAscii(t);
  for (const char* q : {"ABT ", "CAL ", "EST ", "BEF ", "AFT ", "TO "}) {
    if (up.rfind(q, 0) == 0) {
      if (auto d = plainDate(rules, t.substr(std::string_view(q).size()))) return std::string(q) + *d;
    }
  }
  for (auto [a, b] : {std::pair<const char*, const char*>{"BET ", " AND "}, {"FROM ", " TO "}}) {
    if (up.rfind(a, 0) != 0) continue;
    const size_t mid = up.find(b);
    const size_t from = std::string_view(a).size();
    if (mid == std::string::npos) {
      if (std::string_view(a) == "FROM ")
        if (auto d = plainDate(rules, t.substr(from))) return "FROM " + *d;
      continue;
    }
    auto d1 = plainDate(rules, t.substr(from, mid - from));
    auto d2 = plainDate(rules, t.substr(mid + std::string_view(b).size()));
    if (d1 && d2) return std::string(a) + *d1 + b + *d2;
  }
  return std::nullopt;
}

}  // namespace

std::string gedcomDate(const entry::DateRules& rules, std::string_view stored) {
  const std::string t = common::trimRight(stored);
  if (common::trim(t).empty()) return "";
  // A qualifier word of the date entry, as the user typed it, before a date.
  const std::string head = common::upperAscii(t.substr(0, 3));
  for (int i = 0; i < 4; ++i) {
    const std::string& word = rules.qualifiers[i];
    if (word.size() != 3 || head != word || (t.size() > 3 && t[3] != ' ')) continue;
    if (auto d = plainDate(rules, t.substr(3))) return std::string(kQualifierWords[i]) + " " + *d;
  }
  if (auto d = plainDate(rules, t)) return *d;
  if (auto d = gedcomShaped(rules, common::trim(t))) return *d;
  // No date: the text itself, as a date phrase.  A ")" inside would end
  // the phrase early, so it becomes "]".
  std::string phrase = common::trim(t);
  for (char& c : phrase)
    if (c == ')') c = ']';
  return "(" + phrase + ")";
}

std::optional<std::string> storedDate(const entry::DateRules& rules, std::string_view gedcom) {
  std::string g = common::trim(gedcom);
  if (g.empty()) return std::string(entry::kDateWidth, ' ');
  if (g.size() >= 2 && g.front() == '(' && g.back() == ')') g = common::trim(g.substr(1, g.size() - 2));
  const std::string kGregorian = "@#DGREGORIAN@";
  if (common::upperAscii(g).rfind(kGregorian, 0) == 0) g = common::trim(g.substr(kGregorian.size()));

  // A whole date, with or without a qualifier the date entry knows, is
  // stored as the date entry writes the digits the user would type.
  auto words = splitOn(g, " ");
  int qualifier = -1;
  if (!words.empty()) {
    const std::string first = common::upperAscii(words[0]);
    for (int i = 0; i < 4; ++i)
      if (first == kQualifierWords[i]) qualifier = i;
    if (qualifier >= 0) words.erase(words.begin());
  }
  if (words.size() == 3 && rules.format >= 1 && rules.format <= 11) {
    const int d = numberOf(words[0], 2), m = monthOf(nullptr, words[1]), y = numberOf(words[2], 4);
    const bool wordKnown = qualifier < 0 || rules.qualifiers[qualifier].size() == 3;
    if (d >= 1 && d <= 31 && m > 0 && y > 0 && wordKnown) {
      std::string entryText = typedDigits(rules.format, d, m, y);
      if (qualifier >= 0) entryText = rules.qualifiers[qualifier] + " " + entryText;
      const entry::DateEntry e = entry::convertDate(rules, entryText);
      if (e.outcome == entry::DateOutcome::kConverted) return e.text;
    }
  }
  if (g.size() > entry::kDateWidth) return std::nullopt;
  return common::fitText(g, entry::kDateWidth);
}

std::string stampDate(std::string_view stamp) {
  if (stamp.size() < 8 || !allDigits(stamp.substr(0, 8))) return "";
  const int y = std::stoi(std::string(stamp.substr(0, 4)));
  const int m = std::stoi(std::string(stamp.substr(4, 2)));
  const int d = std::stoi(std::string(stamp.substr(6, 2)));
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return "";
  return gedcomForm(d, m, y);
}

std::string dateStamp(std::string_view gedcom) {
  const auto words = splitOn(common::trim(gedcom), " ");
  if (words.size() != 3) return "";
  const int d = numberOf(words[0], 2), m = monthOf(nullptr, words[1]), y = numberOf(words[2], 4);
  if (d < 1 || d > 31 || m < 1 || y < 1) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

}  // namespace rw::gedcom
