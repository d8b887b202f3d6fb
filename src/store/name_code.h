// The name code: the 10-character person key (5 characters of the surname,
// 5 of the first given name, upper case) that is derived from the name on
// every person insert and update, and that the person search derives the
// same way from what the user types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"

namespace rw::store {

// The surname markers (`Last1`, `Last2`): a name may carry its surname
// between them ("Jo [Smithson] Kay").
struct SurnameMarkers {
  std::string open = "[";
  std::string close = "]";
};

// Where the marked surname of a 40-character name lies, 1-based: the
// opening marker at `open`, the closing one at `close` (> open).
struct MarkedSurname {
  size_t open = 0;
  size_t close = 0;
};

// The marked surname of `name`, or nothing when the name is to be read as
// unmarked: no opening marker, no closing marker after it, a closing marker
// before the opening one, or an opening marker at position 39 or 40.  When
// both markers are the same character the closing one is looked for after
// the opening one, so "|Smith| John" is marked as a user would expect.
std::optional<MarkedSurname> findMarkedSurname(std::string_view name, const SurnameMarkers& markers);

struct NameCodeRules {
  SurnameMarkers markers;
  // Words after the surname that are not the surname ("JR.", "III"): each
  // compared with the first three characters of a word, upper case.
  std::vector<std::string> suffixes;
  // Words that belong to the surname that follows them ("VAN", "DE"),
  // upper case, without trailing blanks.
  std::vector<std::string> prefixes;
};

// Message numbers of the main program's language file that hold the words.
constexpr int kFirstSuffixMessage = 716, kLastSuffixMessage = 724;
constexpr int kFirstPrefixMessage = 258, kLastPrefixMessage = 269;

// The rules of a run: the markers from the options, the words from the
// message table (empty messages are left out).
NameCodeRules nameCodeRules(const common::MessageTable& messages, std::string_view last1,
                            std::string_view last2);

// The name code of a name (taken as its first 40 characters, padded).
std::string nameCode(std::string_view name, const NameCodeRules& rules);

}  // namespace rw::store
