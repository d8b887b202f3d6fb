// The family entry screen typed through the scripted back end: what a
// family typed in writes record by record (both sides of every link, the
// next numbers, the audit lines), existing persons found and linked, the
// refusals, single mode and the hand-overs.
#include "entry/family_entry.h"

#include <fstream>
#include <initializer_list>

#include "entry/person_save.h"
#include "entry_rig.h"
#include "machine/scripted_backend.h"
#include "store/audit.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::DataFile;
using store::MarriageRecord;
using store::PersonRecord;
using testing::EntryRig;

std::string trim(const std::string& t) { return common::trimRight(t); }

struct EntryScreenRig : EntryRig {
  PlaceMemory places;
  FamilyEntryResult result;

  explicit EntryScreenRig(std::string_view keys) : EntryRig(keys) {
    const std::pair<int, const char*> texts[] = {
        {23, "Name"}, {24, "Husband"}, {25, "Wife"}, {26, "Married"}, {27, "Born"}, {28, "Died"},
        {29, "Child"}, {88, "UNKNOWN"}, {89, "NOBODY"}, {90, "No person found"}, {91, "No such number"},
        {92, "Not a man"}, {104, "Not a woman"}, {118, "Family full"}, {122, "Husband or wife"},
        {125, "Child"}, {126, "Sex"}, {138, "No room"}, {140, "More than 24"}, {142, "Children "},
        {146, "F10 done"}, {943, "Parents:"}, {944, "and"}, {945, "two sets already"}, {946, "Add?"},
        {71, "N"}, {522, "Father"}, {523, "Mother"}, {948, "Birth"}, {949, "Adopted"}, {950, "Step"},
        {951, "Foster"}, {952, "Unknown"}, {70, "Y"}, {96, "Already 8 marriages"},
        {109, "These two share a marriage"}, {121, "No match. Change the name"}, {147, " Husband "},
        {148, " Wife "},
    };
    for (const auto& [n, t] : texts) s->msg.set(n, t);
  }
  bool run(FamilyEntryCall call = {}) {
    try {
      result = familyEntryScreen(*s, places, call);
      return true;
    } catch (const machine::ScriptExhausted&) {
      return false;
    }
  }
  uint32_t next(DataFile f) { return store().nextNumber[static_cast<size_t>(f)]; }
  std::string audit() {
    store::closeAuditFile(store());
    std::ifstream in(folder / "DATA" / "RWAUDIT.TXT", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // A person laid down through the store.
  uint32_t add(const std::string& name, const std::string& sex, uint32_t parents = 0,
               std::initializer_list<uint32_t> marriages = {}) {
    store::RecordStore& st = store();
    const uint32_t n = store::takeNextNumber(st, DataFile::Person);
    st.person = emptyPersonRecord();
    st.person.set(PersonRecord::name, name);
    st.person.set(PersonRecord::sex, sex);
    st.person.set(PersonRecord::parentsMarriage, parents);
    int i = 1;
    for (uint32_t m : marriages) st.person.set(PersonRecord::marriage(i++), m);
    EXPECT_EQ(store::insertPerson(st, n), 0);
    return n;
  }
  uint32_t addMarriage(uint32_t husband, uint32_t wife, const std::vector<uint32_t>& kids) {
    store::RecordStore& st = store();
    const uint32_t n = store::takeNextNumber(st, DataFile::Marriage);
    st.marriage = MarriageRecord{};
    st.marriage.set(MarriageRecord::husband, husband);
    st.marriage.set(MarriageRecord::wife, wife);
    for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
    for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
    for (int i = 1; i <= 24; ++i)
      st.marriage.set(MarriageRecord::child(i), i <= static_cast<int>(kids.size()) ? kids[static_cast<size_t>(i - 1)] : 0);
    EXPECT_EQ(store::insertMarriage(st, n), 0);
    return n;
  }
};

// A new couple: husband and wife names, their blocks left with F10, the
// marriage date and place.
constexpr const char* kCouple = "John Smith{Enter}{F10}Mary Jones{Enter}{F10}1920{Enter}Boston{F10}";
// A blank child name, F10 at the end prompt (a new family), a blank name.
constexpr const char* kLeave = "{Enter}{F10}{Enter}";

TEST(FamilyEntryScreen, ACoupleAndThreeChildrenAreWrittenWithBothSidesOfEveryLink) {
  EntryScreenRig rig(std::string(kCouple) + "Anna Smith{Enter}F{F10}" + "Tom {Alt-Minus}{Enter}M{F10}" +
                     "Ben Smith{Enter}M{Enter}{F10}" + kLeave);
  rig.s->options.audit = 1;
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.result.next, FamilyEntryNext::kMenu);
  EXPECT_EQ(rig.next(DataFile::Person), 6u);
  EXPECT_EQ(rig.next(DataFile::Marriage), 2u);
  EXPECT_EQ(rig.next(DataFile::Location), 2u);

  const PersonRecord john = rig.person(1), mary = rig.person(2);
  EXPECT_EQ(trim(john.get(PersonRecord::name)), "John Smith");
  EXPECT_EQ(john.get(PersonRecord::sex), "M");
  EXPECT_EQ(trim(mary.get(PersonRecord::name)), "Mary Jones");
  EXPECT_EQ(mary.get(PersonRecord::sex), "F");
  EXPECT_EQ(rig.marriagesOf(1), std::vector<uint32_t>{1});
  EXPECT_EQ(rig.marriagesOf(2), std::vector<uint32_t>{1});
  EXPECT_EQ(john.get(PersonRecord::parentsMarriage), 0u);

  const MarriageRecord m = rig.marriage(1);
  EXPECT_EQ(m.get(MarriageRecord::husband), 1u);
  EXPECT_EQ(m.get(MarriageRecord::wife), 2u);
  EXPECT_EQ(trim(loadPlace(rig.store(), m.get(MarriageRecord::eventLocation(1)))), "Boston");
  EXPECT_NE(trim(m.get(MarriageRecord::eventDate(1))), "");
  EXPECT_EQ(m.get(MarriageRecord::changedMarker), "*");
  EXPECT_EQ(rig.children(1), (std::vector<uint32_t>{3, 4, 5}));

  const char* names[] = {"Anna Smith", "Tom Smith", "Ben Smith"};
  const char* sexes[] = {"F", "M", "M"};
  for (uint32_t c = 3; c <= 5; ++c) {
    SCOPED_TRACE(c);
    const PersonRecord k = rig.person(c);
    EXPECT_EQ(trim(k.get(PersonRecord::name)), names[c - 3]);
    EXPECT_EQ(k.get(PersonRecord::sex), sexes[c - 3]);
    EXPECT_EQ(k.get(PersonRecord::parentsMarriage), 1u);
    EXPECT_EQ(k.get(PersonRecord::secondParentsMarriage), 0u);
    EXPECT_EQ(k.get(PersonRecord::lastChanged), rig.store().dateStamp);
    EXPECT_TRUE(rig.marriagesOf(c).empty());
  }
  // New persons write no audit lines.
  EXPECT_EQ(rig.audit(), "");
}

TEST(FamilyEntryScreen, AnExistingHusbandFoundByNameIsUpdatedWithHisAuditLines) {
  EntryScreenRig rig("John Smith{Enter}{F10}1900{F10}Mary Jones{Enter}{F10}{F10}" + std::string(kLeave));
  rig.s->options.audit = 1;
  rig.add("John Smith", "M");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.next(DataFile::Person), 3u);  // only the wife is new
  EXPECT_EQ(rig.marriagesOf(1), std::vector<uint32_t>{1});
  EXPECT_EQ(rig.marriagesOf(2), std::vector<uint32_t>{1});
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::husband), 1u);
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::wife), 2u);
  const std::string lines = rig.audit();
  EXPECT_NE(lines.find("03 " + std::string(15, ' ')), std::string::npos) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

