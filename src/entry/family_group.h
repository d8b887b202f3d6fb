// The family-group screen: one person with the parents, one of the
// person's marriages with the spouse, and that marriage's children (or the
// person's notes).  The user chooses a person by number, name or
// identification number, walks the family with one-key commands, edits the
// person's and the marriage's fields in place and saves.
//
//   entry::PlaceMemory places;                 // owned by the program, lives for the run
//   auto r = entry::familyGroupScreen(s, places, {entry::FamilyGroupStart::kNormal, 0});
//   if (r.next == entry::FamilyGroupNext::kFamilyEntry) ... start the family entry screen with r.person
#pragma once

#include <cstdint>

#include "entry/places.h"
#include "session/session.h"

namespace rw::entry {

enum class FamilyGroupStart {
  kNormal,  // the screen asks for a person
  kShow,    // the person given is shown at once (coming from the family entry screen)
};

enum class FamilyGroupNext {
  kMenu,         // back to the main menu
  kFamilyEntry,  // F6 at the command prompt: the family entry screen, with `person`
};

struct FamilyGroupCall {
  FamilyGroupStart start = FamilyGroupStart::kNormal;
  uint32_t person = 0;  // the current person (the one shown in show mode)
};

struct FamilyGroupResult {
  FamilyGroupNext next = FamilyGroupNext::kMenu;
  uint32_t person = 0;  // the current person the screen leaves (0: none)
  uint32_t marriage = 0;  // kFamilyEntry: the marriage shown
};

// Runs the screen until the user leaves it.  Every person shown is saved
// before the screen moves on; nothing typed is lost by a change of person.
FamilyGroupResult familyGroupScreen(session::Session& s, PlaceMemory& places, FamilyGroupCall call);

}  // namespace rw::entry
