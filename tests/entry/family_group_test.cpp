// The family-group screen on a small family laid down through the store:
// what it shows where, where its commands walk, what its saves write (and
// that both sides of every link change together), and how it ends.
#include "entry/family_group.h"

#include "entry/family_screen.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <initializer_list>

#include "entry_rig.h"
#include "machine/scripted_backend.h"
#include "store/audit.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::MarriageRecord;
using store::PersonRecord;
using testing::EntryRig;

// The messages the screen shows, in a short English form.
void setMessages(session::Session& s) {
  // Each pair maps a message number to the text the screen shows for it; the expected cells in the
  // tests are these texts, e.g. number 22 gives the "Family Group" title read at row 1, column 36.
  const std::pair<int, const char*> texts[] = {
      {22, "Family Group"}, {23, "Name"}, {26, "Married"}, {27, "Born"}, {28, "Died"}, {29, "Child"},
      {34, "Spouse"}, {89, "UNKNOWN"}, {90, "No person found"}, {91, "No such number"}, {126, "Sex"},
      {129, "wives"}, {130, "husbands"}, {146, "F10 save"}, {212, "Type a name"}, {213, "Not found"},
      {216, "More match"}, {217, "Notes for"}, {218, "Remove a child?"}, {219, "Child number:"},
      {220, "Not a child"}, {221, "Reorder children?"}, {222, "Type the order"}, {223, "Number"},
      {224, "Order"}, {225, "Not listed"}, {226, "Used twice"}, {227, "many"}, {228, "none"}, {229, "one"},
      {230, "123456789"}, {231, "other key"}, {232, "No one recorded"}, {233, "hint0"}, {234, "hint1"},
      {235, "FMSBACRUD"}, {237, "Reorder marriages?"}, {238, "Marriage"}, {239, "Type the order"},
      {242, "Not a marriage"}, {243, "Used twice"}, {244, "Delete a marriage?"}, {245, " Marriages "},
      {247, "Marriage number:"}, {248, "Not one of them"}, {249, "Spouse did not list it"}, {250, "Age"},
      {251, "No."}, {252, "of"}, {253, "marriage fields"}, {515, "in"}, {516, "in"}, {517, "in"},
      {518, "in"}, {519, "in"}, {520, "at"}, {521, "in"}, {522, "Father"}, {523, "Mother"},
      {773, "Baptized"}, {774, "Buried"}, {775, "Other"}, {776, "ID"}, {777, "Text"}, {778, "Divorced"},
      {937, "Status"}, {938, "Second"}, {939, "Code"}, {948, "Birth      "}, {949, "Adopted    "},
      {950, "Step       "}, {951, "Foster     "}, {952, "Unknown    "}, {958, "(empty)"}, {959, "Last match"},
      {960, "hint2"}, {976, "Delete this person?"}, {980, "F6 2nd"},
  };
  // Only the numbers listed here are given a text; setMessages runs before the family is added, so
  // the captions are in place on the first draw.
  for (const auto& [n, t] : texts) s.msg.set(n, t);
}

// Takes the next person number, builds a fresh record with every link, place, source and address
// slot at 0, then fills marriage slots from 1 in list order and inserts it under that number. The
// rigs rely on numbers coming out in call order: the seven calls in FamilyRig yield 1 to 7, which
// the k constants name.
uint32_t addPerson(store::RecordStore& st, const std::string& name, const std::string& sex, uint32_t parents,
                   std::initializer_list<uint32_t> marriages, const std::string& born = "") {
  const uint32_t n = store::takeNextNumber(st, store::DataFile::Person);
  // Resetting the shared record keeps fields of the person loaded or written before from leaking
  // into this one.
  st.person = PersonRecord{};
  st.person.set(PersonRecord::name, name);
  st.person.set(PersonRecord::sex, sex);
  st.person.set(PersonRecord::parentsMarriage, parents);
  st.person.set(PersonRecord::secondParentsMarriage, 0);
  st.person.set(PersonRecord::mailAddress, 0);
  for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), 0);
  for (int i = 1; i <= 5; ++i) st.person.set(PersonRecord::eventLocation(i), 0);
  for (int i = 1; i <= 6; ++i) st.person.set(PersonRecord::source(i), 0);
  int i = 1;
  // Marriages go into slots 1, 2, … in the order given; e.g. {kOwn} puts 2 in slot 1 and leaves
  // slots 2 to 8 at 0.
  for (uint32_t m : marriages) st.person.set(PersonRecord::marriage(i++), m);
  // The optional birth text is event date 1; the screen shows it in the Born row, e.g. "1900" for
  // John.
  st.person.set(PersonRecord::eventDate(1), born);
  // EXPECT rather than ASSERT because gtest's ASSERT macros return from the function and so only
  // work in functions returning void; a failed insert is still reported.
  EXPECT_EQ(store::insertPerson(st, n), 0);
  return n;
}

// Same pattern as addPerson for the marriage file: husband and wife numbers, both place slots, the
// three sources and all 24 child slots zeroed, then children filled from slot 1 in list order.
uint32_t addMarriage(store::RecordStore& st, uint32_t husband, uint32_t wife, std::initializer_list<uint32_t> kids) {
  const uint32_t n = store::takeNextNumber(st, store::DataFile::Marriage);
  st.marriage = MarriageRecord{};
  st.marriage.set(MarriageRecord::husband, husband);
  st.marriage.set(MarriageRecord::wife, wife);
  for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
  for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
  for (int i = 1; i <= 24; ++i) st.marriage.set(MarriageRecord::child(i), 0);
  int i = 1;
  for (uint32_t c : kids) st.marriage.set(MarriageRecord::child(i++), c);
  EXPECT_EQ(store::insertMarriage(st, n), 0);
  return n;
}