TEST(FamilyEntryScreen, TheNoPersonNameWritesNoPersonAndAnEmptySide) {
  EntryScreenRig rig("UNKNOWN{Enter}Mary Jones{Enter}{F10}{F10}" + std::string(kLeave));
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.next(DataFile::Person), 2u);
  EXPECT_EQ(trim(rig.person(1).get(PersonRecord::name)), "Mary Jones");
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::husband), 0u);
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::wife), 1u);
  EXPECT_EQ(rig.marriagesOf(1), std::vector<uint32_t>{1});
}

TEST(FamilyEntryScreen, AWomanIsNotTakenAsHusbandByNumber) {
  EntryScreenRig rig("1{Enter}{Enter}");
  rig.add("Eve Black", "F");
  ASSERT_TRUE(rig.run());
  EXPECT_GE(rig.backend->beeps(), 1);
  EXPECT_EQ(rig.next(DataFile::Marriage), 1u);
  EXPECT_TRUE(rig.marriagesOf(1).empty());
}

TEST(FamilyEntryScreen, AnExistingPersonIsLinkedAsAChildOnBothSides) {
  EntryScreenRig rig(std::string(kCouple) + "Carl Brown{Enter}{F10}{F10}" + kLeave);
  const uint32_t carl = rig.add("Carl Brown", "M");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.person(carl).get(PersonRecord::parentsMarriage), 1u);
  EXPECT_EQ(rig.children(1), std::vector<uint32_t>{carl});
  EXPECT_EQ(rig.next(DataFile::Person), 4u);
}

