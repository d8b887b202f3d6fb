/*
 * Reads one entry line by fixed character columns: columns() cuts out a 1-based range,
 * fieldNumber() turns it into a number, and readBirthLine() checks month and day before it takes
 * the person number and the cleaned text. birthLineMonth() reads only the month, so other months'
 * lines can be skipped cheaply.
 */
#include "calendar/birth_file.h"

#include <algorithm>

#include "common/text.h"

namespace rw::calendar {

int64_t fieldNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  // The sign is read only once, right after the leading blanks; blanks after it are skipped below,
  // so "- 5" gives -5.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == ' ') continue;  // "1 2" reads as 12, as it always did
    if (c < '0' || c > '9') break;
    // Once the value reaches 100000000000, further digits are ignored, so a long run of digits
    // cannot overflow.
    if (value < 100000000000LL) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

namespace {
// Columns first..last (1-based) of a line; blanks past its end.
std::string_view columns(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return {};
  // A line that ends inside the range gives what is there: a 50-character line yields one
  // character for columns 50-51.
  return line.substr(first - 1, std::min(line.size(), last) - (first - 1));
}
}  // namespace

int birthLineMonth(std::string_view line) {
  return static_cast<int>(std::clamp<int64_t>(fieldNumber(columns(line, 50, 51)), -1, 99));
}

std::optional<BirthEntry> readBirthLine(std::string_view line) {
  BirthEntry e;
  e.month = birthLineMonth(line);
  e.day = static_cast<int>(std::clamp<int64_t>(fieldNumber(columns(line, 52, 53)), -1, 99));
  if (e.month < 1 || e.month > 12 || e.day < 1 || e.day > 31) return std::nullopt;
  e.number = fieldNumber(columns(line, 41, 46));
  std::string text(columns(line, 1, 40));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  e.text = common::trimRight(text);
  return e;
}

}  // namespace rw::calendar