// Persons 1-7 and marriages 1-2: John (3) is the first child of Adam (1)
// and Eve (2), brother of Abel (5), married to Mary (4) with Seth (6) and
// Enos (7).
struct FamilyRig : EntryRig {
  // kParents is marriage 1 and kOwn marriage 2, the numbers the two addMarriage calls below take
  // in that order.
  static constexpr uint32_t kFather = 1, kMother = 2, kJohn = 3, kMary = 4, kAbel = 5, kSeth = 6, kEnos = 7;
  static constexpr uint32_t kParents = 1, kOwn = 2;
  // Place memory handed to the screen on every run; it lives as long as the rig.
  PlaceMemory places;

  // The key script goes to EntryRig, which feeds it to the screen one key at a time.
  explicit FamilyRig(std::string_view keys) : EntryRig(keys) {
    setMessages(*s);
    store::RecordStore& st = store();
    // Persons list marriages 1 and 2 before those records exist; the numbers still match because
    // the marriage file also hands out 1 and then 2 below.
    addPerson(st, "Adam Smith", "M", 0, {kParents});
    addPerson(st, "Eve Jones", "F", 0, {kParents});
    addPerson(st, "John Smith", "M", kParents, {kOwn}, "1900");
    addPerson(st, "Mary Brown", "F", 0, {kOwn});
    addPerson(st, "Abel Smith", "M", kParents, {});
    addPerson(st, "Seth Smith", "M", kOwn, {}, "1925");
    addPerson(st, "Enos Smith", "M", kOwn, {});
    // Child order matters: John is slot 1 and Abel slot 2, so John has no previous sibling and A
    // (next) from John reaches Abel.
    addMarriage(st, kFather, kMother, {kJohn, kAbel});
    addMarriage(st, kJohn, kMary, {kSeth, kEnos});
  }

  // Runs the screen; true when it ended by itself (the keys may run out
  // first: the screen is then read as the last key left it).
  bool run(FamilyGroupCall call = {}) {
    // A script that runs out throws ScriptExhausted from inside the screen; catching it leaves the
    // screen as drawn for the cell checks.
    try {
      // result is written only on a normal end; after a false return it keeps its default value.
      result = familyGroupScreen(*s, places, call);
      return true;
    } catch (const machine::ScriptExhausted&) {
      return false;
    }
  }
  // The number shown on row 2 without its marker.
  std::string shownNumber() const { return common::trimRight(cells(2, 54, 6)); }

  // What the screen returned: the next step, and the person and marriage it hands on.
  FamilyGroupResult result;
};

// Pads or cuts a text to the field width the screen writes, so expected cells compare at full
// width, e.g. fit("John Smith", 40).
std::string fit(std::string_view t, size_t w) { return common::fitText(t, w); }

// Rewrites an existing person's parent links: the second parents' marriage with relationship code
// rel2, relationship1 set to "0", and marriage slots overwritten from slot 1 for as many numbers
// as are given. Later slots keep their values, so a shorter list does not clear old marriages.
void setLinks(store::RecordStore& st, uint32_t n, uint32_t parents2, const char* rel2,
              std::initializer_list<uint32_t> marriages) {
  ASSERT_EQ(store::getPersonByNumber(st, n), 0);
  st.person.set(PersonRecord::secondParentsMarriage, parents2);
  st.person.set(PersonRecord::relationship1, "0");
  st.person.set(PersonRecord::relationship2, rel2);
  int i = 1;
  for (uint32_t m : marriages) st.person.set(PersonRecord::marriage(i++), m);
  ASSERT_EQ(store::updatePerson(st), 0);
}

// On top of the rig's family: John (3) also married Ruth (8) in marriage 3,
// childless, and was fostered (code 7) by Carl (9) and Dora (10), marriage 4.
struct TwoFamiliesRig : FamilyRig {
  // Persons 8 to 10 and marriages 3 and 4 follow on from FamilyRig's seven persons and two
  // marriages, taken in the order of the calls below.
  static constexpr uint32_t kRuth = 8, kCarl = 9, kDora = 10, kSecond = 3, kFoster = 4;
  explicit TwoFamiliesRig(std::string_view keys) : FamilyRig(keys) {
    store::RecordStore& st = store();
    addPerson(st, "Ruth Green", "F", 0, {kSecond});
    addPerson(st, "Carl Foster", "M", 0, {kFoster});
    addPerson(st, "Dora Foster", "F", 0, {kFoster});
    // Ruth's marriage is created before the foster marriage, so it is 3 (kSecond) and the foster
    // one is 4 (kFoster).
    addMarriage(st, kJohn, kRuth, {});
    addMarriage(st, kCarl, kDora, {kJohn});
    // John keeps marriage 1 as first parents and gets the foster marriage as second parents; his
    // marriages become 2 then 3, so the screen opens on Mary.
    setLinks(st, kJohn, kFoster, "7", {kOwn, kSecond});
  }
};

// The children's rows of a marriage with `count` children, persons 11 on.
struct ManyChildrenRig : FamilyRig {
  // Ruth is 8 and two fillers take 9 and 10, so child k is person 10 + k: Kid1 is #11 and Kid24 is
  // #34, as the column test expects.
  explicit ManyChildrenRig(std::string_view keys, int count) : FamilyRig(keys) {
    store::RecordStore& st = store();
    // Ruth lists marriage 3, the number the marriage built below will take, since marriages 1 and
    // 2 already exist.
    addPerson(st, "Ruth Green", "F", 0, {3});                 // 8
    for (uint32_t n = 9; n <= 10; ++n) addPerson(st, "Filler", "M", 0, {});
    std::vector<uint32_t> kids;
    for (int k = 1; k <= count; ++k)
      kids.push_back(addPerson(st, "Kid" + std::to_string(k) + " Smithsonian", "M", 3, {}));
    const uint32_t m = store::takeNextNumber(st, store::DataFile::Marriage);
    st.marriage = MarriageRecord{};
    st.marriage.set(MarriageRecord::husband, kJohn);
    st.marriage.set(MarriageRecord::wife, 8);
    for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
    for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
    // The first count slots hold the children in creation order; the rest stay 0. count is at most
    // 24, the number of child slots.
    for (int i = 1; i <= 24; ++i)
      st.marriage.set(MarriageRecord::child(i), i <= count ? kids[static_cast<size_t>(i - 1)] : 0);
    EXPECT_EQ(store::insertMarriage(st, m), 0);
    for (uint32_t k : kids) {
      EXPECT_EQ(store::getPersonByNumber(st, k), 0);
      st.person.set(PersonRecord::parentsMarriage, m);
      EXPECT_EQ(store::updatePerson(st), 0);
    }
    // The new marriage goes in John's first slot so the screen opens on it and shows its children;
    // marriage 2 moves to slot 2.
    setLinks(st, kJohn, 0, "0", {m, kOwn});
  }
};

