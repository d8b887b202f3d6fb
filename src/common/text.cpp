/*
 * Small text helpers working on ASCII blanks and letters only, returning new strings rather than
 * editing their input.
 */
#include "common/text.h"

#include <cstdio>
#include <limits>

namespace rw::common {

int32_t parseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // Blanks after the sign are skipped anywhere among the digits: " - 1 2" gives -12.
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    // Once the value passes the 32-bit maximum it stops growing, so the long long cannot overflow
    // however many digits follow; the clamps below then saturate it.
    if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::string dateStamp(const machine::Date& date, int width) {
  char buf[16];
  // Each part is reduced modulo its field width, so the stamp is always eight digits (year 12345
  // prints as 2345).
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year % 10000, date.month % 100, date.day % 100);
  std::string s(buf);
  // Widths of 8 or less still give the eight-character stamp.
  if (width > 8) s += std::string(static_cast<size_t>(width - 8), ' ');
  return s;
}

std::string fitText(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string trimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string trimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

std::string upperAscii(std::string_view text) {
  std::string s(text);
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string blanks(size_t n) { return std::string(n, ' '); }

}  // namespace rw::common
