// The family entry screen: the fast way to type in a family.  In couple
// mode a husband, a wife and their marriage (each spouse new or found by
// number or name), then their children one after another; in single mode
// one new person.  Every write that joins records is one transaction, so a
// link is never written on one side only.
//
//   auto r = entry::familyEntryScreen(s, places, {entry::FamilyEntryMode::kCouple});
//   if (r.next == entry::FamilyEntryNext::kFamilyGroup) ... show r.person on the family-group screen
#pragma once

#include <cstdint>

#include "entry/places.h"
#include "session/session.h"

namespace rw::entry {

enum class FamilyEntryMode { kCouple, kSingle };

struct FamilyEntryCall {
  FamilyEntryMode mode = FamilyEntryMode::kCouple;
  // From the family-group screen: continue the family of this person (taken
  // as the husband, as if his number were typed).  0: an empty screen.
  uint32_t person = 0;
  // From the family-group screen: the marriage it showed.  A marriage that
  // names no husband is continued as it is, with "no person" as the husband
  // and its wife in the second block.
  uint32_t marriage = 0;
};

enum class FamilyEntryNext {
  kMenu,         // back to the main menu
  kFamilyGroup,  // show `person` on the family-group screen
};

struct FamilyEntryResult {
  FamilyEntryNext next = FamilyEntryNext::kMenu;
  uint32_t person = 0;  // the husband, or the wife when there is none
};

FamilyEntryResult familyEntryScreen(session::Session& s, PlaceMemory& places, FamilyEntryCall call);

}  // namespace rw::entry