TEST(FamilyEntryScreen, ChildrenThatCannotBeLinkedAreRefusedAndNothingIsWritten) {
  // Persons: 1 Carl (a child of marriage 1 already), 2 Dan (a child of
  // another couple, 3 and 4, who already has two sets of parents).
  struct Case {
    const char* name;
    std::string typed;
  };
  const Case cases[] = {
      {"the husband himself", "3{Enter}{Enter}"},
      {"the wife", "4{Enter}{Enter}"},
      {"already a child of this marriage", "1{Enter}{Enter}"},
      {"two sets of parents already", "2{Enter}{Enter}"},
      {"a number beyond the last", "99{Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryScreenRig rig("3{Enter}{F10}" + c.typed + kLeave);
    rig.add("Carl Brown", "M", 1);
    rig.add("Dan Brown", "M", 2);
    rig.add("John Smith", "M", 0, {1});
    rig.add("Mary Jones", "F", 0, {1});
    rig.addMarriage(3, 4, {1});
    const uint32_t other = rig.addMarriage(0, 0, {});
    ASSERT_EQ(store::getPersonByNumber(rig.store(), 2), 0);
    rig.store().person.set(PersonRecord::secondParentsMarriage, other);
    ASSERT_EQ(store::updatePerson(rig.store()), 0);
    ASSERT_EQ(store::getMarriageByNumber(rig.store(), 2), 0);
    rig.store().marriage.set(MarriageRecord::husband, 3);
    ASSERT_EQ(store::updateMarriage(rig.store()), 0);

    ASSERT_TRUE(rig.run());
    EXPECT_GE(rig.backend->beeps(), 1);
    EXPECT_EQ(rig.children(1), std::vector<uint32_t>{1});
    EXPECT_EQ(rig.person(2).get(PersonRecord::parentsMarriage), 2u);
    EXPECT_EQ(rig.person(3).get(PersonRecord::parentsMarriage), 0u);
    EXPECT_EQ(rig.next(DataFile::Person), 5u);
  }
}

TEST(FamilyEntryScreen, AFamilyOfTwentyFourTakesNoMoreChildren) {
  // Continued from the family-group screen: the browse prompt takes F10,
  // the full family is said, and only F10 (a new family) leaves it.
  EntryScreenRig rig("{F10}{Esc}{F10}{Enter}");
  const uint32_t john = rig.add("John Smith", "M", 0, {1});
  const uint32_t mary = rig.add("Mary Jones", "F", 0, {1});
  std::vector<uint32_t> kids;
  for (int i = 0; i < 24; ++i) kids.push_back(rig.add("Kid Smith", "M", 1));
  rig.addMarriage(john, mary, kids);
  ASSERT_TRUE(rig.run({FamilyEntryMode::kCouple, john}));
  EXPECT_EQ(rig.children(1), kids);
  EXPECT_EQ(rig.next(DataFile::Person), 27u);
  EXPECT_GE(rig.backend->beeps(), 2);
}

TEST(FamilyEntryScreen, SingleModeWritesANewPersonAndRefusesAnExistingOne) {
  {
    EntryScreenRig rig("Eve Black{Enter}F{F10}{Enter}");
    ASSERT_TRUE(rig.run({FamilyEntryMode::kSingle, 0}));
    const PersonRecord eve = rig.person(1);
    EXPECT_EQ(trim(eve.get(PersonRecord::name)), "Eve Black");
    EXPECT_EQ(eve.get(PersonRecord::sex), "F");
    EXPECT_TRUE(rig.marriagesOf(1).empty());
    EXPECT_EQ(rig.next(DataFile::Marriage), 1u);
  }
  {
    // A sex the field does not know is refused until a known one is typed.
    EntryScreenRig rig("Al Black{Enter}XM{F10}{Enter}");
    ASSERT_TRUE(rig.run({FamilyEntryMode::kSingle, 0}));
    EXPECT_EQ(rig.person(1).get(PersonRecord::sex), "M");
    EXPECT_GE(rig.backend->beeps(), 1);
  }
  {
    EntryScreenRig rig("1{Enter}{F10}{Enter}{Enter}");
    rig.add("Eve Black", "F");
    ASSERT_TRUE(rig.run({FamilyEntryMode::kSingle, 0}));
    EXPECT_EQ(rig.next(DataFile::Person), 2u);
  }
}

TEST(FamilyEntryScreen, HandsOverToTheFamilyGroupScreenAndContinuesAFamilyFromIt) {
  {
    // F6 on a blank child name: the family-group screen, with the husband.
    EntryScreenRig rig(std::string(kCouple) + "{F6}");
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.result.next, FamilyEntryNext::kFamilyGroup);
    EXPECT_EQ(rig.result.person, 1u);
  }
  {
    // From the family-group screen with John: his marriage continued with
    // F10, a child typed in joins it.
    EntryScreenRig rig("{F10}Kim Smith{Enter}F{F10}" + std::string(kLeave));
    const uint32_t john = rig.add("John Smith", "M", 0, {1});
    const uint32_t mary = rig.add("Mary Jones", "F", 0, {1});
    rig.addMarriage(john, mary, {});
    ASSERT_TRUE(rig.run({FamilyEntryMode::kCouple, john}));
    EXPECT_EQ(rig.children(1), std::vector<uint32_t>{3});
    EXPECT_EQ(rig.person(3).get(PersonRecord::parentsMarriage), 1u);
    EXPECT_EQ(rig.result.next, FamilyEntryNext::kMenu);
  }
  {
    // From the family-group screen with a woman whose marriage names no
    // husband: that marriage, "no person" above her, straight to its
    // children; a child joins it and the hand-over back names her.
    EntryScreenRig rig("{Snap}Kim Jones{Enter}F{F10}{F6}");
    const uint32_t mary = rig.add("Mary Jones", "F", 0, {2});
    rig.add("John Smith", "M", 0, {1});
    rig.addMarriage(2, 0, {});
    const uint32_t hers = rig.addMarriage(0, mary, {});
    ASSERT_TRUE(rig.run({FamilyEntryMode::kCouple, mary, hers}));
    const auto snaps = rig.snaps();
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NE(snaps[0].row(2).find("Husband   UNKNOWN"), std::string::npos);
    EXPECT_NE(snaps[0].row(10).find("Wife      Mary Jones"), std::string::npos);
    EXPECT_NE(snaps[0].row(17).find("Children 1"), std::string::npos);
    EXPECT_EQ(rig.children(hers), std::vector<uint32_t>{3});
    EXPECT_TRUE(rig.children(1).empty());
    EXPECT_EQ(rig.person(3).get(PersonRecord::parentsMarriage), hers);
    EXPECT_EQ(rig.marriage(hers).get(MarriageRecord::husband), 0u);
    EXPECT_EQ(rig.result.next, FamilyEntryNext::kFamilyGroup);
    EXPECT_EQ(rig.result.person, mary);
  }
}

