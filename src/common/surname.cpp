#include "common/surname.h"

#include "common/text.h"

namespace rw::common {
namespace {

// The name with 1-based positions, read as blanks past its end so that a
// three-character look at the last word never runs off the text.
class NameText {
 public:
  explicit NameText(std::string_view name) : text_(fitText(name, kSurnameNameWidth)) {}

  int length() const { return static_cast<int>(text_.size()); }
  char at(int pos) const {
    return pos >= 1 && pos <= length() ? text_[static_cast<size_t>(pos - 1)] : ' ';
  }
  bool blank(int pos) const { return at(pos) == ' '; }
  // Characters first..last (1-based, inclusive); empty when last < first.
  std::string span(int first, int last) const {
    std::string out;
    for (int p = first; p <= last; ++p) out += at(p);
    return out;
  }
  // 1-based position of `what` at or after `from`, 0 when absent.
  int find(std::string_view what, int from = 1) const {
    if (what.empty() || from < 1) return 0;
    size_t at = text_.find(what, static_cast<size_t>(from - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  const std::string& whole() const { return text_; }

 private:
  std::string text_;
};

bool isSuffix(const NameText& name, int wordStart, const MessageTable& messages) {
  std::string head = upperAscii(name.span(wordStart, wordStart + 2));
  for (int n = kFirstSuffixMessage; n <= kLastSuffixMessage; ++n)
    if (head == fitText(messages(n), 3)) return true;
  return false;
}

bool isPrefix(const std::string& word, const MessageTable& messages) {
  std::string upper = upperAscii(word);
  for (int n = kFirstPrefixMessage; n <= kLastPrefixMessage; ++n)
    if (!messages(n).empty() && upper == messages(n)) return true;
  return false;
}

}  // namespace

std::string extractSurname(std::string_view nameText, std::string_view last1, std::string_view last2,
                           const MessageTable& messages) {
  const NameText name(nameText);
  const int len = name.length();

  // The surname the user marked.  With one character for both markers the
  // closing one is looked for after the opening one, so "|Smith|" works
  // like "[Smith]" instead of measuring from the opening marker to itself.
  if (int p1 = name.find(last1); p1 > 0) {
    const int open = static_cast<int>(last1.size());
    int p2 = last1 == last2 ? name.find(last2, p1 + open) : name.find(last2);
    if (p2 > 0 && p2 >= p1 + open && p1 <= len - 2) return name.span(p1 + open, p2 - 1);
  }

  int s = len;  // scan position
  int e = s;    // last character of the surname
  while (true) {
    // The last word left of s: e at its last character, s on the blank in
    // front of it (or 1).
    while (s > 2 && name.blank(s)) --s;
    e = s;
    while (s > 1 && !name.blank(s)) --s;
    if (s < 3) break;

    // A suffix ("Jr.", "III", "PhD") is not the surname: look further left.
    if (name.at(e) == '.' || isSuffix(name, s + 1, messages)) continue;

    // One prefix word directly in front joins the surname, unless it is the
    // first word of the name (then it is a given name: "Van Morrison").
    int q = s;
    while (q > 2 && name.blank(q)) --q;
    if (q >= 3) {
      int r = q;
      while (r > 1 && !name.blank(r)) --r;
      if (r >= 2 && isPrefix(name.span(r + 1, q), messages)) s = r;
    }
    break;
  }

  if (e > 1 && name.at(e) == ',') --e;
  if (s > 1) return name.span(s + 1, e);
  return name.whole();
}

}  // namespace rw::common
