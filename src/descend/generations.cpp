/*
 * Keeps the per-generation lists the report walks: setStart empties all levels and puts the start
 * person alone in slot 1 of level 0, ownMarriages gives a person's marriage numbers, and
 * loadChildren fills one level from them. The current slots of the levels above are the line of
 * descent that loadChildren checks against, so it must be called while they point at the parent's
 * line.
 */
#include "descend/generations.h"

#include <algorithm>

namespace rw::descend {

using store::MarriageRecord;
using store::PersonRecord;

bool GenerationPath::holds(int level, uint32_t person) const {
  const auto& e = entries[level];
  // Slot 0 is the empty reference and is not searched.
  return std::find(e.begin() + 1, e.end(), person) != e.end();
}

void GenerationPath::setStart(uint32_t person) {
  for (int l = 0; l <= kLastLevel; ++l) clear(l);
  current.fill(0);
  entries[0][1] = person;
  current[0] = 1;
}

std::array<uint32_t, kOwnMarriages> ownMarriages(const PersonRecord& person) {
  std::array<uint32_t, kOwnMarriages> out{};
  for (size_t k = 1; k <= kOwnMarriages; ++k) {
    const uint32_t m = person.get(PersonRecord::marriage(k));
    // Marriages after the first empty one are ignored.
    if (m == 0) break;
    out[k - 1] = m;
  }
  return out;
}

void loadChildren(store::RecordStore& s, const std::array<uint32_t, kOwnMarriages>& marriages, GenerationPath& path,
                  int level, ReadMarriages* read) {
  // Cleared even on an out-of-range level, so no stale copies survive an early return.
  if (read) read->numbers.fill(0);
  if (level < 1 || level > kLastLevel) return;
  path.clear(level);
  auto& list = path.entries[level];
  int used = 0;
  for (size_t k = 0; k < marriages.size(); ++k) {
    const uint32_t m = marriages[k];
    if (m == 0) break;
    // An unreadable marriage is skipped and its read number stays 0.
    if (store::getMarriageByNumber(s, m) != 0) continue;
    if (read) {
      read->records[k] = s.marriage;
      read->numbers[k] = m;
    }
    // Stops at the first empty child, at 24 per marriage and at 30 per level; further children are
    // dropped.
    for (size_t c = 1; c <= kChildrenPerMarriage && used < kSlotsPerLevel; ++c) {
      const uint32_t child = s.marriage.get(MarriageRecord::child(c));
      if (child == 0) break;
      if (std::find(list.begin() + 1, list.begin() + 1 + used, child) != list.begin() + 1 + used) continue;
      bool ancestor = false;
      // Compared with the current entry of every level above; at level 3, levels 0..2.
      for (int up = 0; up < level && !ancestor; ++up) ancestor = path.at(up) == child;
      if (ancestor) continue;
      list[static_cast<size_t>(++used)] = child;
    }
  }
}

}  // namespace rw::descend