TEST(FamilyEntryScreen, CtrlACyclesTheRelationshipCodeOfANewChild) {
  std::string keys = std::string(kCouple) + "Kim Smith{Enter}F";
  for (int i = 0; i < 11; ++i) keys += "{Ctrl-A}";
  keys += "{F10}" + std::string(kLeave);
  EntryScreenRig rig(keys);
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.person(3).get(PersonRecord::relationship1), "2");
}

TEST(FamilyEntryScreen, TwoWhoShareAMarriageContinueItOrStartAnotherOnTheirAnswer) {
  // John (1) and Mary (2) are married (1).  John by number, a new marriage
  // asked for at the browse prompt, his fields left, Mary by number.
  const std::string start = "1{Enter}{Enter}{F10}2{Enter}";
  auto setUp = [](EntryScreenRig& rig) {
    rig.add("John Smith", "M", 0, {1});
    rig.add("Mary Jones", "F", 0, {1});
    rig.addMarriage(1, 2, {});
  };
  {
    // Any answer but the confirming letter: the shared marriage takes the child.
    EntryScreenRig rig(start + "{Snap}{Enter}Kim Smith{Enter}F{F10}" + kLeave);
    setUp(rig);
    ASSERT_TRUE(rig.run());
    const auto snaps = rig.snaps();
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NE(snaps[0].row(20).find("share"), std::string::npos) << snaps[0].row(20);
    EXPECT_EQ(rig.next(DataFile::Marriage), 2u);
    EXPECT_EQ(rig.children(1), std::vector<uint32_t>{3});
    EXPECT_EQ(rig.marriagesOf(1), std::vector<uint32_t>{1});
  }
  {
    // The confirming letter: a second marriage of the two, on both sides.
    EntryScreenRig rig(start + "Y{F10}{F10}" + kLeave);
    setUp(rig);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.next(DataFile::Marriage), 3u);
    EXPECT_EQ(rig.marriagesOf(1), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(rig.marriagesOf(2), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(rig.marriage(2).get(MarriageRecord::husband), 1u);
    EXPECT_EQ(rig.marriage(2).get(MarriageRecord::wife), 2u);
  }
}

TEST(FamilyEntryScreen, AManWithEightMarriagesIsRefusedANinthButCanContinueOne) {
  auto setUp = [](EntryScreenRig& rig) {
    rig.add("John Smith", "M", 0, {1, 2, 3, 4, 5, 6, 7, 8});
    for (int i = 0; i < 8; ++i) rig.addMarriage(1, 0, {});
  };
  {
    EntryScreenRig rig("1{Enter}{Enter}{Snap}{Enter}");
    setUp(rig);
    ASSERT_TRUE(rig.run());
    EXPECT_GE(rig.backend->beeps(), 1);
    EXPECT_NE(rig.snaps().at(0).row(25).find("Already 8 marriages"), std::string::npos);
    EXPECT_EQ(rig.next(DataFile::Marriage), 9u);
    EXPECT_EQ(rig.marriagesOf(1).size(), 8u);
    EXPECT_TRUE(rig.backend->scriptDone());
  }
  {
    EntryScreenRig rig("1{Enter}{F10}Kim Smith{Enter}F{F10}" + std::string(kLeave));
    setUp(rig);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.children(1), std::vector<uint32_t>{2});
  }
}