TEST(FamilyGroupScreen, ShowsThePersonTheFamilyAndTheChildrenInTheirCells) {
  // After "3{Enter}" no key is left, so run returns false and the screen stays as first drawn for
  // John.
  FamilyRig rig("3{Enter}");
  EXPECT_FALSE(rig.run());
  struct Cell {
    int row, col;
    std::string text;
  } cells[] = {
      {1, 1, "\xDA\xC4"},  {1, 36, "Family Group"},     {2, 2, "Name"},
      {2, 12, fit("John Smith", 40)},                      {2, 53, "#3     "},
      {2, 70, "Sex"},        {2, 75, "M"},                 {3, 2, "Born"},
      {3, 12, fit("1900", 15)}, {3, 28, "in"},             {4, 2, "Baptized"},
      {8, 2, "ID"},          {8, 28, "Text"},              {9, 1, "\xC3\xC4\xC4"},
      {10, 2, "Father"},     {10, 12, fit("Adam Smith", 40)}, {10, 53, "#1    "},
      {11, 2, "Mother"},     {11, 12, fit("Eve Jones", 40)},  {11, 53, "#2    "},
      {12, 2, "Spouse"},     {12, 12, fit("Mary Brown", 40)}, {12, 53, "#4    "},
      {13, 1, "\xB3Married"}, {14, 2, "Divorced"},        {15, 2, "Status"},
      {16, 1, "\xC3\xC4"},  {17, 3, "Child 1: " + fit("Seth Smith", 40) + " #6    "},
      {17, 65, "1925"},      {18, 3, "Child 2: " + fit("Enos Smith", 40) + " #7    "},
      {19, 3, "  "},         {24, 2, "hint1"},             {24, 1, "\xC0"},
      {25, 2, "one"},
  };
  // Each cell reads as many characters as its expected text; the row and column are streamed so a
  // failure names the cell.
  for (const Cell& c : cells) EXPECT_EQ(rig.cells(c.row, c.col, c.text.size()), c.text) << c.row << "," << c.col;
  // Captions in the form colours, values in the data colours.
  const session::Session& s = *rig.s;
  // Row 2, column 2 is the Name caption and column 12 is John's name: the caption uses the form
  // foreground, the value the data foreground, both on the form background.
  EXPECT_EQ(rig.attr(2, 2), machine::textAttribute(s.options.formF, s.options.formB));
  EXPECT_EQ(rig.attr(2, 12), machine::textAttribute(s.options.dataF, s.options.formB));
}

// Each command starts from John with his family in FamilyRig. Keys that reach the same person are
// listed in pairs, e.g. N and + both show Mary (4), P and - both show Eve (2).
TEST(FamilyGroupScreen, CommandsWalkTheFamily) {
  struct Case {
    const char* keys;  // after John (3) is shown
    const char* shown;
  } cases[] = {
      {"F", "1"}, {"M", "2"}, {"s", "4"}, {"A", "5"}, {"B", "3"},  // John is the first child: no sibling before
      {"1", "6"}, {"2", "7"}, {"3", "3"},                          // there is no third child
      {"N", "4"}, {"+", "4"}, {"P", "2"}, {"-", "2"},
      {"FMF", "1"},  // Adam has no parents: F stays on Adam
      {"SS", "3"}, {"1F", "3"}, {"AB", "3"},
  };
  // Each case gets a new rig and store, so no case sees the walks of another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Keys are appended after choosing John, so the last key decides the person shown when the
    // script runs out.
    FamilyRig rig(std::string("3{Enter}") + c.keys);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.shownNumber(), c.shown);
  }
}

// With srch set to 1 the cases check which entries at the first prompt choose a person; an empty
// shown number means the prompt is still up.
TEST(FamilyGroupScreen, ChoosesByNumberNameAndIdAndLeavesOnABlankName) {
  struct Case {
    const char* keys;
    const char* shown;  // "" = the screen asked again
  } cases[] = {
      {"  3{Enter}", "3"},
      {"8{Enter}", ""},             // one past the last person: refused
      {"0{Enter}", ""},             // read as a name, and nobody is called 0
      {"Mary Brown{Enter}", "4"},   // exactly one match is taken at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    FamilyRig rig(c.keys);
    rig.s->options.srch = 1;
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.shownNumber(), c.shown);
  }
  // F10 leaves John, the blank Enter at the next prompt ends the screen; the result still names
  // John, and scriptDone shows no key was left unused.
  FamilyRig rig("3{Enter}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.result.next, FamilyGroupNext::kMenu);
  EXPECT_EQ(rig.result.person, 3u);
  EXPECT_TRUE(rig.backend->scriptDone());
}

TEST(FamilyGroupScreen, ShowModeLoadsAtOnceAndAfterF10AsksForAPerson) {
  FamilyRig rig("{F10}{Enter}");
  // kShow with person 4 draws Mary without asking; F10 then a blank Enter at the prompt returns to
  // the menu.
  EXPECT_TRUE(rig.run({FamilyGroupStart::kShow, 4}));
  EXPECT_EQ(rig.result.next, FamilyGroupNext::kMenu);
  EXPECT_TRUE(rig.backend->scriptDone());
  FamilyRig f6("{F6}");
  // F6 on Mary ends at once with family entry as the next step.
  EXPECT_TRUE(f6.run({FamilyGroupStart::kShow, 4}));
  EXPECT_EQ(f6.result.next, FamilyGroupNext::kFamilyEntry);
  EXPECT_EQ(f6.result.person, 3u);  // a woman hands over her husband
  EXPECT_NE(f6.result.marriage, 0u);  // and the marriage shown
}

