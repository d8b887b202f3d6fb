// Place fields of the entry screens.  Family historians type the same places
// again and again, so every place field offers three shortcuts once it has
// been edited: a ditto mark (" or ' followed by two blanks) copies the
// nearest place above it on the screen, "=" followed by two blanks recalls
// the place last typed into the same kind of field, and F8 lists the known
// places that begin with what was typed.
//
// What the shortcuts draw on is the place memory: the places shown on the
// current screen, by position, and the last place of each kind of field.
// It lives for the whole run and belongs to the main program, which hands it
// to every entry screen:
//
//   PlaceMemory places;                                  // once per run
//   places.blankScreenSlots(1, 12);                      // a screen loads a person
//   places.remember(placeSlots(PlaceKind::kPerson, 3), loadPlace(store, number));
//   int exit = editPlace(s, places, PlaceKind::kPerson, 3, person.places[0]);
//   ... at the save: record.set(eventLocation(1), store::shareLocation(store, person.places[0]));
//
// Nothing here writes a record: a place typed becomes a location record only
// when its person or marriage is saved (store::shareLocation).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fieldedit/field_editor.h"
#include "session/session.h"
#include "store/record_store.h"

namespace rw::entry {

// Every place field is this wide and starts at this column of its row.
constexpr size_t kPlaceWidth = 40;
constexpr int kPlaceColumn = 31;

constexpr int kScreenSlotCount = 15;
constexpr int kRecallSlotCount = 7;

// The help line under the place list.
constexpr int kPlaceListHelpMessage = 957;

// Where a place field keeps its places; 0 = none (a row that holds no place
// field of that kind).
struct PlaceSlots {
  int recall = 0;  // 1-5 the five person events, 6-7 the two marriage events
  int screen = 0;  // 1-15, by position on the screen
  bool operator==(const PlaceSlots&) const = default;
};

enum class PlaceKind {
  kPerson,    // a person's event place
  kMarriage,  // a marriage's event place
};

// The slots of a place field, from its kind and its screen row.  Person
// places on rows 3-7 (the first person), 11-15 (the second person) and 19-23
// (a child) use recall slots 1-5 and screen slots 1-5, 6-10 and 11-15;
// marriage places on rows 13-14 (family-group screen) and 18-19 (family
// entry screen) use recall slots 6-7 and screen slots 11-12.
PlaceSlots placeSlots(PlaceKind kind, int row);

// The place memory of a run; every slot is 40 characters, blank at start.
struct PlaceMemory {
  std::array<std::string, kScreenSlotCount> screen;  // slot n at [n - 1]
  std::array<std::string, kRecallSlotCount> recall;

  PlaceMemory();
  // Slot n (1-based); a number outside the slots gives a blank scratch
  // slot, so that a field of an unusual row can never write past the table.
  std::string& screenSlot(int n);
  std::string& recallSlot(int n);
  void blankScreenSlots(int first, int last);
  // A place now on the screen in the field of `slots`: its screen slot holds
  // it, blank or not, and its recall slot too when it is not blank.  Used by
  // the completion and by screens that load a record.
  void remember(PlaceSlots slots, std::string_view place);

 private:
  std::string scratch_;
};

// What the completion leaves for the screen.
struct PlaceCompletion {
  int exitCode = fieldedit::kExitEnter;  // Down after the place list, else the field's own
  // The place list took nothing: the screen edits the same field again,
  // with its text as it was.
  bool editAgain = false;
};

// Runs right after the field editor returned from a place field at `row`
// with `exitCode`.  `place` (padded to 40) may be replaced by a recalled,
// dittoed or listed place, which is then shown at (row, 31).  Afterwards the
// memory knows the field's place.  A ditto mark with nothing above it beeps
// and stays as typed.
PlaceCompletion placeFieldCompletion(session::Session& s, PlaceMemory& memory, PlaceKind kind,
                                     std::string& place, int row, int exitCode);

// The place list of F8 on its own: known places (location file, then the
// places on the screen) that begin with `place`, one chosen with the keys or
// the mouse.  Returns the exit code (Down) and whether to edit again; a
// chosen place replaces `place`.
PlaceCompletion placeList(session::Session& s, const PlaceMemory& memory, std::string& place, int row);

// A place field of a screen: `place` is edited at (row, 31) with the
// session's field editor and completed; the field is edited again for as
// long as the place list asks.  Returns the exit code for the screen.
int editPlace(session::Session& s, PlaceMemory& memory, PlaceKind kind, int row, std::string& place,
              const fieldedit::FieldHooks& hooks = {});

// The place a record cites by location number: blank for the empty
// reference, and blank as well when the location record cannot be read (the
// store says why on the screen), never the name of another location.
std::string loadPlace(store::RecordStore& store, uint32_t locationNumber);

}  // namespace rw::entry
