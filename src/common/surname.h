// The surname of a person's name text: what Alt-minus types for a child of
// the family, and what the reports use when they need a name's last part.
//
// A name may carry the surname between two marker characters (the options
// Last1 and Last2, "[" and "]" by default: "Anna [de la Cruz] Ortega").
// Without markers the last word is taken, skipping name suffixes ("Jr.",
// "III", any word ending in "."), with one prefix word in front joined to it
// ("van Dijk"), never the first word of the name.
#pragma once

#include <string>
#include <string_view>

#include "common/language.h"

namespace rw::common {

// Width of the name text the extraction works on.
constexpr size_t kSurnameNameWidth = 40;

// Messages of the suffixes a name may end with (each compared as exactly
// three characters with the first three of a word, upper-cased) and of the
// prefixes joined to the surname (compared with a whole word, upper-cased).
constexpr int kFirstSuffixMessage = 716, kLastSuffixMessage = 724;
constexpr int kFirstPrefixMessage = 258, kLastPrefixMessage = 269;

// The surname of `name` (cut or blank-padded to 40 characters).  When no
// surname can be told apart (a name of one word), the whole 40-character
// name comes back unchanged.  Markers of equal text are read as an opening
// and a closing marker ("|Smith|"); an empty marker is never searched for.
std::string extractSurname(std::string_view name, std::string_view last1, std::string_view last2,
                           const MessageTable& messages);

}  // namespace rw::common
