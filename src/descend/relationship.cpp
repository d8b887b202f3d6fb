/*
 * Works out how a printed person is related to the chosen one. classify compares their levels and
 * their lines of descent in the report and target paths, giving a kind with counts, and
 * relationText turns that into display text and its column width. The text comes from RELATION
 * file records through relationRecord when the file is loaded; self, sibling and half-sibling
 * always use messages.
 */
#include "descend/relationship.h"

#include <algorithm>
#include <cstdlib>

#include "common/text.h"

namespace rw::descend {
namespace {

using common::trimRight;

constexpr const char* kOrdinalsPast20[] = {"21st", "22nd", "23rd", "24th", "25th",
                                           "26th", "27th", "28th", "29th", "30th"};

// "4" + the ending of a great-great-... count written as a number.
std::string greatCount(int count, const std::string& otherwise) {
  // 21, 22 and 23 get fixed endings; other counts take the given ending text.
  std::string out = std::to_string(count);
  if (count == 21) return out + "st GREAT ";
  if (count == 22) return out + "nd GREAT ";
  if (count == 23) return out + "rd GREAT ";
  return out + otherwise + " ";
}

std::string repeated(const std::string& word, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += word;
  return out;
}

}  // namespace

// Ordinal and removal words 1..20 come from messages 270..289 and 290..309. From 21 to 30 the
// ordinals are built in and each removal word is the twenty text with its first two characters
// replaced by the number: 25 gives "25" and the rest of that text.
WordTables WordTables::from(const common::MessageTable& messages) {
  WordTables w;
  for (int i = 1; i <= 20; ++i) {
    w.ordinal[static_cast<size_t>(i)] = trimRight(messages(269 + i));
    w.removal[static_cast<size_t>(i)] = trimRight(messages(289 + i));
  }
  // The removal word of 20 ("20 times") carries the form of the higher ones.
  const std::string twenty = trimRight(messages(309));
  for (int i = 21; i <= 30; ++i) {
    w.ordinal[static_cast<size_t>(i)] = kOrdinalsPast20[i - 21];
    std::string r = twenty;
    if (r.size() < 2) r.resize(2, ' ');
    r.replace(0, 2, std::to_string(i));
    w.removal[static_cast<size_t>(i)] = r;
  }
  return w;
}

// Records are kRelationRecord bytes each, numbered from 1, the female text in the second half.
// Records below 1 or past the file give empty text, and control characters become blanks.
std::string RelationFile::text(long long record, bool female) const {
  if (record < 1) return {};
  const size_t start = static_cast<size_t>(record - 1) * kRelationRecord + (female ? kRelationTextWidth : 0);
  if (start >= bytes_.size()) return {};
  std::string t = bytes_.substr(start, std::min(kRelationTextWidth, bytes_.size() - start));
  for (char& ch : t)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return trimRight(t);
}

// At the same level: self, sibling (same parents' marriage), half sibling (a shared known parent),
// else cousin, with c the number of levels up to the nearest level whose first entries agree.
// Example: level 3, level 2 differing and level 1 agreeing gives c = 2.
Relationship classify(const Relative& p, const GenerationPath& rp, const Relative& t, const GenerationPath& tp) {
  Relationship r;
  const int d = p.level, tl = t.level;
  if (d == tl) {
    if (p.key == t.key) return {Kind::kSelf};
    if (p.parents != 0 && p.parents == t.parents) return {Kind::kSibling};
    if ((p.father != 0 && p.father == t.father) || (p.mother != 0 && p.mother == t.mother)) return {Kind::kHalfSibling};
    r.kind = Kind::kCousin;
    r.c = d;  // level 0 always matches
    for (int k = 1; k <= 30 && d - k >= 0; ++k)
      if (rp.first(d - k) == tp.first(d - k)) {
        r.c = k;
        break;
      }
    return r;
  }
  // n is the distance between the levels; older means p is the shallower one. Direct when the
  // deeper line passes through the shallower person at level m; uncle when the lines agree at m-1.
  // Otherwise removed cousin, c being g-1 for the first agreeing level m-g, or max(m-1,1).
  const int m = std::min(d, tl);
  r.n = std::abs(d - tl);
  r.older = d < tl;
  const GenerationPath& deeper = r.older ? tp : rp;
  const uint32_t shallower = r.older ? p.key : t.key;
  if (deeper.at(m) == shallower) {
    r.kind = Kind::kDirect;
    return r;
  }
  if (m >= 1 && rp.at(m - 1) == tp.at(m - 1)) {
    r.kind = Kind::kUncle;
    return r;
  }
  r.kind = Kind::kRemovedCousin;
  r.c = std::max(m - 1, 1);
  for (int g = 2; m - g >= 0; ++g)
    if (rp.at(m - g) == tp.at(m - g)) {
      r.c = g - 1;
      break;
    }
  return r;
}

// Direct: 1..30 older, 31..60 younger; uncle 61..90 and 91..120; cousin 121+c. Removed cousin:
// 150+n plus 29, 28, ... for each degree past the first; c=2, n=1 gives 151+29 = 180. An extended
// file puts older removed cousins at 585+n+k(k+1)/2, k = c+n-2: c=2, n=1 gives 587.
long long relationRecord(const Relationship& r, bool extendedFile) {
  switch (r.kind) {
    case Kind::kSelf:
    case Kind::kSibling:
    case Kind::kHalfSibling:
      return 0;
    case Kind::kDirect:
      return r.older ? r.n : 30 + r.n;
    case Kind::kUncle:
      return r.older ? 60 + r.n : 90 + r.n;
    case Kind::kCousin:
      return 120 + r.c;
    case Kind::kRemovedCousin:
      if (extendedFile && r.older) {
        const long long k = r.c + r.n - 2;
        return 585 + r.n + k * (k + 1) / 2;
      }
      long long rec = 150 + r.n;
      for (int i = 1; i < r.c; ++i) rec += 30 - i;
      return rec;
  }
  return 0;
}

Sex Sex::of(std::string_view field, const common::MessageTable& messages) {
  const std::string f = trimRight(field);
  Sex s;
  // "1" or message 48 is male, "2" or message 49 female; a blank field is neither.
  s.male = f == "1" || (!f.empty() && f == trimRight(messages(48)));
  s.female = f == "2" || (!f.empty() && f == trimRight(messages(49)));
  return s;
}

RelationText relationText(const Relationship& r, Sex sex, const WordTables& words,
                          const common::MessageTable& msg, const RelationFile* file) {
  auto word = [&](int n) { return trimRight(msg(n)); };
  const bool builtIn = r.kind == Kind::kSelf || r.kind == Kind::kSibling || r.kind == Kind::kHalfSibling;
  if (file != nullptr && !builtIn) {
    std::string t = file->text(relationRecord(r, file->extended()), sex.female);
    const int len = static_cast<int>(t.size());
    return {std::move(t), len};
  }
  // Numbers outside 1..30 fall back to plain digits.
  const auto at = [](const std::array<std::string, 31>& table, int i) {
    return i >= 1 && i <= 30 ? table[static_cast<size_t>(i)] : std::to_string(i);
  };
  const int n = r.n;
  switch (r.kind) {
    case Kind::kSelf:
      return {msg(346), 2};
    case Kind::kSibling:
      return {sex.female ? msg(347) : msg(566), 2};
    case Kind::kHalfSibling:
      return {sex.female ? msg(567) : msg(568), 14};
    case Kind::kCousin:
      return {"(" + at(words.ordinal, r.c) + " " + msg(569), 19};
    case Kind::kRemovedCousin:
      return {"(" + at(words.ordinal, r.c) + " " + word(574) + " " + at(words.removal, n) + " " + msg(575), 37};
    case Kind::kDirect: {
      std::string t = "(";
      // Past 5 generations the count n-2 is written as a number; below, word 349 is repeated n-2
      // times. The width follows: n=4 gives 2+12+6+9 = 29.
      if (n > 5) t += greatCount(n - 2, word(348));
      else t += repeated(word(349), n - 2);
      if (n > 1) t += word(r.older ? 350 : 356) + " ";
      if (r.older) t += sex.male ? msg(570) : msg(351);
      else t += sex.male ? msg(571) : msg(352);
      const int len = n > 5 ? 28 : 2 + 6 * std::max(n - 2, 0) + (n > 1 ? 6 : 0) + 9;
      return {t, len};
    }
    case Kind::kUncle: {
      std::string t = "(";
      // Past 5 generations the count is n-1 for the older kind and n-2 for the younger, with fixed
      // widths of 13 and 27.
      if (n > 5) t += greatCount(r.older ? n - 1 : n - 2, word(353));
      else t += repeated(word(354), n - 2);
      if (n > 1) {
        if (!r.older) t += word(356) + " ";
        else if (n <= 5) t += word(355) + " ";
      }
      if (r.older) t += sex.male ? msg(572) : msg(357);
      else t += sex.male ? msg(573) : msg(358);
      int len = 2 + 6 * std::max(n - 2, 0) + (n > 1 ? 6 : 0) + 8;
      if (n > 5) len = r.older ? 13 : 27;
      return {t, len};
    }
  }
  return {};
}

}  // namespace rw::descend