TEST(FamilyEntryScreen, NamesAtTheEdgesAreStoredAsTypedOrRefused) {
  {
    // 41 characters with code page 437 letters: the field keeps 40, the
    // record holds them byte for byte, and Alt-minus gives the child the
    // surname.
    EntryScreenRig rig("Jürgen Äßmann-Öberg-Müllerstraße-Großfürst{Enter}{F10}Mary Jones{Enter}{F10}{F10}"
                       "Kim {Alt-Minus}{Enter}F{F10}" + std::string(kLeave));
    ASSERT_TRUE(rig.run());
    const std::string cp437 = "J\x81rgen \x8e\xe1mann-\x99" "berg-M\x81llerstra\xe1" "e-Gro\xe1" "f\x81r";
    ASSERT_EQ(cp437.size(), 40u);
    EXPECT_EQ(rig.person(1).get(PersonRecord::name), cp437);
    EXPECT_EQ(trim(rig.person(3).get(PersonRecord::name)), "Kim \x8e\xe1mann-\x99" "berg-M\x81llerstra\xe1" "e-Gro\xe1" "f\x81r");
    EXPECT_EQ(rig.children(1), std::vector<uint32_t>{3});
  }
  {
    // Blanks only: the husband's ends the screen, the wife's is refused and
    // asked again, the child's ends the children; none is ever a person.
    EntryScreenRig rig("John Smith{Enter}{F10}     {Enter}Mary Jones{Enter}{F10}{F10}     {Enter}{F10}    {Enter}");
    ASSERT_TRUE(rig.run());
    EXPECT_GE(rig.backend->beeps(), 1);
    EXPECT_EQ(rig.next(DataFile::Person), 3u);
    EXPECT_EQ(trim(rig.person(2).get(PersonRecord::name)), "Mary Jones");
    EXPECT_TRUE(rig.children(1).empty());
    EXPECT_EQ(rig.result.next, FamilyEntryNext::kMenu);
  }
  {
    // A husband's or wife's number beyond the last is said and asked again.
    EntryScreenRig rig("7{Enter}{Snap}John Smith{Enter}{F10}8{Enter}{Snap}Mary Jones{Enter}{F10}{F10}" + std::string(kLeave));
    rig.add("Eve Black", "F");
    ASSERT_TRUE(rig.run());
    EXPECT_GE(rig.backend->beeps(), 2);
    EXPECT_EQ(rig.next(DataFile::Person), 4u);
    EXPECT_EQ(rig.marriage(1).get(MarriageRecord::husband), 2u);
    EXPECT_EQ(rig.marriage(1).get(MarriageRecord::wife), 3u);
  }
}

