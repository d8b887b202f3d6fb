// BIRTH2.DTA, the entries of the calendar: one text line per entry, read by
// character position: the text in columns 1-40, a person number in 41-46,
// the month in 50-51 and the day in 52-53.  Whatever program writes it,
// the calendar takes each line on its own and skips what is no entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rw::calendar {

constexpr const char* kBirthFileName = "BIRTH2.DTA";

struct BirthEntry {
  std::string text;    // columns 1-40, trailing blanks removed
  int64_t number = 0;  // 0 or less: not a person
  int month = 0;
  int day = 0;
};

// The entry of one line (without its line end); nullopt when its month is
// not 1..12 or its day not 1..31.  Control characters of the text become
// blanks: they would be printer commands on paper.
std::optional<BirthEntry> readBirthLine(std::string_view line);

// The month of a line (columns 50-51), read alone; 0 when there is none.
int birthLineMonth(std::string_view line);

// A number field the way the old programs read them: leading blanks, an
// optional sign, the digits up to the first other character; 0 when none.
int64_t fieldNumber(std::string_view field);

}  // namespace rw::calendar
