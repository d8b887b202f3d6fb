// Names in the reports: a 40-character name text made to fit a
// width, shortening given names before the surname, and the surname markers
// ("[" and "]" by default) taken out of what is printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/language.h"
#include "common/options.h"

namespace rw::common {

// Messages of LANGUAGE.RWC the fitting reads.
constexpr int kFirstPrefixMessage = 11, kLastPrefixMessage = 22;
constexpr int kFirstSuffixMessage = 25, kLastSuffixMessage = 33;

class NameFitter {
 public:
  NameFitter() = default;
  NameFitter(const MessageTable& messages, const Options& options);

  // At most `width` characters (padded with blanks to the width when the
  // name is shorter; two blanks more where the markers were taken out).
  std::string fit(std::string_view name, int width) const;

  std::string last1 = "[", last2 = "]";
  std::vector<std::string> prefixes;  // whole words, upper case
  std::vector<std::string> suffixes;  // exactly three characters, upper case

 private:
  std::string join(const std::string& name, int s, int e, int width) const;
  std::string removeMarkers(std::string text) const;
};

}  // namespace rw::common