TEST(FamilyEntryScreen, AChildSearchWithoutAMatchSaysWhatToDo) {
  // The name stays in the field, so Enter makes the new child.
  EntryScreenRig rig(std::string(kCouple) + "Nobody Here{F8}{Wait 4}{Snap}{Enter}M{F10}" + kLeave);
  ASSERT_TRUE(rig.run());
  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].row(25).find("No match. Change the name"), std::string::npos) << snaps[0].row(25);
  EXPECT_NE(snaps[0].row(18).find("Nobody Here"), std::string::npos);
  EXPECT_EQ(rig.children(1), std::vector<uint32_t>{3});
  EXPECT_EQ(trim(rig.person(3).get(PersonRecord::name)), "Nobody Here");
}

TEST(FamilyEntryScreen, TheChildRowsKeepTheirCaptionsUnderTheNumberAndTheHint) {
  EntryScreenRig rig(std::string(kCouple) + "{Snap}Anna Smith{Enter}F{F10}{Snap}Ben Smith{Enter}{Snap}M{F10}" + kLeave);
  rig.s->msg.set(119, "Last child:");
  rig.s->msg.set(777, "Occupation");
  ASSERT_TRUE(rig.run());
  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& snap = snaps[i];
    EXPECT_NE(snap.row(18).find("Child  " + std::to_string(i + 1) + ":"), std::string::npos) << snap.row(18);
    EXPECT_EQ(snap.row(24).find("pation"), std::string::npos) << snap.row(24);
  }
  EXPECT_NE(snaps[1].row(24).find("Last child:Anna Smith"), std::string::npos) << snaps[1].row(24);
  // Once the next child's name is in, the hint is gone from the captions' row.
  // (The ID caption is empty in this rig: columns 2 to 27 are all blank.)
  const std::string row = snaps[2].row(24);
  const size_t occupation = row.find("Occupation");
  ASSERT_NE(occupation, std::string::npos) << row;
  EXPECT_EQ(row.substr(occupation - 26, 26).find_first_not_of(' '), std::string::npos) << row;
}

