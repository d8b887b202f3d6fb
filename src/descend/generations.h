// The generation lists of the descendants report: one list of persons per
// generation below the start person, each with the entry being worked on.
// The current entries of levels 0..L always form the line of descent from
// the start person to the person at level L.
#pragma once

#include <array>
#include <cstdint>

#include "store/record_store.h"

namespace rw::descend {

constexpr int kLastLevel = 31;        // levels 0..31
constexpr int kSlotsPerLevel = 30;    // persons 1..30 of a level
constexpr int kOwnMarriages = 8;
constexpr int kChildrenPerMarriage = 24;

struct GenerationPath {
  // entries[level][slot], slots 1..30; 0 is the empty reference.
  std::array<std::array<uint32_t, kSlotsPerLevel + 1>, kLastLevel + 1> entries{};
  std::array<int, kLastLevel + 1> current{};

  // The entry being worked on at a level (0 when the slot is past the list).
  uint32_t at(int level) const {
    const int slot = current[level];
    return slot >= 1 && slot <= kSlotsPerLevel ? entries[level][slot] : 0;
  }
  uint32_t first(int level) const { return entries[level][1]; }
  bool holds(int level, uint32_t person) const;
  void clear(int level) { entries[level].fill(0); }
  void setStart(uint32_t person);
};

// The own marriages of a person record, up to the first empty one.
std::array<uint32_t, kOwnMarriages> ownMarriages(const store::PersonRecord& person);

// Fills `level` with the children of the person whose own marriages are
// given: marriage by marriage, child by child, at most 30.  A child already
// in the list is not taken again, and neither is a person of the line of
// descent above (levels 0..level-1 of the path): damaged data where a person
// is his own descendant then ends instead of going round.  Reads marriage
// records through the store (its marriage buffer is replaced).
// `read`, when given, keeps a copy of each marriage record that could be
// read (an empty number where it could not), so that the printing of the
// same person need not read them again.
struct ReadMarriages {
  std::array<store::MarriageRecord, kOwnMarriages> records;
  std::array<uint32_t, kOwnMarriages> numbers{};
};
void loadChildren(store::RecordStore& store, const std::array<uint32_t, kOwnMarriages>& marriages,
                  GenerationPath& path, int level, ReadMarriages* read = nullptr);

}  // namespace rw::descend