TEST(FamilyGroupScreen, SavesEditedFieldsWithAuditLinesOnlyWhenChanged) {
  // F10 right after the load writes nothing.
  {
    // The script ends on its own, so the comparison sees the record after the screen has finished.
    FamilyRig rig("3{Enter}{F10}{Enter}");
    const PersonRecord before = rig.person(3);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.person(3), before);
  }
  // The keys move into the fields and replace name, birth date and birth place, then F10 saves;
  // audit is switched on before run so the save logs its changes.
  FamilyRig rig("3{Enter}{Down}{Ctrl-F3}John Henry Smith{Enter}{Ctrl-F3}ABT 1901{Enter}{Ctrl-F3}Boston{F10}{Enter}");
  rig.s->options.audit = 1;
  EXPECT_TRUE(rig.run());
  const PersonRecord p = rig.person(3);
  EXPECT_EQ(common::trimRight(p.get(PersonRecord::name)), "John Henry Smith");
  EXPECT_EQ(common::trimRight(p.get(PersonRecord::eventDate(1))), "ABT 1901");
  // A place is stored as a number into the place file; 0 would mean no place was written.
  const uint32_t place = p.get(PersonRecord::eventLocation(1));
  ASSERT_NE(place, 0u);
  EXPECT_EQ(common::trimRight(loadPlace(rig.store(), place)), "Boston");
  // A save stamps the record with the store's current date stamp.
  EXPECT_EQ(p.get(PersonRecord::lastChanged), rig.store().dateStamp);
  // Links and the untouched fields stay.
  EXPECT_EQ(p.get(PersonRecord::parentsMarriage), 1u);
  EXPECT_EQ(rig.marriagesOf(3), std::vector<uint32_t>{2});
  // The audit file is closed before it is read so the whole text is on disk.
  store::closeAuditFile(rig.store());
  std::ifstream in(rig.folder / "DATA" / "RWAUDIT.TXT", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // An audit line is a two-digit field code followed by old and new values at field width: code 01
  // with two 40-character names, code 03 with two 15-character dates.
  EXPECT_NE(all.find("01 " + fit("John Smith", 40) + fit("John Henry Smith", 40)), std::string::npos) << all;
  EXPECT_NE(all.find("03 " + fit("1900", 15) + fit("ABT 1901", 15)), std::string::npos) << all;
  // Exactly two lines: the name and the date changes. The new place gives no audit line of its
  // own.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;
}