TEST(FamilyEntryScreen, NotesShowWhoseTheyAreAndMarkTheBlock) {
  EntryScreenRig rig("John Smith{Enter}{F5}{Snap}A soldier{Enter}{Enter}{F10}Mary Jones{Enter}{Snap}{F10}{Esc}{Enter}");
  ASSERT_TRUE(rig.run());
  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[0].row(17).find("Husband"), std::string::npos) << snaps[0].row(17);
  EXPECT_NE(snaps[0].row(17).find("John Smith"), std::string::npos) << snaps[0].row(17);
  EXPECT_EQ(snaps[1].row(1).substr(6, 1), "M") << snaps[1].row(1);  // after two box characters
}

// What the store refuses in the middle of a family leaves no part of it.
TEST(FamilyEntryScreen, AFamilyTheFilesCannotTakeIsNotWrittenAtAll) {
  {
    // The person numbers run out between husband and wife.
    EntryScreenRig rig(std::string(kCouple) + "{Snap}{Esc}{Enter}");
    rig.add("Ann Lee", "F");
    rig.store().person = emptyPersonRecord();
    rig.store().person.set(PersonRecord::name, "Max Lee");
    ASSERT_EQ(store::insertPerson(rig.store(), store::kLargestRecordNumber - 1), 0);
    store::readNextNumbers(rig.store());
    ASSERT_EQ(rig.next(DataFile::Person), store::kLargestRecordNumber);
    rig.run();
    EXPECT_EQ(store::getPersonByNumber(rig.store(), store::kLargestRecordNumber), store::status::kKeyNotFound);
    EXPECT_EQ(store::getMarriageByNumber(rig.store(), 1), store::status::kKeyNotFound);
    EXPECT_TRUE(rig.marriagesOf(1).empty());
    const auto snaps = rig.snaps();
    ASSERT_EQ(snaps.size(), 1u);
    bool said = false;
    for (const std::string& row : snaps[0].rows) said = said || row.find("No record number left") != std::string::npos;
    EXPECT_TRUE(said);
  }
  {
    // The disk fills up: first while the couple is written, then, with the
    // couple in the files, while a child is.
    EntryScreenRig rig(std::string(kCouple) + "{Esc}{Enter}");
    {
      testing::FullDisk full;
      rig.run();
    }
    EXPECT_EQ(rig.store().nextNumber[static_cast<size_t>(DataFile::Person)] >= 1, true);
    EXPECT_EQ(store::getPersonByNumber(rig.store(), 1), store::status::kKeyNotFound);
    EXPECT_EQ(store::getMarriageByNumber(rig.store(), 1), store::status::kKeyNotFound);
    EXPECT_NE(rig.machine->screen().text().find("STAT="), std::string::npos);
  }
  {
    EntryScreenRig rig("1{Enter}{F10}Kim Smith{Enter}F{F10}");
    const uint32_t john = rig.add("John Smith", "M", 0, {1});
    const uint32_t mary = rig.add("Mary Jones", "F", 0, {1});
    rig.addMarriage(john, mary, {});
    {
      testing::FullDisk full;
      rig.run();
    }
    EXPECT_TRUE(rig.children(1).empty());
    EXPECT_EQ(store::getPersonByNumber(rig.store(), 3), store::status::kKeyNotFound);
  }
}

}  // namespace
}  // namespace rw::entry
