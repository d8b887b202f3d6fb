// Place fields: which slots a field uses, the ditto mark and the recall of
// the last place, the place list of F8 over a small location file, and the
// places read back from their records.
#include "entry/places.h"

#include <gtest/gtest.h>

#include <map>

#include "entry_rig.h"
#include "store/sharing.h"

namespace rw::entry {
namespace {

using common::fitText;
using testing::addLocation;
using testing::EntryRig;

// The two exit codes these cases expect most, taken unchanged from the field editor so results
// compare directly with what editPlace and placeFieldCompletion return.
constexpr int kEnter = fieldedit::kExitEnter;
constexpr int kDown = fieldedit::kExitDown;

// Every slot and field text compared below has the place width, so each expectation goes through
// fitText at kPlaceWidth; place("") is a blank slot.
std::string place(std::string_view text) { return fitText(text, kPlaceWidth); }

// A place at full width in code page 437: accented letters, a box character.
const std::string kWidePlace = "\x8E" "lmhult, Sm\x86land, Sverige \xB3 L\x84n Kronober";

// Each pair is {recall slot, screen slot}, as the ditto cases below bear out. Rows 3, 11 and 19
// share recall slot 1 and rows 7, 15 and 23 share recall slot 5, while their screen slots count on
// from 1 to 15. Marriage rows 13 and 18 both get recall 6 and screen 11, and rows 14 and 19 both
// get recall 7 and screen 12.
TEST(PlaceSlots, EachFieldRowHasItsRecallAndScreenSlot) {
  struct Case {
    PlaceKind kind;
    int row;
    PlaceSlots slots;
  } cases[] = {
      // The first person (family-group and family entry screens), the
      // second person, a child.
      {PlaceKind::kPerson, 3, {1, 1}},   {PlaceKind::kPerson, 7, {5, 5}},
      {PlaceKind::kPerson, 11, {1, 6}},  {PlaceKind::kPerson, 15, {5, 10}},
      {PlaceKind::kPerson, 19, {1, 11}}, {PlaceKind::kPerson, 23, {5, 15}},
      // Marriage places of the family-group screen and of the family entry
      // screen use the same slots: those the shown marriage's places fill.
      {PlaceKind::kMarriage, 13, {6, 11}}, {PlaceKind::kMarriage, 14, {7, 12}},
      {PlaceKind::kMarriage, 18, {6, 11}}, {PlaceKind::kMarriage, 19, {7, 12}},
      // Rows that hold no place field of that kind have no slots.
      {PlaceKind::kPerson, 2, {}},   {PlaceKind::kPerson, 8, {}},  {PlaceKind::kPerson, 16, {}},
      {PlaceKind::kPerson, 24, {}},  {PlaceKind::kPerson, -5, {}}, {PlaceKind::kMarriage, 3, {}},
      {PlaceKind::kMarriage, 15, {}}, {PlaceKind::kMarriage, 20, {}}, {PlaceKind::kMarriage, 99, {}},
  };
  for (const Case& c : cases) {
    // The trace names the kind and the row, because the table gives a failing case no other label.
    SCOPED_TRACE((c.kind == PlaceKind::kPerson ? "person row " : "marriage row ") + std::to_string(c.row));
    EXPECT_EQ(placeSlots(c.kind, c.row), c.slots);
  }
}

// The table above uses screen slots 1 to 15 and recall slots 1 to 7, so slot 0, recall slot 8 and
// screen slot 16 lie outside it. Writes there, and a remember with empty slots, must leave every
// entry of both arrays blank, and a read there gives a blank place.
TEST(PlaceMemory, SlotsOutsideTheTableNeitherReadNorWriteTheTable) {
  PlaceMemory m;
  m.screenSlot(0) = place("Boston");
  m.recallSlot(8) = place("Boston");
  m.remember({}, "Salem");
  for (const std::string& slot : m.screen) EXPECT_EQ(slot, place(""));
  for (const std::string& slot : m.recall) EXPECT_EQ(slot, place(""));
  EXPECT_EQ(m.screenSlot(16), place(""));
}

// ---- shortcuts typed into the field ------------------------------------------

TEST(PlaceShortcuts, DittoAndRecallReplaceTheTextAndTheMemoryFollows) {
  // The wide place fills the width exactly, so the case that copies it also shows that no
  // character is cut or padded on the way.
  const std::string wide = kWidePlace;
  ASSERT_EQ(wide.size(), kPlaceWidth);
  struct Case {
    const char* what;
    std::map<int, std::string> screen, recall;  // slots set before
    PlaceKind kind;
    int row;
    std::string typed;
    std::string result;
    int beeps;
    std::string screenSlot, recallSlot;  // the field's slots afterwards
  } cases[] = {
      {"a ditto in the first person place has nothing above it", {{2, "Salem"}}, {}, PlaceKind::kPerson, 3,
       "\"", "\"", 1, "", ""},
      {"a ditto copies the nearest place above", {{2, "Boston"}}, {}, PlaceKind::kPerson, 6, "\"", "Boston", 0,
       "Boston", "Boston"},
      {"the row just above comes first", {{2, "Boston"}, {3, "Salem"}}, {}, PlaceKind::kPerson, 6, "\"", "Salem", 0,
       "Salem", "Salem"},
      {"an apostrophe is a ditto too; only its first three characters count", {{1, "Lynn"}}, {},
       PlaceKind::kPerson, 5, "'  ignored", "Lynn", 0, "Lynn", "Lynn"},
      {"the second person's first place reaches the first person's", {{5, wide}}, {}, PlaceKind::kPerson, 11,
       "\"", wide, 0, wide, wide},
      {"a ditto followed by text is a place", {{1, "Lynn"}}, {}, PlaceKind::kPerson, 4, "\"Lynn\"", "\"Lynn\"", 0,
       "\"Lynn\"", "\"Lynn\""},
      {"a ditto in a marriage place copies the person places", {{3, "Dover"}}, {}, PlaceKind::kMarriage, 13, "\"",
       "Dover", 0, "Dover", "Dover"},
      {"= recalls the field's last place", {}, {{1, "Boston"}}, PlaceKind::kPerson, 3, "=", "Boston", 0, "Boston",
       "Boston"},
      {"= with nothing to recall blanks the field", {{1, "Lynn"}}, {}, PlaceKind::kPerson, 3, "=", "", 0, "", ""},
      {"= in the second marriage place", {}, {{6, "Lynn"}, {7, "Salem"}}, PlaceKind::kMarriage, 14, "=", "Salem",
       0, "Salem", "Salem"},
      {"= followed by text is a place", {}, {{1, "Boston"}}, PlaceKind::kPerson, 3, "=B", "=B", 0, "=B", "=B"},
      {"a typed place is remembered", {}, {{2, "Boston"}}, PlaceKind::kPerson, 4, wide, wide, 0, wide, wide},
      {"a blank place empties the screen slot and keeps the recall slot", {{2, "Boston"}}, {{2, "Boston"}},
       PlaceKind::kPerson, 4, "", "", 0, "", "Boston"},
  };
  // Worked example: row 6, with Boston in screen slot 2 and Salem in slot 3, takes Salem, the
  // nearest filled slot below its own. Row 3's ditto finds nothing below slot 1, so it beeps once
  // and keeps the typed mark.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig and memory per case keep one case's beep count and slots from reaching the next.
    EntryRig rig({}, EntryRig::kNoFiles);
    PlaceMemory m;
    for (const auto& [n, text] : c.screen) m.screenSlot(n) = place(text);
    for (const auto& [n, text] : c.recall) m.recallSlot(n) = place(text);
    std::string text = c.typed;
    // Completion runs as though the editor had ended on Enter. In every case here the exit code
    // passes straight through and the field is not edited again, the beeping ditto included.
    const PlaceCompletion done = placeFieldCompletion(*rig.s, m, c.kind, text, c.row, kEnter);
    EXPECT_EQ(text, place(c.result));
    EXPECT_EQ(done.exitCode, kEnter);
    EXPECT_FALSE(done.editAgain);
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
    // Afterwards the field's own slots hold the result. The one exception is a blank place, which
    // empties only the screen slot and leaves the recall slot for a later =.
    const PlaceSlots slots = placeSlots(c.kind, c.row);
    EXPECT_EQ(m.screenSlot(slots.screen), place(c.screenSlot));
    EXPECT_EQ(m.recallSlot(slots.recall), place(c.recallSlot));
    // The rig drew nothing in the field. Its cells therefore hold text only when completion
    // replaced the typed text and redrew it in the field colours; a kept text leaves them blank.
    const bool replaced = c.typed != c.result;
    EXPECT_EQ(rig.cells(c.row, kPlaceColumn, kPlaceWidth), replaced ? place(c.result) : place(""))
        << "a replaced place is shown in its field";
    if (replaced) {
      const auto& st = rig.s->editor.style;
      EXPECT_EQ(rig.attr(c.row, kPlaceColumn), machine::textAttribute(st.fieldFg, st.fieldBg));
    }
  }
}

// The recall slots outlive persons and screens; a marriage place never
// takes the place of a person's event place.
TEST(PlaceShortcuts, RecallReachesTheLastPlaceOfTheSameKindOfFieldForAnotherPerson) {
  // The birth place on row 3 fills recall slot 1 with Boston, and the marriage place on row 13
  // then fills recall slot 6 with Salem.
  EntryRig rig("Boston{Enter}", EntryRig::kNoFiles);
  PlaceMemory m;
  std::string birth;
  EXPECT_EQ(editPlace(*rig.s, m, PlaceKind::kPerson, 3, birth), kEnter);
  EXPECT_EQ(birth, place("Boston"));

  rig.keys("Salem{Down}");
  std::string married;
  EXPECT_EQ(editPlace(*rig.s, m, PlaceKind::kMarriage, 13, married), kDown);

  // Blanking screen slots 1 to 12 removes everything a ditto could copy but keeps both recall
  // slots, so each = must find them there.
  m.blankScreenSlots(1, 12);  // the screen loads another person
  rig.keys("={Enter}={Enter}\"{Enter}");
  std::string next;
  // Row 3 recalls slot 1 (Boston) and marriage row 13 recalls slot 6 (Salem, not the person's
  // Boston). The ditto on row 4 then copies screen slot 1, which the recall has just filled again.
  editPlace(*rig.s, m, PlaceKind::kPerson, 3, next);
  EXPECT_EQ(next, place("Boston"));
  std::string nextMarried;
  editPlace(*rig.s, m, PlaceKind::kMarriage, 13, nextMarried);
  EXPECT_EQ(nextMarried, place("Salem"));
  std::string death;
  editPlace(*rig.s, m, PlaceKind::kPerson, 4, death);
  EXPECT_EQ(death, place("Boston")) << "the ditto copies the place just recalled above";
  EXPECT_EQ(rig.backend->beeps(), 0);
  EXPECT_TRUE(rig.backend->scriptDone());
}

// ---- the place list ----------------------------------------------------------

struct ListRig : EntryRig {
  PlaceMemory m;
  // Each name becomes a location record before the screen is cleared, so the list reads these
  // records and the screen holds only what a case draws.
  explicit ListRig(std::vector<std::string> locations = {}) {
    for (const std::string& name : locations) addLocation(store(), name);
    con->cls();
  }
  // Edits the place field of row 3 from `before`; returns the exit code.
  int edit(std::string keys, std::string& text) {
    // The keys are queued before editing starts. The field is always the person place on row 3,
    // whose slots are recall 1 and screen 1.
    this->keys(keys);
    return editPlace(*s, m, PlaceKind::kPerson, 3, text);
  }
};

TEST(PlaceList, ListsMatchingLocationsInKeyOrderThenScreenPlacesAndTakesTheChosenOne) {
  // Only names that begin with the typed bos, in any letter case, match, so Salem and Brighton
  // drop out. The matches are listed in key order with case ignored: boston, boston harbor,
  // bosun's rest and bosworth, sorted by their fifth letters t, u and w.
  ListRig rig({"Salem", "Bosworth", "Boston", "Brighton", "Boston Harbor", "bosun's Rest"});
  rig.m.screenSlot(1) = place("Boston");    // already listed
  rig.m.screenSlot(4) = place("BOSTON");    // another spelling counts as another line
  rig.m.screenSlot(9) = place("Bos Hill");
  rig.m.screenSlot(12) = place("Salem");
  rig.con->locate(3, 2);
  rig.con->print("Born at:");
  const std::string before = rig.machine->screen().text();

  std::string text;
  // Down, Tab, Shift-Tab and Down move the highlight 1→2→3→2→3, so Enter takes the third line.
  // Taking a line ends the field with the Down exit code, not with Enter.
  EXPECT_EQ(rig.edit("bos{F8}{Snap}{Down}{Tab}{Shift-Tab}{Down}{Snap}{Enter}", text), kDown);
  EXPECT_EQ(text, place("bosun's Rest"));

  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  const auto& list = snaps[0];
  // The top edge starts at column 19 with a corner, 41 line characters and a corner, so the box is
  // 43 columns wide.
  EXPECT_EQ(list.row(10), std::string(18, ' ') + "┌" + [] {
    std::string line;
    for (int i = 0; i < 41; ++i) line += "─";
    return line;
  }() + "┐");
  // After the four file matches come the screen places that match. Boston in slot 1 is dropped
  // because it is already listed, BOSTON in slot 4 stays as another spelling, and Bos Hill
  // follows. Salem in slot 12 does not match.
  const std::vector<std::string> lines = {"Boston", "Boston Harbor", "bosun's Rest", "Bosworth", "BOSTON", "Bos Hill"};
  for (size_t i = 0; i < 10; ++i) {
    const int r = 11 + static_cast<int>(i);
    SCOPED_TRACE("row " + std::to_string(r));
    const std::string expected = i < lines.size() ? fitText(lines[i], kPlaceWidth) : place("");
    // Each list line has the border at column 19, a blank at column 20 and the place from column
    // 21 on. The four lines after the six matches stay blank.
    EXPECT_EQ(list.row(r).substr(18), "│ " + expected + "│");
    const int lineAttr = i == 0 ? 0x07 : 0x70;  // the first line highlighted
    EXPECT_EQ(list.attr(r, 20), lineAttr);
    EXPECT_EQ(list.attr(r, 60), lineAttr);
    EXPECT_EQ(list.attr(r, 19), 0x70);
  }
  EXPECT_EQ(list.row(21).substr(18, 3), "└");
  EXPECT_EQ(list.row(25), " " + rig.s->msg(kPlaceListHelpMessage));
  const auto& st = rig.s->editor.style;
  EXPECT_EQ(list.attr(25, 1), machine::textAttribute(st.statusFg, st.statusBg));
  EXPECT_EQ(snaps[1].attr(13, 20), 0x07) << "Down, Tab, Shift-Tab, Down: the third line";
  EXPECT_EQ(snaps[1].attr(11, 20), 0x70);

  // The screen comes back, with the chosen place in the field.
  const std::string after = rig.machine->screen().text();
  // Each row of the screen text takes 81 characters, so 3 * 81 is where row 4 starts. From there
  // on, over the area the list covered, the screen must match what it held before F8.
  const size_t row4 = 3 * 81;
  EXPECT_EQ(after.substr(row4), before.substr(row4));
  // A blank column 1, Born at: in columns 2 to 9 and 21 blanks put the field's text at column 31.
  EXPECT_EQ(rig.row(3), " Born at:" + std::string(21, ' ') + "bosun's Rest");
  // A place taken from the list is remembered like a typed one, in both slots of row 3.
  EXPECT_EQ(rig.m.screenSlot(1), place("bosun's Rest"));
  EXPECT_EQ(rig.m.recallSlot(1), place("bosun's Rest"));
  EXPECT_EQ(rig.backend->beeps(), 0);
}

TEST(PlaceList, EndingsOfTheList) {
  // Twelve matching names, Bath 101 to Bath 112, plus the screen's Bath 999: more than the ten
  // lines the list shows.
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("Bath " + std::to_string(100 + i));
  struct Case {
    const char* what;
    std::vector<std::string> locations;
    std::map<int, std::string> screen;
    std::string before;
    std::string keys;
    std::string result;
    int exitCode;
    int beeps;
  } cases[] = {
      {"a blank field moves on without a list", {"Boston"}, {}, "", "{F8}", "", kDown, 0},
      {"no match beeps and edits the field again", {"Boston"}, {}, "", "xyz{F8}{Enter}", "xyz", kEnter, 1},
      {"an empty location file lists the screen's places", {}, {{2, "Bath"}}, "", "b{F8}{Enter}", "Bath", kDown, 0},
      {"an empty location file and no place on the screen", {}, {}, "", "b{F8}{Up}", "b", fieldedit::kExitUp, 1},
      {"Esc goes back to the field with the typed text", {"Boston"}, {}, "", "bo{F8}{Esc}{Enter}", "bo", kEnter, 0},
      {"F7 as well", {"Boston"}, {}, "", "bo{F8}{F7}{F10}", "bo", fieldedit::kExitF10, 0},
      {"other keys are ignored", {"Boston"}, {}, "", "bo{F8}x{Left}{F5}{Enter}", "Boston", kDown, 0},
      {"F10 and F1 take the line", {"Boston"}, {}, "", "bo{F8}{F10}", "Boston", kDown, 0},
      {"F1 takes it whatever the F1 option", {"Boston"}, {}, "", "bo{F8}{F1}", "Boston", kDown, 0},
      {"a blank line below the last one edits the field again", {"Boston"}, {}, "", "bo{F8}{Down}{Down}{Enter}{Enter}",
       "bo", kEnter, 0},
      {"Up stops at the first line", {"Boston", "Bosworth"}, {}, "", "bo{F8}{Up}{Up}{Enter}", "Boston", kDown, 0},
      {"at most ten lines; the highlight stops at the tenth", twelve, {{1, "Bath 999"}}, "",
       "b{F8}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}", "Bath 110", kDown, 0},
      {"letter case of the typed text does not matter", {"boston"}, {}, "", "BOS{F8}{Enter}", "boston", kDown, 0},
      {"the whole typed text must begin the place", {"Bosworth"}, {}, "", "boston{F8}{Enter}", "boston", kEnter, 1},
      {"a text at full width", {"Bath"}, {}, std::string(39, 'b') + "\x81", "{F8}{Enter}", std::string(39, 'b') + "\x81",
       kEnter, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListRig rig(c.locations);
    for (const auto& [n, text] : c.screen) rig.m.screenSlot(n) = place(text);
    std::string text = c.before;
    EXPECT_EQ(rig.edit(c.keys, text), c.exitCode);
    EXPECT_EQ(text, place(c.result));
    EXPECT_EQ(rig.cells(3, kPlaceColumn, kPlaceWidth), place(c.result));
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
    EXPECT_TRUE(rig.backend->scriptDone());
    // Row 11 held the list's first line; an empty row shows the list was taken down, whichever way
    // it ended.
    EXPECT_EQ(rig.row(11), "") << "the list is gone";
  }
}

TEST(PlaceList, TheMouseMovesTheHighlightAndItsButtonTakesTheLine) {
  ListRig rig({"Boston", "Bosworth", "Bourne"});
  rig.s->mousePresent = true;
  rig.machine->mouse().reset();
  std::string text;
  EXPECT_EQ(rig.edit("bo{F8}{Mouse 5,5}{Wait 1}{Mouse 6,5}{Wait 1}{Mouse 7,5}{Wait 1}{Mouse 6,5}{Wait 1}{Click 6,5}", text),
            kDown);
  EXPECT_EQ(text, place("Bosworth")) << "down, down, up: the second line";
  // No button stays down after the click, so the next field does not see it.
  EXPECT_EQ(rig.machine->mouse().buttons(), 0);
}

// ---- places read from their records -------------------------------------------

TEST(PlaceRecords, APlaceIsReadByItsNumberAndAMissingRecordGivesABlankPlace) {
  // The Enter in the script answers the prompt the store shows when a read fails.
  EntryRig rig("{Enter}");
  store::RecordStore& st = rig.store();
  const std::string wide = kWidePlace;
  const uint32_t boston = store::shareLocation(st, "Boston");
  const uint32_t sweden = store::shareLocation(st, wide);
  // Sharing the same name in other letters returns the existing number, so only one Boston record
  // exists.
  EXPECT_EQ(store::shareLocation(st, "BOSTON"), boston);
  EXPECT_EQ(loadPlace(st, sweden), wide);
  EXPECT_EQ(loadPlace(st, boston), place("Boston"));
  // Number 0 reads as a blank place without a beep, unlike a missing record.
  EXPECT_EQ(loadPlace(st, 0), place(""));
  EXPECT_EQ(rig.backend->beeps(), 0);
  // A record that is not in the file gives a blank place and one beep, and leaves the store's
  // failure message on the screen, naming the failing read and its status.
  EXPECT_EQ(loadPlace(st, 77), place("")) << "never the place read before";
  EXPECT_EQ(rig.backend->beeps(), 1);
  EXPECT_NE(rig.machine->screen().text().find("loc GETEQUAL STAT= 4"), std::string::npos);
  EXPECT_TRUE(rig.backend->scriptDone()) << "the store's prompt took the Enter";
}

}  // namespace
}  // namespace rw::entry