TEST(FamilyGroupScreen, MarriageFieldsAreSavedOnLeavingThem) {
  // The keys open the marriage fields, type the date and place, and PgDn leaves them; that leaving
  // is what writes the marriage, before F10.
  FamilyRig rig("3{Enter}{Up}{Enter}{Ctrl-F3}1925{Enter}{Ctrl-F3}Salem{PgDn}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  const MarriageRecord m = rig.marriage(2);
  EXPECT_EQ(common::trimRight(m.get(MarriageRecord::eventDate(1))), "1925");
  EXPECT_EQ(common::trimRight(loadPlace(rig.store(), m.get(MarriageRecord::eventLocation(1)))), "Salem");
  // Writing the marriage fields keeps its children and partners as they were.
  EXPECT_EQ(rig.children(2), (std::vector<uint32_t>{6, 7}));
  EXPECT_EQ(m.get(MarriageRecord::husband), 3u);
}

TEST(FamilyGroupScreen, RemovingAChildUnlinksBothSides) {
  // U asks, Y confirms, then child number 6 (Seth) is removed from marriage 2.
  FamilyRig rig("3{Enter}UY6{Enter}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.children(2), std::vector<uint32_t>{7});
  // Both sides change: Seth's parent marriage is cleared while Enos keeps his.
  EXPECT_EQ(rig.person(6).get(PersonRecord::parentsMarriage), 0u);
  EXPECT_EQ(rig.person(7).get(PersonRecord::parentsMarriage), 2u);

  // A number that is no child of the marriage is refused and asked again.
  FamilyRig wrong("3{Enter}UY5{Enter}N{F10}{Enter}");
  // Abel (5) is a child of marriage 1, not of the shown marriage 2; the answer N declines the
  // question after the refusal, and nothing is written.
  EXPECT_TRUE(wrong.run());
  EXPECT_EQ(wrong.children(2), (std::vector<uint32_t>{6, 7}));
  EXPECT_EQ(wrong.person(5).get(PersonRecord::parentsMarriage), 1u);
}

TEST(FamilyGroupScreen, ReorderingChildrenWritesTheNewOrderAndRefusesRepeats) {
  // C and Y start the reordering; person 7 is typed into the first place and 6 into the second,
  // and the first F10 ends the order entry.
  FamilyRig rig("3{Enter}CY{Ctrl-F3}7{Enter}{Ctrl-F3}6{F10}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(rig.children(2), (std::vector<uint32_t>{7, 6}));
  const int beepsBefore = 0;
  // Typing 7 and pressing F10 before all places are filled leaves 7 named twice; the screen beeps
  // and keeps the old order 6, 7.
  FamilyRig twice("3{Enter}CY{Ctrl-F3}7{F10}{Ctrl-F3}6{F10}{F10}{Enter}");
  EXPECT_TRUE(twice.run());
  EXPECT_GT(twice.backend->beeps(), beepsBefore);
  EXPECT_EQ(twice.children(2), (std::vector<uint32_t>{6, 7}));
}

TEST(FamilyGroupScreen, DeletingAMarriageUnlinksPartnersAndChildrenAndKeepsTheRecord) {
  // D and Y start the deletion and 2 names John and Mary's marriage.
  FamilyRig rig("3{Enter}DY2{Enter}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  // Both partners drop the marriage from their lists.
  EXPECT_TRUE(rig.marriagesOf(3).empty());
  EXPECT_TRUE(rig.marriagesOf(4).empty());
  EXPECT_EQ(rig.person(6).get(PersonRecord::parentsMarriage), 0u);
  EXPECT_EQ(rig.person(7).get(PersonRecord::parentsMarriage), 0u);
  // The record itself stays with its partners, but its child list is emptied to match the
  // children's cleared links.
  const MarriageRecord m = rig.marriage(2);
  EXPECT_TRUE(rig.children(2).empty());
  EXPECT_EQ(m.get(MarriageRecord::husband), 3u);
  EXPECT_EQ(m.get(MarriageRecord::wife), 4u);
  // John's own parents are untouched.
  EXPECT_EQ(rig.children(1), (std::vector<uint32_t>{3, 5}));
}

TEST(FamilyGroupScreen, DeletingAPersonTakesItOutOfBothMarriages) {
  // / and Y followed by a blank confirm deleting the shown person; the two Enters then answer the
  // prompts that follow, which end the screen.
  FamilyRig rig("3{Enter}/Y {Enter}{Enter}");
  EXPECT_TRUE(rig.run());
  EXPECT_TRUE(rig.backend->scriptDone());
  // A nonzero status means person 3 can no longer be read.
  EXPECT_NE(store::getPersonByNumber(rig.store(), 3), 0);
  EXPECT_EQ(rig.children(1), std::vector<uint32_t>{5});
  // John's slot in marriage 2 is cleared while Mary stays as wife.
  EXPECT_EQ(rig.marriage(2).get(MarriageRecord::husband), 0u);
  EXPECT_EQ(rig.marriage(2).get(MarriageRecord::wife), 4u);

  // The yes letter followed by anything but a blank cancels.
  FamilyRig cancel("3{Enter}/YY{Enter}{F10}{Enter}");
  EXPECT_TRUE(cancel.run());
  EXPECT_EQ(store::getPersonByNumber(cancel.store(), 3), 0);
}


// From John in TwoFamiliesRig: F9 steps to his next marriage and wraps (2, 3, then 2 again); F8
// swaps to the foster parents and back; S, F and M then walk to the person named in the family
// shown.
TEST(FamilyGroupScreen, F9ShowsTheNextMarriageAndF8TheOtherParents) {
  struct Case {
    const char* keys;  // after John (3) is shown
    int row;
    const char* text;  // at column 12
    const char* shown;
  } cases[] = {
      {"{F9}", 12, "Ruth Green", "3"},     {"{F9}{F9}", 12, "Mary Brown", "3"},
      {"{F9}S", 2, "Ruth Green", "8"},     {"{F8}", 10, "Carl Foster", "3"},
      {"{F8}{F8}", 10, "Adam Smith", "3"}, {"{F8}F", 2, "Carl Foster", "9"},
      {"{F8}M", 2, "Dora Foster", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TwoFamiliesRig rig(std::string("3{Enter}") + c.keys);
    EXPECT_FALSE(rig.run());
    // Row 12 holds the spouse and row 10 the father, each 40 columns wide from column 12.
    EXPECT_EQ(rig.cells(c.row, 12, 40), fit(c.text, 40));
    EXPECT_EQ(rig.shownNumber(), c.shown);
  }
  // The count of the marriage shown, and the relationship of the parents shown.
  TwoFamiliesRig rig("3{Enter}{F9}{F8}");
  EXPECT_FALSE(rig.run());
  // After F9, marriage 3 is the second of John's two marriages, and his spouses are women, hence
  // "wives".
  EXPECT_EQ(rig.cells(12, 61, 16), "No. 2 of 2 wives");
  // With the foster parents shown, code 7 is written as "Foster" beside the father.
  EXPECT_EQ(common::trimRight(rig.cells(10, 69, 11)), "Foster");
  // Ruth's marriage has no children, so the first child row is blank.
  EXPECT_EQ(common::trimRight(rig.cells(17, 2, 78)), "");  // Ruth's marriage has no children
}

TEST(FamilyGroupScreen, ColonExchangesTheParentsOnBothRecordsFields) {
  // John has first parents 1 (code "0") and second parents 4 (code "7") before the colon.
  TwoFamiliesRig rig("3{Enter}:{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  const PersonRecord john = rig.person(3);
  // The colon swaps both the marriage numbers and their relationship codes: 1/"0" and 4/"7" become
  // 4/"7" and 1/"0".
  EXPECT_EQ(john.get(PersonRecord::parentsMarriage), 4u);
  EXPECT_EQ(john.get(PersonRecord::secondParentsMarriage), 1u);
  EXPECT_EQ(john.get(PersonRecord::relationship1), "7");
  EXPECT_EQ(john.get(PersonRecord::relationship2), "0");
  // Both marriages still list him: only the order of his own fields changed.
  EXPECT_EQ(rig.children(1), (std::vector<uint32_t>{3, 5}));
  EXPECT_EQ(rig.children(4), std::vector<uint32_t>{3});

  // Without a second set of parents ":" changes nothing.
  FamilyRig one("3{Enter}:{F10}{Enter}");
  // before is read before run; in FamilyRig John has no second parents, so ":" has nothing to
  // swap.
  const PersonRecord before = one.person(3);
  EXPECT_TRUE(one.run());
  EXPECT_EQ(one.person(3), before);
}

TEST(FamilyGroupScreen, LessThanDropsParentsWithNeitherPartnerFromBothSides) {
  // Abel's parents' marriage lost both partners; he keeps a second set.
  auto setUp = [](FamilyRig& rig) {
    store::RecordStore& st = rig.store();
    ASSERT_EQ(store::getMarriageByNumber(st, 1), 0);
    st.marriage.set(MarriageRecord::husband, 0);
    st.marriage.set(MarriageRecord::wife, 0);
    ASSERT_EQ(store::updateMarriage(st), 0);
    const uint32_t foster = addMarriage(st, 4, 0, {5});
    setLinks(st, 5, foster, "7", {});
  };
  // The rig's constructor fills the store, and setUp changes it before run, so the screen loads
  // the altered records.
  FamilyRig rig("5{Enter}<{F10}{Enter}");
  setUp(rig);
  EXPECT_TRUE(rig.run());
  const PersonRecord abel = rig.person(5);
  // "<" drops the empty marriage 1: the second parents move into the first slot with their code
  // "7", and the second slot is cleared.
  EXPECT_EQ(abel.get(PersonRecord::parentsMarriage), 3u);
  EXPECT_EQ(abel.get(PersonRecord::secondParentsMarriage), 0u);
  EXPECT_EQ(abel.get(PersonRecord::relationship1), "7");
  // The dropped marriage also loses Abel from its child list, so both sides agree.
  EXPECT_EQ(rig.children(1), std::vector<uint32_t>{3});  // no longer lists Abel
  EXPECT_EQ(rig.children(3), std::vector<uint32_t>{5});

  // With a father shown "<" is no command at all.
  FamilyRig shown("3{Enter}<{F10}{Enter}");
  // John's parents marriage still has Adam, so the key is ignored and both sides keep their links.
  EXPECT_TRUE(shown.run());
  EXPECT_EQ(shown.person(3).get(PersonRecord::parentsMarriage), 1u);
  EXPECT_EQ(shown.children(1), (std::vector<uint32_t>{3, 5}));
}

TEST(FamilyGroupScreen, CtrlACyclesTheRelationshipCodeOfTheParentsShown) {
  // Each case presses Ctrl-A on the parents shown and leaves with PgDn; the saved codes and the
  // text shown for them are checked.
  struct Case {
    const char* keys;
    const char* rel1;
    const char* rel2;
    const char* shown;  // father's relationship text
  } cases[] = {
      {"{Up}{Ctrl-A}{PgDn}", "1", "7", "Adopted"},
      {"{Up}{Ctrl-A}{Ctrl-A}{PgDn}", "2", "7", "Adopted"},
      {"{F8}{Up}{Ctrl-A}{PgDn}", "0", "8", "Unknown"},  // after foster (7) comes 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // {Snap} writes the screen to screens.txt before F10, so the dump holds the relationship text
    // after the change.
    TwoFamiliesRig rig(std::string("3{Enter}") + c.keys + "{Snap}{F10}{Enter}");
    EXPECT_TRUE(rig.run());
    const PersonRecord john = rig.person(3);
    // One press moves code "0" to "1" and two to "2"; with F8 first, the foster code "7" of the
    // second parents moves to "8" and the first stays "0".
    EXPECT_EQ(john.get(PersonRecord::relationship1), c.rel1);
    EXPECT_EQ(john.get(PersonRecord::relationship2), c.rel2);
    std::ifstream in(rig.folder / "screens.txt", std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dump.find(c.shown), std::string::npos);
  }
}

TEST(FamilyGroupScreen, ReorderingMarriagesKeepsTheMarriageShown) {
  // RY starts the reordering; 3 is typed into the first place and 2 into the second; the script
  // ends before a final key, so run returns false.
  TwoFamiliesRig rig("3{Enter}RY{Ctrl-F3}3{Enter}{Ctrl-F3}2{F10}");
  EXPECT_FALSE(rig.run());
  // John's list becomes 3, 2, but the screen stays on Mary, now shown as the second of two.
  EXPECT_EQ(rig.marriagesOf(3), (std::vector<uint32_t>{3, 2}));
  EXPECT_EQ(rig.cells(12, 12, 10), "Mary Brown");
  EXPECT_EQ(rig.cells(12, 61, 16), "No. 2 of 2 wives");
  // The partners' own lists are untouched.
  EXPECT_EQ(rig.marriagesOf(4), std::vector<uint32_t>{2});
  EXPECT_EQ(rig.marriagesOf(8), std::vector<uint32_t>{3});

  // Esc during the order entry cancels it; John keeps 2, 3.
  TwoFamiliesRig esc("3{Enter}RY{Ctrl-F3}3{Esc}{F10}{Enter}");
  EXPECT_TRUE(esc.run());
  EXPECT_EQ(esc.marriagesOf(3), (std::vector<uint32_t>{2, 3}));
}

TEST(FamilyGroupScreen, NotesAddressAndSecondNameAreSavedWithTheirMarkers) {
  // F5 types a note and F4 an address, each closed with F10; F6 opens the second name, and PgDn
  // leaves before the snap and save.
  FamilyRig rig("3{Enter}{F5}First note line{F10}{F4}12 Main Street{F10}"
                "{Down}{F6}{Ctrl-F3}Johann Schmidt{Enter}{PgDn}{Snap}{F10}{Enter}");
  EXPECT_TRUE(rig.run());
  const PersonRecord john = rig.person(3);
  EXPECT_EQ(common::trimRight(john.get(PersonRecord::secondName)), "Johann Schmidt");
  EXPECT_EQ(common::trimRight(notesOf(john)[0]), "First note line");
  const uint32_t mail = john.get(PersonRecord::mailAddress);
  ASSERT_NE(mail, 0u);
  // An address is up to six lines, fetched by its number from the mail file.
  std::array<std::string, 6> lines;
  ASSERT_EQ(store::getMailByNumber(rig.store(), mail, lines), 0);
  EXPECT_EQ(common::trimRight(lines[0]), "12 Main Street");
  // The markers: notes "M" and address "A" on the top rule, the second name at row 2.
  std::ifstream in(rig.folder / "screens.txt", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), {});
  // The dump holds the markers in the form these literals spell; only its first 400 characters are
  // printed on failure.
  EXPECT_NE(dump.find("M─A"), std::string::npos) << dump.substr(0, 400);
  EXPECT_NE(dump.find("╞Name"), std::string::npos);
}

// With 8 children they fit one column, rows 17 to 24; with 10, two columns of 8 with the ninth at
// column 41 and numbers padded to two digits; with 24, three columns of 8 labelled by number
// alone.
TEST(FamilyGroupScreen, ChildrenListInOneTwoAndThreeColumns) {
  struct Cell {
    int row, col;
    std::string text;
  };
  struct Case {
    int count;
    std::vector<Cell> cells;
  } cases[] = {
      {8, {{17, 3, "Child 1: Kid1 Smithsonian"}, {24, 3, "Child 8: Kid8 Smithsonian"}, {24, 53, "#18"}}},
      {10,
       {{17, 3, "Child 1: Kid1 "}, {17, 27, "#11"}, {17, 41, "Child  9: Kid9 "}, {17, 67, "#19"},
        {18, 41, "Child 10: Kid10 "}, {24, 3, "Child 8: Kid8 "}}},
      {24,
       {{17, 2, " 1: Kid1 "}, {17, 16, "#11"}, {17, 27, " 9: Kid9 "}, {17, 42, "#19"}, {17, 53, "17: Kid17 "},
        {17, 68, "#27"}, {24, 53, "24: Kid24 "}, {24, 68, "#34"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Kid k is person 10 + k, so e.g. Kid17 is #27 and Kid24 is #34.
    ManyChildrenRig rig("3{Enter}", c.count);
    EXPECT_FALSE(rig.run());
    for (const Cell& cell : c.cells)
      EXPECT_EQ(rig.cells(cell.row, cell.col, cell.text.size()), cell.text) << cell.row << "," << cell.col;
    // Row 24 holds children here; the frame cells at columns 1 and 80 keep their characters.
    EXPECT_EQ(rig.cells(24, 1, 1), "\xC0");
    EXPECT_EQ(rig.cells(24, 80, 1), "\xD9");
  }
  // The last of 24 children is reached with its key, and the 24th slot has no next sibling.
  ManyChildrenRig rig("3{Enter}9", 24);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.shownNumber(), "19");
}

// ---- bad input

TEST(FamilyGroupScreen, ReferencesToMissingRecordsShowNothingOfAnotherPerson) {
  // The person added as 9 is chosen first; the following Enters are keys left for the screen after
  // the choice.
  FamilyRig rig("9{Enter}{Enter}{Enter}");
  store::RecordStore& st = rig.store();
  addPerson(st, "Filler", "M", 0, {});                          // 8
  // Parent marriage 77 and marriage 78 do not exist; marriage 2 exists but is John and Mary's.
  const uint32_t n = addPerson(st, "Lost Links", "M", 77, {78, 2});  // 9
  ASSERT_EQ(store::getPersonByNumber(st, n), 0);
  // Place 79, source 80 and address 81 do not exist either.
  st.person.set(PersonRecord::eventLocation(1), 79);
  st.person.set(PersonRecord::source(1), 80);
  st.person.set(PersonRecord::mailAddress, 81);
  ASSERT_EQ(store::updatePerson(st), 0);
  // Marriage 2 lists a child that was deleted.
  ASSERT_EQ(store::getPersonByNumber(st, 7), 0);
  // Deleting Enos (7) leaves marriage 2 listing a child that is gone.
  ASSERT_EQ(store::deletePerson(st), 0);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.shownNumber(), "9");
  // The diagnostics for the broken references were printed over the
  // screen; it is drawn again after them.
  EXPECT_EQ(rig.cells(3, 1, 5), "\xB3" "Born");
  // Missing parents show "unknown" and the missing first marriage "(empty)" as spouse.
  EXPECT_EQ(rig.cells(10, 12, 7), "unknown");
  EXPECT_EQ(rig.cells(12, 12, 7), "(empty)");
  // The missing birth place leaves the place cell blank.
  EXPECT_EQ(common::trimRight(rig.cells(3, 31, 40)), "");
  const std::string screen = rig.machine->screen().text();
  // No name of another record may appear anywhere, whatever the broken numbers point at.
  for (const char* other : {"John", "Mary", "Adam", "Eve", "Filler"})
    EXPECT_EQ(screen.find(other), std::string::npos) << other << "\n" << screen;

}

TEST(FamilyGroupScreen, EightMarriagesCycleWithF9AndDeletingOneWhoseSpouseDidNotListIt) {
  // Mary lists marriage 3 with John, which John does not list, and six more.
  auto setUp = [](FamilyRig& rig) {
    store::RecordStore& st = rig.store();
    // Marriage 3, John and Mary, is added without John listing it; the six that follow (4 to 9)
    // have Adam as husband.
    const uint32_t stray = addMarriage(st, 3, 4, {});
    for (int i = 0; i < 6; ++i) addMarriage(st, 1, 4, {});
    // Mary's eight slots are set to 2, 3, 4 … 9; setLinks also gives her no second parents.
    setLinks(st, 4, 0, "0", {2, stray, 4, 5, 6, 7, 8, 9});
  };
  std::string keys = "4{Enter}";
  // Eight F9 presses from the first of eight marriages wrap round to the first again.
  for (int i = 0; i < 8; ++i) keys += "{F9}";
  FamilyRig cycle(keys);
  setUp(cycle);
  EXPECT_FALSE(cycle.run());
  EXPECT_EQ(cycle.cells(12, 12, 10), "John Smith");
  EXPECT_EQ(cycle.cells(12, 61, 19), "No. 1 of 8 husbands");

  // D, Y and 3 delete the stray marriage from Mary's side.
  FamilyRig rig("4{Enter}DY3{Enter}{F10}{Enter}");
  setUp(rig);
  EXPECT_TRUE(rig.run());
  // Only marriage 3 leaves Mary's list; the order of the rest is kept.
  EXPECT_EQ(rig.marriagesOf(4), (std::vector<uint32_t>{2, 4, 5, 6, 7, 8, 9}));
  // John's list, which never had 3, stays 2.
  EXPECT_EQ(rig.marriagesOf(3), std::vector<uint32_t>{2});
  EXPECT_GT(rig.backend->beeps(), 0);  // the spouse did not list it
}

TEST(FamilyGroupScreen, ASaveKeepsLinksAnotherProgramWroteSinceTheLoad) {
  FamilyRig rig("");
  // The screen object is driven by its methods, without the key loop.
  FamilyScreen screen(*rig.s, rig.places);
  ASSERT_TRUE(screen.load(3));
  store::RecordStore& st = rig.store();
  // Another program gives John a second marriage and a note.
  const uint32_t m = addMarriage(st, 3, 0, {});
  ASSERT_EQ(store::getPersonByNumber(st, 3), 0);
  st.person.set(PersonRecord::marriage(2), m);
  ASSERT_EQ(store::updatePerson(st), 0);
  // dates[1] is the second event date, eventDate(2), as the check below reads.
  screen.p.dates[1] = fit("1901", 15);
  // Without the modified flag the save would have nothing to write.
  screen.p.modified = true;
  ASSERT_TRUE(screen.savePerson());
  // The save rereads or keeps the links on disk: John's slot 2 still holds the marriage written
  // after the load.
  EXPECT_EQ(rig.marriagesOf(3), (std::vector<uint32_t>{2, m}));
  EXPECT_EQ(common::trimRight(rig.person(3).get(PersonRecord::eventDate(2))), "1901");
}

TEST(FamilyGroupScreen, F10InTheMarriageFieldsWritesBothRecordsOrNeither) {
  // John is deleted by another program while his marriage's fields are edited.
  FamilyRig rig("{Ctrl-F3}1925{F10}");
  FamilyScreen screen(*rig.s, rig.places);
  ASSERT_TRUE(screen.load(3));
  screen.p.modified = true;
  store::RecordStore& st = rig.store();
  ASSERT_EQ(store::getPersonByNumber(st, 3), 0);
  // John is deleted after the load, so his record can no longer be written.
  ASSERT_EQ(store::deletePerson(st), 0);
  // The F10 gives kPrompt and the marriage date stays empty: the marriage is not written without
  // the person.
  EXPECT_EQ(screen.editMarriageFields(), Flow::kPrompt);
  EXPECT_EQ(common::trimRight(rig.marriage(2).get(MarriageRecord::eventDate(1))), "");

  FamilyRig both("{Ctrl-F3}1925{F10}");
  FamilyScreen ok(*both.s, both.places);
  ASSERT_TRUE(ok.load(3));
  ok.p.name = fit("John Henry Smith", 40);
  ok.p.modified = true;
  // With both records present, F10 writes the changed name and the marriage date, and the screen
  // returns kRestart.
  EXPECT_EQ(ok.editMarriageFields(), Flow::kRestart);
  EXPECT_EQ(common::trimRight(both.marriage(2).get(MarriageRecord::eventDate(1))), "1925");
  EXPECT_EQ(common::trimRight(both.person(3).get(PersonRecord::name)), "John Henry Smith");
}


TEST(FamilyGroupScreen, ASaveOnAFullDiskWritesNothingAndKeepsTheEditsForAnotherTry) {
  // The Enters answer the prompts the failed save shows.
  FamilyRig rig("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  FamilyScreen screen(*rig.s, rig.places);
  ASSERT_TRUE(screen.load(3));
  const PersonRecord person = rig.person(3);
  const MarriageRecord marriage = rig.marriage(2);
  screen.p.name = fit("John Henry Smith", 40);
  // The place is new, so saving it also needs a new place record.
  screen.p.places[0] = fit("A Place Never Seen Before", 40);
  screen.p.modified = true;
  // f holds the marriage fields; dates[0] is the marriage's first event date.
  screen.f.dates[0] = fit("1925", 15);
  {
    // The disk counts as full only while this object lives; the block's end lifts it before the
    // second try.
    testing::FullDisk full;
    EXPECT_FALSE(screen.savePersonAndMarriage());
  }
  EXPECT_EQ(rig.person(3), person);
  EXPECT_EQ(rig.marriage(2), marriage);
  // The failure is shown on screen with a status text.
  EXPECT_NE(rig.machine->screen().text().find("STAT="), std::string::npos) << rig.machine->screen().text();
  // The flag stays set, so the edits are still waiting to be written.
  EXPECT_TRUE(screen.p.modified);
  // Room again: the same save goes through.
  EXPECT_TRUE(screen.savePersonAndMarriage());
  EXPECT_EQ(common::trimRight(rig.person(3).get(PersonRecord::name)), "John Henry Smith");
  EXPECT_EQ(common::trimRight(rig.marriage(2).get(MarriageRecord::eventDate(1))), "1925");
  EXPECT_EQ(common::trimRight(loadPlace(rig.store(), rig.person(3).get(PersonRecord::eventLocation(1)))),
            "A Place Never Seen Before");
}


TEST(FamilyGroupScreen, AMarriageOfOtherPartnersListedByAPersonIsNeitherShownNorChangedByDeletingIt) {
  // Ruth (8) lists John and Mary's marriage 2 and a marriage that is gone.
  auto setUp = [](FamilyRig& rig) { addPerson(rig.store(), "Ruth Green", "F", 0, {2, 66}); };
  FamilyRig shown("8{Enter}");
  setUp(shown);
  EXPECT_FALSE(shown.run());
  // Marriage 2 has neither Ruth as husband nor as wife, so it is not shown as hers and the spouse
  // reads "(empty)".
  EXPECT_EQ(shown.cells(12, 12, 7), "(empty)");
  const std::string screen = shown.machine->screen().text();
  for (const char* other : {"John", "Mary", "Seth", "Enos"}) EXPECT_EQ(screen.find(other), std::string::npos) << other;

  // D, Y and 2, then D, Y and 66, delete both marriages from Ruth's side; the Enters answer the
  // prompts these raise.
  FamilyRig rig("8{Enter}{Enter}DY2{Enter}DY66{Enter}{Enter}{F10}{Enter}");
  setUp(rig);
  EXPECT_TRUE(rig.run());
  // Both numbers leave Ruth's list.
  EXPECT_TRUE(rig.marriagesOf(8).empty());
  // Marriage 2 itself, its partners' lists and its children's links are left unchanged.
  EXPECT_EQ(rig.marriagesOf(3), std::vector<uint32_t>{2});
  EXPECT_EQ(rig.marriagesOf(4), std::vector<uint32_t>{2});
  EXPECT_EQ(rig.children(2), (std::vector<uint32_t>{6, 7}));
  EXPECT_EQ(rig.person(6).get(PersonRecord::parentsMarriage), 2u);
}

}  // namespace
}  // namespace rw::entry
