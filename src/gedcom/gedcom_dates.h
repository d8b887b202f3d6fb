// Dates between the 15-character texts the records keep and GEDCOM dates.
// A stored date is what the date entry made of what the user typed: digits
// rewritten in the date format of the options, or anything else as typed.
// Going out, every form that reads as a day, a month and a year (or less)
// becomes a GEDCOM date, a leading qualifier word becomes its GEDCOM word,
// and a text that is no date goes out as a date phrase "(text)".  Coming in,
// a whole date is stored the way the date entry would have written it had
// the user typed its digits, and anything else is kept as written when it
// fits the field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "entry/dates.h"

namespace rw::gedcom {

// The GEDCOM words the four qualifier words of the language file stand for,
// in the order of their messages.
constexpr const char* kQualifierWords[4] = {"ABT", "BEF", "AFT", "EST"};

// The GEDCOM date of a stored date (cp437 in, cp437 out); "" for a blank one.
std::string gedcomDate(const entry::DateRules& rules, std::string_view stored);

// The stored form (15 characters) of a GEDCOM date; "" (15 blanks) for an
// empty one; nothing when the date cannot be kept whole in the field.
std::optional<std::string> storedDate(const entry::DateRules& rules, std::string_view gedcom);

// "7 MAY 1993" for a date stamp "19930507"; "" when the stamp is no date.
std::string stampDate(std::string_view stamp);
// The stamp (8 digits) of "7 MAY 1993"; "" when it is no such date.
std::string dateStamp(std::string_view gedcom);

}  // namespace rw::gedcom
