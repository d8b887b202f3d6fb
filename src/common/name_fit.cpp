/*
 * Shortens a name text of up to 40 characters to a report column width. A fitter is built from the
 * message table and the options, and holds the prefix words, the three-letter suffixes and the two
 * surname markers. fit first tries the whole name, then a marked surname, and then the last word.
 * That last word is found by stepping back past suffixes and taking in one prefix word. join
 * builds the given names and the surname from the column just before the surname. Every result
 * passes through removeMarkers, which takes out the first pair of markers it finds.
 */
#include "common/name_fit.h"

#include <algorithm>

#include "common/text.h"

namespace rw::common {
namespace {

// Every name is first made this many characters wide, so column 40 is where the surname search
// starts.
constexpr int kWidth = 40;

// 1-based character of a text, a blank past its end.
char at(const std::string& t, int pos) {
  return pos >= 1 && pos <= static_cast<int>(t.size()) ? t[static_cast<size_t>(pos - 1)] : ' ';
}
std::string span(const std::string& t, int first, int last) {
  std::string out;
  for (int p = first; p <= last; ++p) out += at(t, p);
  return out;
}
// Returns the 1-based position of what at or after from, or 0 when it is absent, empty, or from is
// below 1.
int findAt(const std::string& t, std::string_view what, int from = 1) {
  if (what.empty() || from < 1) return 0;
  size_t p = t.find(what, static_cast<size_t>(from - 1));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}
int trimmedLength(const std::string& t) { return static_cast<int>(trimRight(t).size()); }
std::string firstChars(const std::string& t, int width) {
  return fitText(t, static_cast<size_t>(std::max(width, 0)));
}

}  // namespace

NameFitter::NameFitter(const MessageTable& messages, const Options& options)
    : last1(options.last1), last2(options.last2) {
  for (int n = kFirstPrefixMessage; n <= kLastPrefixMessage; ++n) {
    std::string p = upperAscii(trim(messages(n)));
    if (!p.empty()) prefixes.push_back(p);
  }
  // Only the first three characters of each suffix message are kept, because the surname search
  // compares them with the first three letters of a word.
  for (int n = kFirstSuffixMessage; n <= kLastSuffixMessage; ++n)
    if (!trim(messages(n)).empty()) suffixes.push_back(upperAscii(fitText(messages(n), 3)));
}

std::string NameFitter::fit(std::string_view input, int width) const {
  std::string name = fitText(input, kWidth);
  if (trimmedLength(name) <= width) return removeMarkers(firstChars(name, width));

  // A surname the user marked decides what is kept.
  const int p1 = findAt(name, last1);
  const int open = static_cast<int>(last1.size());
  int p2 = 0;
  // With equal markers the closing one is searched for after the opening one; otherwise the search
  // starts at column 1, so a closing marker before the opening one fails the p1 <= p2 test.
  if (p1 > 0) p2 = last1 == last2 ? findAt(name, last2, p1 + open) : findAt(name, last2);
  if (p2 > 0 && p1 <= p2 && p1 <= kWidth - 2) {
    const std::string marked = span(name, p1 + open, p2 - 1);
    const int close = p2 + static_cast<int>(last2.size()) - 1;
    std::string changed = fitText(marked + "  ", kWidth);
    // close >= 40 means nothing follows the marked part. Otherwise the text after the closing
    // marker is dropped, and join gets the marked text as the surname, starting after column p1 -
    // 1.
    if (p1 > 1 && close >= kWidth) {
      // The marked part last: the given names are shortened in front of it.
      if (trimmedLength(changed) <= width) {
        int c = 0;
        for (int p = 1; p <= p1 - 1; ++p)
          if (at(name, p) == ' ') c = p;
        if (c > 0) {
          // The marked text begins right after the blank at c.
          return removeMarkers(join(fitText(span(name, 1, c) + marked, kWidth), c, kWidth, width));
        }
      }
    } else if (p1 > 1) {
      changed = fitText(span(name, 1, p1 - 1) + marked + "  ", kWidth);
      return removeMarkers(join(changed, p1 - 1, kWidth, width));
    }
    // Reached when the marker is at column 1 or the shortened given names did not fit. The marked
    // text is then tried alone, and if it is still too long it replaces the name for the surname
    // search.
    if (trimmedLength(changed) <= width) return removeMarkers(firstChars(changed, width));
    name = changed;
  }

  // The surname: the last word, past suffixes, with a prefix word in front.
  int s = kWidth, e = kWidth;
  // Each pass steps s back over blanks to the word's last letter e, then to the blank before the
  // word. A word ending in '.' or starting with a suffix is passed over by repeating from that
  // blank. An s below 3 leaves no given names and stops the search.
  while (true) {
    while (s > 2 && at(name, s) == ' ') --s;
    e = s;
    while (s > 1 && at(name, s) != ' ') --s;
    if (s < 3) break;
    const std::string head = upperAscii(span(name, s + 1, s + 3));
    if (at(name, e) == '.' || std::find(suffixes.begin(), suffixes.end(), head) != suffixes.end()) continue;
    int q = s;
    while (q > 2 && at(name, q) == ' ') --q;
    if (q >= 3) {
      int r = q;
      while (r > 1 && at(name, r) != ' ') --r;
      const std::string word = upperAscii(span(name, r + 1, q));
      // A prefix word moves s to the blank in front of it, so the prefix is printed with the
      // surname; this happens only when the prefix is not the first word.
      if (r >= 2 && std::find(prefixes.begin(), prefixes.end(), word) != prefixes.end()) s = r;
    }
    break;
  }
  return removeMarkers(join(name, s, e, width));
}

// Example: "JOHN WILLIAM SMITH" at width 15 gives s = 13 and e = 18, so the surname is "SMITH" and
// room is 10. The blank found is at 5, and 5 < 10 - 3, so the result is "JOHN W. SMITH".
std::string NameFitter::join(const std::string& name, int s, int e, int width) const {
  if (e > 1 && at(name, e) == ',') --e;
  if (s <= 1) return firstChars(name, width);
  const std::string surname = trimRight(span(name, s + 1, e));
  const int room = width - static_cast<int>(surname.size());
  int k = std::min(s, room);
  // A surname wider than the width is cut. With only one or two columns left there is no room for
  // an initial and a blank, so the surname stands alone.
  if (k <= 0) return firstChars(surname, width);
  if (k <= 2) return surname;
  const int startK = k;
  while (k > 1 && at(name, k) != ' ') --k;
  // No blank among the given names within room: only the first letter is kept, as an initial.
  if (k < 2) return std::string(1, at(name, 1)) + ". " + surname;
  // Dropping three columns or fewer, or a next word that opens with '(', keeps the given names up
  // to the blank with no initial.
  if (k >= startK - 3 || at(name, k + 1) == '(') return span(name, 1, k) + surname;
  return span(name, 1, k + 1) + ". " + surname;
}

std::string NameFitter::removeMarkers(std::string text) const {
  const int q1 = findAt(text, last1);
  if (q1 == 0) return text;
  const int open = static_cast<int>(last1.size());
  const int q2 = last1 == last2 ? findAt(text, last2, q1 + open) : findAt(text, last2);
  const int len = static_cast<int>(text.size());
  // Markers are taken out only when both are found in order. The two appended blanks keep the
  // length unchanged for one-character markers.
  if (q2 > 0 && q1 <= q2 && q1 <= len - 2) {
    const int close = static_cast<int>(last2.size());
    return span(text, 1, q1 - 1) + span(text, q1 + open, q2 - 1) + span(text, q2 + close, len) + "  ";
  }
  return text;
}

}  // namespace rw::common
