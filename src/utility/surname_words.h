// The surname rule of the entry screens, kept apart from the report
// programs' name fitting: both name their word messages alike, with the
// numbers of their own language files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"

namespace rw::utility {

// The surname of a 40-character name text, trimmed.
std::string surnameOf(std::string_view name, std::string_view last1, std::string_view last2,
                      const common::MessageTable& msg);

// The main program's prefix words (whole words, upper case) and suffix
// words (three characters, upper case).
std::vector<std::string> prefixWords(const common::MessageTable& msg);
std::vector<std::string> suffixWords(const common::MessageTable& msg);

}  // namespace rw::utility
