// Mailing addresses: one address of six lines of 40 characters per person,
// kept in its own mail record that the person record points at.  The entry
// screens open the address window with F4 while a person's field is being
// edited; the window loads, edits and stores the address and hands back the
// person's new mail reference, which reaches the person file when the
// screen saves the person.  While the window is open its box is also what
// the field editor's label print (Ctrl-L) prints.
//
//   uint32_t mail = person.get(PersonRecord::mailAddress);   // the working copy
//   addressWindow(session, mail, kFamilyGroupMode);
//   person.set(PersonRecord::mailAddress, mail);              // saved with the person
//
// The store step alone, for a screen that stores an address it already has:
//
//   AddressLines lines = ...;
//   mail = storeAddress(store, mail, lines);   // 0 when all six lines are blank
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/console.h"
#include "session/session.h"
#include "store/record_store.h"

namespace rw::lookup {

constexpr int kAddressLines = 6;
constexpr int kAddressWidth = 40;

// The six lines of an address, each exactly 40 characters (code page 437).
using AddressLines = std::array<std::string, kAddressLines>;

// The screen mode of the entry screen that opens the window: it decides
// which row above the box gets the rule line.
constexpr int kFamilyEntryMode = 1;  // the family entry screen
constexpr int kFamilyGroupMode = 2;  // the family-group screen and the children area

// Six lines of 40 blanks.
AddressLines blankAddress();
bool isBlank(const AddressLines& lines);

// A single-line box from (top, left) to (bottom, right), in the console's
// current colours, with `title` centred in its top line (a title longer
// than the inside of the box is cut).
void drawBox(machine::Console& con, int top, int left, int bottom, int right, std::string_view title);

// The address a mail reference points at.  The empty reference gives blank
// lines; a record that cannot be read is reported by the store (on the
// screen, with its pause) and gives blank lines too.  True when the record
// was read.
bool readAddress(store::RecordStore& s, uint32_t reference, AddressLines& lines);

// Stores `lines` for a person whose mail reference is `reference` and
// returns the reference the person gets:
//  - all six lines blank: the empty reference (a mail record the person had
//    is left in its file as it is);
//  - the empty reference, or a reference whose record is no longer in the
//    file: a new mail record with the next mail number;
//  - otherwise the record it points at, rewritten.
// A write the record manager refuses is reported by the store, and the old
// reference comes back unchanged: the person never points at a record that
// was not written.  No transaction of its own, so a screen may store the
// address inside the transaction of a larger save.
uint32_t storeAddress(store::RecordStore& s, uint32_t reference, const AddressLines& lines);

// The address window: loads the address of `mailReference`, shows the
// window below row 16 (the screen is saved and given back whole), lets the
// user edit the six lines, stores them (storeAddress) and updates
// `mailReference`.  `screenMode` is kFamilyGroupMode or kFamilyEntryMode.
void addressWindow(session::Session& s, uint32_t& mailReference, int screenMode);

}  // namespace rw::lookup
