#include "store/name_code.h"

#include <algorithm>

#include "common/text.h"

namespace rw::store {

namespace {

constexpr size_t kNameWidth = 40;

// 1-based position of `what` in `text` from `from` on (1-based), 0 when absent.
size_t instr(std::string_view text, std::string_view what, size_t from = 1) {
  if (what.empty() || from > text.size()) return 0;
  const size_t at = text.find(what, from - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool isWord(const std::vector<std::string>& words, std::string_view candidate) {
  return std::find(words.begin(), words.end(), candidate) != words.end();
}

}  // namespace

std::optional<MarkedSurname> findMarkedSurname(std::string_view name, const SurnameMarkers& markers) {
  const size_t a = instr(name, markers.open);
  if (a == 0) return std::nullopt;
  // With equal markers the first closing marker found would be the opening
  // one itself; the closing marker is then the next one.
  const size_t b = markers.open == markers.close ? instr(name, markers.close, a + markers.open.size())
                                                 : instr(name, markers.close);
  if (b == 0 || b <= a || a > kNameWidth - 2) return std::nullopt;
  return MarkedSurname{a, b};
}

NameCodeRules nameCodeRules(const common::MessageTable& messages, std::string_view last1,
                            std::string_view last2) {
  NameCodeRules rules;
  rules.markers.open = std::string(last1.substr(0, 1));
  rules.markers.close = std::string(last2.substr(0, 1));
  for (int n = kFirstSuffixMessage; n <= kLastSuffixMessage; ++n) {
    const std::string& word = messages(n);
    if (!common::trimRight(word).empty()) rules.suffixes.push_back(common::upperAscii(common::fitText(word, 3)));
  }
  for (int n = kFirstPrefixMessage; n <= kLastPrefixMessage; ++n) {
    std::string word = common::upperAscii(common::trimRight(messages(n)));
    if (!word.empty()) rules.prefixes.push_back(std::move(word));
  }
  return rules;
}

std::string nameCode(std::string_view name40, const NameCodeRules& rules) {
  // N(i) is the name's character at 1-based position i; the name reads as
  // padded with blanks beyond its 40 characters (the suffix test looks two
  // characters past the end).
  const std::string n = common::fitText(name40, kNameWidth) + "    ";
  auto N = [&](size_t i) { return n[i - 1]; };
  std::string code(10, ' ');

  // Given name: the first word when it is 1 to 4 letters long (with the
  // blank after it), else the first five characters.
  size_t p = instr(std::string_view(n).substr(0, kNameWidth), " ");
  if (p < 2 || p > 5) p = 5;
  code.replace(5, p, n.substr(0, p));

  if (auto marked = findMarkedSurname(std::string_view(n).substr(0, kNameWidth), rules.markers)) {
    const size_t from = marked->open + rules.markers.open.size();
    const std::string surname = common::fitText(n.substr(from - 1, marked->close - from), 5);
    code.replace(0, 5, surname);
  } else {
    // The surname is the last word that is neither an abbreviation ending
    // in "." nor a suffix word; a prefix word in front of it joins it.
    size_t i = kNameWidth, e = 0;
    while (true) {
      while (i > 2 && N(i) == ' ') --i;
      e = i;
      while (i > 1 && N(i) != ' ') --i;
      if (i < 5) break;
      if (N(e) == '.') continue;
      if (isWord(rules.suffixes, common::upperAscii(n.substr(i, 3)))) continue;
      size_t j = i;
      while (j > 2 && N(j) == ' ') --j;
      if (j >= 3) {
        size_t m = j;
        while (m > 1 && N(m) != ' ') --m;
        if (m >= 2 && isWord(rules.prefixes, common::upperAscii(n.substr(m, j - m)))) i = m;
      }
      break;
    }
    size_t k = e - i;
    if (e < i || k < 1) k = 5;
    if (k > 5) k = 5;
    if (i > 1) {
      code.replace(0, k, n.substr(i, k));
    } else {
      code.replace(0, 5, n.substr(0, 5));
    }
  }

  if (code[3] == ',') code[3] = ' ';
  if (code[4] == ',') code[4] = ' ';
  return common::upperAscii(code);
}

}  // namespace rw::store
