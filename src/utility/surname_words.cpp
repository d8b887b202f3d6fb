/*
 * Builds the word lists and surname text for the entry screens from the main program's messages.
 * surnameOf hands a name and the two last-name options to the shared surname rule, and each word
 * list walks a fixed range of message numbers.
 */
#include "utility/surname_words.h"

#include "common/surname.h"
#include "common/text.h"

namespace rw::utility {

std::string surnameOf(std::string_view name, std::string_view last1, std::string_view last2,
                      const common::MessageTable& msg) {
  return common::trim(common::extractSurname(name, last1, last2, msg));
}

std::vector<std::string> prefixWords(const common::MessageTable& msg) {
  std::vector<std::string> out;
  for (int n = common::kFirstPrefixMessage; n <= common::kLastPrefixMessage; ++n) {
    const std::string p = common::upperAscii(common::trim(msg(n)));
    // A blank message adds no word, so a list can be shorter than its range of messages.
    if (!p.empty()) out.push_back(p);
  }
  return out;
}

std::vector<std::string> suffixWords(const common::MessageTable& msg) {
  std::vector<std::string> out;
  for (int n = common::kFirstSuffixMessage; n <= common::kLastSuffixMessage; ++n)
    if (!common::trim(msg(n)).empty()) out.push_back(common::upperAscii(common::fitText(msg(n), 3)));
  return out;
}

}  // namespace rw::utility
