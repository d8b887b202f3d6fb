/*
 * Handles the place fields of the entry screens: their recall and ditto shortcuts, the F8 list and
 * reading a place back by location number. editPlace runs the field editor and then
 * placeFieldCompletion, which picks the list, recall or ditto from the exit code and the first
 * three characters. It then records the field's final text in the PlaceMemory. This repeats for as
 * long as the completion asks to edit again. placeSlots ties a field's row to its memory slots.
 * placeList gathers matching names from the location file and then from the screen slots, and lets
 * the user move a highlight with keys or mouse drift. It restores the whole screen when it ends.
 */
#include "entry/places.h"

#include <vector>

#include "common/text.h"
#include "common/window.h"
#include "machine/keys.h"

namespace rw::entry {

using common::fitText;
using common::trimRight;
using common::upperAscii;

namespace {

bool allBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The place list: a box at rows 10-21, columns 19-61, its lines on rows 11
// to 20 from column 21, the highlight one column wider to the left.
constexpr common::WindowArea kListBox{10, 19, 21, 61};
constexpr int kFirstListRow = 11, kLastListRow = 20;
constexpr int kListColumn = 21;
constexpr uint8_t kListAttribute = 0x70;       // black on white
constexpr uint8_t kHighlightAttribute = 0x07;  // white on black
// The mouse is parked here and its drift read as Up and Down.
constexpr int kMouseX = 150, kMouseY = 100;
constexpr int kButtonPollMs = 20;

void showPlace(session::Session& s, const std::string& place, int row) {
  s.con.color(s.editor.style.fieldFg, s.editor.style.fieldBg);
  s.con.locate(row, kPlaceColumn);
  s.con.print(place);
}

// A row blanked in the prompt colours, written cell by cell so that the
// console never scrolls at the last column.
void blankRow(session::Session& s, int row) {
  const uint8_t attr = machine::textAttribute(s.editor.style.statusFg, s.editor.style.statusBg);
  // Written cell by cell through the screen buffer, so the last cell of row 25 can be blanked
  // without scrolling.
  for (int col = 1; col <= machine::TextScreen::kCols; ++col) s.machine.screen().put(row, col, ' ', attr);
}

void waitForButtonsUp(session::Session& s) {
  while (s.machine.mouse().buttons() != 0) s.machine.waitMillis(kButtonPollMs);
}

bool beginsWith(std::string_view text, const std::string& upperPrefix) {
  // The prefix is already upper case; a text shorter than the prefix never matches, because its
  // upper-cased slice is shorter.
  return upperAscii(text.substr(0, upperPrefix.size())) == upperPrefix;
}

// The lines the list offers for `prefix` (upper case, not empty): location
// names in key order, then places of the screen not listed yet.
std::vector<std::string> listedPlaces(session::Session& s, const PlaceMemory& memory, const std::string& typed,
                                      const std::string& prefix) {
  // Ten lines, one for each list row from 11 to 20.
  constexpr size_t kLines = kLastListRow - kFirstListRow + 1;
  std::vector<std::string> lines;
  store::RecordStore& st = s.data.store();
  st.setKey(store::DataFile::Location, upperAscii(typed));
  // Searches from the typed text, upper-cased, in name-key order. The loop stops at the first name
  // that does not begin with the prefix, at a read error, or after ten names.
  int status = store::locationAtOrAfterName(st);
  while (status == 0 && lines.size() < kLines) {
    const std::string name = st.location.get(store::LocationRecord::name);
    if (!beginsWith(name, prefix)) break;
    lines.push_back(name);
    status = store::nextLocationByName(st);
  }
  for (const std::string& slot : memory.screen) {
    if (lines.size() >= kLines) break;
    // Screen places fill the lines that are left; blank slots, non-matching slots and names
    // already listed are skipped.
    if (allBlank(slot) || !beginsWith(slot, prefix)) continue;
    bool listed = false;
    for (const std::string& l : lines) listed = listed || l == slot;
    if (!listed) lines.push_back(slot);
  }
  return lines;
}

void drawListLine(machine::TextScreen& screen, int row, const std::string& line, bool highlighted) {
  const uint8_t attr = highlighted ? kHighlightAttribute : kListAttribute;
  // The cell left of the line takes the same attribute, so the highlight is one column wider. Then
  // exactly 40 characters of the line are drawn.
  screen.put(row, kListColumn - 1, ' ', attr);
  for (size_t i = 0; i < kPlaceWidth; ++i) screen.put(row, kListColumn + static_cast<int>(i), line[i], attr);
}

enum class ListInput { kNone, kUp, kDown, kTake, kCancel };

ListInput listInput(const std::string& k) {
  // A two-byte key is an extended key with its scan code in the second byte. Tab and Down move
  // down, Shift-Tab and Up move up, Enter, F1 and F10 take, Esc and F7 cancel.
  if (k.size() == 2) {
    switch (static_cast<uint8_t>(k[1])) {
      case machine::scan::kDown: return ListInput::kDown;
      case machine::scan::kUp:
      case machine::scan::kShiftTab: return ListInput::kUp;
      case machine::scan::kF1:
      case machine::scan::kF10: return ListInput::kTake;
      case machine::scan::kF7: return ListInput::kCancel;
      default: return ListInput::kNone;
    }
  }
  if (k.size() != 1) return ListInput::kNone;
  switch (static_cast<uint8_t>(k[0])) {
    case machine::ascii::kTab: return ListInput::kDown;
    case machine::ascii::kEnter: return ListInput::kTake;
    case machine::ascii::kEsc: return ListInput::kCancel;
    default: return ListInput::kNone;
  }
}

// The next key or mouse movement that means something to the list.
ListInput waitListInput(session::Session& s) {
  machine::Mouse& mouse = s.machine.mouse();
  for (;;) {
    if (!s.mousePresent) {
      // Without a mouse the loop blocks on the keyboard.
      const ListInput in = listInput(s.machine.waitKey().inkey());
      if (in != ListInput::kNone) return in;
      continue;
    }
    // With a mouse the keyboard is polled without waiting, so the buttons and the drift can be
    // checked between keys.
    const std::string k = s.machine.inkey();
    if (!k.empty()) {
      const ListInput in = listInput(k);
      if (in != ListInput::kNone) return in;
      continue;
    }
    // A press counts before a drift that came with it: the line taken is
    // the one the user saw highlighted.
    ListInput in = ListInput::kNone;
    if (mouse.buttons() & 1) in = ListInput::kTake;
    else if (mouse.y() > kMouseY) in = ListInput::kDown;
    else if (mouse.y() < kMouseY) in = ListInput::kUp;
    if (in == ListInput::kNone) continue;
    // Parking the mouse again makes each drift worth exactly one line, however far the mouse
    // moved.
    mouse.setPosition(kMouseX, kMouseY);
    // Waits for the release so the same press is not read again.
    if (in == ListInput::kTake) waitForButtonsUp(s);
    return in;
  }
}

}  // namespace

PlaceSlots placeSlots(PlaceKind kind, int row) {
  PlaceSlots p;
  if (kind == PlaceKind::kPerson) {
    // Examples: person row 3 gives {1, 1}, row 12 gives {2, 7}, row 20 gives {2, 12}. Row 8 gives
    // recall -2 and so no slots.
    if (row < 8) p = {row - 2, row - 2};
    else if (row <= 15) p = {row - 10, row - 10 + 5};
    else p = {row - 18, row - 18 + 10};
    if (p.recall < 1 || p.recall > 5) return {};
  } else {
    // The family-group screen's marriage places stand on rows 13 and 14 and
    // are the shown marriage's places 1 and 2, as on the family entry
    // screen's rows 18 and 19: the same recall and screen slots.
    if (row == 13 || row == 14) p = {row - 7, row - 2};
    else p = {row - 12, row - 12 + 5};
    if (p.recall < 6 || p.recall > 7) return {};
  }
  return p;
}

PlaceMemory::PlaceMemory() {
  for (auto& slot : screen) slot = common::blanks(kPlaceWidth);
  for (auto& slot : recall) slot = common::blanks(kPlaceWidth);
}

std::string& PlaceMemory::screenSlot(int n) {
  if (n >= 1 && n <= kScreenSlotCount) return screen[static_cast<size_t>(n - 1)];
  // The scratch slot is reblanked on every call, so anything written to it is lost.
  scratch_ = common::blanks(kPlaceWidth);
  return scratch_;
}

std::string& PlaceMemory::recallSlot(int n) {
  if (n >= 1 && n <= kRecallSlotCount) return recall[static_cast<size_t>(n - 1)];
  scratch_ = common::blanks(kPlaceWidth);
  return scratch_;
}

void PlaceMemory::blankScreenSlots(int first, int last) {
  for (int n = first; n <= last; ++n) screenSlot(n) = common::blanks(kPlaceWidth);
}

void PlaceMemory::remember(PlaceSlots slots, std::string_view place) {
  const std::string text = fitText(place, kPlaceWidth);
  if (slots.screen != 0) screenSlot(slots.screen) = text;
  // A blank place never replaces a recall slot, so "=" brings back the last place that was not
  // blank.
  if (slots.recall != 0 && !allBlank(text)) recallSlot(slots.recall) = text;
}

PlaceCompletion placeList(session::Session& s, const PlaceMemory& memory, std::string& place, int row) {
  PlaceCompletion done{fieldedit::kExitDown, false};
  place = fitText(place, kPlaceWidth);
  const std::string prefix = upperAscii(trimRight(place));
  // F8 on a blank field shows no list; the field is left with Down.
  if (prefix.empty()) return done;

  machine::TextScreen& screen = s.machine.screen();
  // Everything the list draws, row 25 and row 24 included, goes when it ends.
  common::Window saved(screen, {1, 1, 25, 80}, 0, common::kPlain);
  const std::vector<std::string> lines = listedPlaces(s, memory, place, prefix);
  // With no match the field is edited again, unchanged, after a beep.
  if (lines.empty()) {
    s.machine.beep();
    done.editAgain = true;
  } else {
    common::Window box(screen, kListBox, kListAttribute, common::kFramed);
    blankRow(s, 24);
    blankRow(s, 25);
    s.con.color(s.editor.style.statusFg, s.editor.style.statusBg);
    s.con.locate(25, 2);
    s.con.print(fitText(s.msg(kPlaceListHelpMessage), 78));
    // Always ten rows, padded with blanks, so the highlight can reach empty rows. Taking a blank
    // row counts as taking nothing.
    std::vector<std::string> shown(kLastListRow - kFirstListRow + 1, common::blanks(kPlaceWidth));
    for (size_t i = 0; i < lines.size(); ++i) shown[i] = lines[i];
    for (int r = kFirstListRow; r <= kLastListRow; ++r)
      drawListLine(screen, r, shown[static_cast<size_t>(r - kFirstListRow)], false);

    if (s.mousePresent) {
      // The mouse is parked before the first read, and the wait for released buttons keeps a press
      // still held from taking the first line at once.
      s.machine.mouse().setPosition(kMouseX, kMouseY);
      waitForButtonsUp(s);
    }
    int at = kFirstListRow;
    for (;;) {
      drawListLine(screen, at, shown[static_cast<size_t>(at - kFirstListRow)], true);
      const ListInput in = waitListInput(s);
      if (in == ListInput::kCancel) {
        done.editAgain = true;
        break;
      }
      if (in == ListInput::kTake) {
        const std::string& taken = shown[static_cast<size_t>(at - kFirstListRow)];
        if (allBlank(taken)) done.editAgain = true;
        else place = taken;
        break;
      }
      drawListLine(screen, at, shown[static_cast<size_t>(at - kFirstListRow)], false);
      // The highlight stops at the first and last list rows; it does not wrap.
      if (in == ListInput::kDown && at < kLastListRow) ++at;
      if (in == ListInput::kUp && at > kFirstListRow) --at;
    }
  }
  saved.close();
  showPlace(s, place, row);
  return done;
}

PlaceCompletion placeFieldCompletion(session::Session& s, PlaceMemory& memory, PlaceKind kind, std::string& place,
                                     int row, int exitCode) {
  place = fitText(place, kPlaceWidth);
  const PlaceSlots slots = placeSlots(kind, row);
  PlaceCompletion done{exitCode, false};
  if (exitCode == fieldedit::kExitF8) {
    done = placeList(s, memory, place, row);
  } else if (place[0] == '=' && place[1] == ' ' && place[2] == ' ') {
    place = slots.recall != 0 ? memory.recallSlot(slots.recall) : common::blanks(kPlaceWidth);
    showPlace(s, place, row);
  } else if ((place[0] == '"' || place[0] == '\'') && place[1] == ' ' && place[2] == ' ') {
    int above = slots.screen - 1;
    while (above >= 1 && allBlank(memory.screenSlot(above))) --above;
    if (above < 1) {
      s.machine.beep();
      // Returns before remember, so the typed ditto stays in the field and the memory is
      // unchanged.
      return done;
    }
    place = memory.screenSlot(above);
    showPlace(s, place, row);
  }
  // Every exit records the final text, so later dittos and recalls see what the field now holds.
  memory.remember(slots, place);
  return done;
}

int editPlace(session::Session& s, PlaceMemory& memory, PlaceKind kind, int row, std::string& place,
              const fieldedit::FieldHooks& hooks) {
  fieldedit::Field f;
  f.row = row;
  f.text = fitText(place, kPlaceWidth);
  for (;;) {
    f.col = kPlaceColumn;
    const int exitCode = s.editor.edit(f, hooks);
    const PlaceCompletion done = placeFieldCompletion(s, memory, kind, f.text, row, exitCode);
    // The caller's place changes only when the completion is final. On editAgain the field text is
    // edited once more as the completion left it.
    if (!done.editAgain) {
      place = f.text;
      return done.exitCode;
    }
  }
}

std::string loadPlace(store::RecordStore& store, uint32_t locationNumber) {
  if (locationNumber == 0) return common::blanks(kPlaceWidth);
  // A location that cannot be read gives blanks, like the empty reference 0.
  if (store::getLocationByNumber(store, locationNumber) != 0) return common::blanks(kPlaceWidth);
  return store.location.get(store::LocationRecord::name);
}

}  // namespace rw::entry
