// Small text and number helpers every program shares: the number parser,
// number keys, the date stamp, and fixed-width text fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/console.h"
#include "machine/machine.h"

namespace rw::common {

using machine::numberAsPrinted;
using machine::numberAsText;
using machine::textAttribute;

// Turns typed or stored text into a number the way every screen does: leading
// blanks skipped, an optional sign, digits with blanks between them ignored,
// stopping at the first other character.  Empty or non-numeric text is 0;
// values beyond the signed 32-bit range saturate.
int32_t parseNumber(std::string_view text);

// Today as YYYYMMDD, with three trailing blanks when `width` is 11.
std::string dateStamp(const machine::Date& date, int width = 8);

// Fixed-width fields: cut to `width` or padded with blanks on the right.
std::string fitText(std::string_view text, size_t width);
std::string trimRight(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trim(std::string_view text);
// Upper case for the letters a to z only, as name comparisons fold them.
std::string upperAscii(std::string_view text);
std::string blanks(size_t n);

}  // namespace rw::common
