// Menu item 2 inside the whole main program: the family-group screen opens
// on the program's data, and the status block counts what the screen left.
#include "common/text.h"
#include "shell_support.h"
#include "store/record_store.h"

namespace rw::shell::testing {
namespace {

using store::MarriageRecord;
using store::PersonRecord;

struct FamilyGroupMenuTest : ShellFixture {
  // Runs the main program until it ends; its exit code.
  int runProgram(std::string_view keys) {
    start(keys);
    backend->setDumpFile((folder / "screens.txt").string());
    try {
      return runMainProgram(*program);
    } catch (const machine::ProgramExit& e) {
      return e.code;
    } catch (const machine::ScriptExhausted&) {
      return -1;
    }
  }
};

TEST_F(FamilyGroupMenuTest, ItemTwoOpensTheScreenAndTheCountsAreUpToDateAfterIt) {
  for (const char* f : {"LANGUAGE.RW5", "LANGUAGE.RWC"}) fs::copy_file(fs::path(RW_DATA_DIR) / f, folder / f);
  // A first start: options written, empty data files made, then Quit.
  ASSERT_EQ(runProgram("{Enter}c{Enter}{Enter}{Enter}Y{Enter}CQ"), 0) << machine->screen().text();
  ASSERT_TRUE(fs::exists(folder / "RWPERSON.DT5"));

  // A couple and their child, written by another program.
  start("");
  session->dataDirectory = common::DataDirectory("C:\\");
  session->data.open(session->dataDirectory, session->today.stamp, {});
  store::RecordStore& st = session->data.store();
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(store::takeNextNumber(st, store::DataFile::Person), n);
    st.person = PersonRecord{};
    st.person.set(PersonRecord::name, n == 1 ? "Adam Smith" : n == 2 ? "Eve Jones" : "Abel Smith");
    st.person.set(PersonRecord::sex, n == 2 ? "F" : "M");
    for (int i = 1; i <= 5; ++i) st.person.set(PersonRecord::eventLocation(i), 0);
    for (int i = 1; i <= 6; ++i) st.person.set(PersonRecord::source(i), 0);
    for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), 0);
    st.person.set(PersonRecord::mailAddress, 0);
    st.person.set(PersonRecord::secondParentsMarriage, 0);
    st.person.set(PersonRecord::parentsMarriage, n == 3 ? 1 : 0);
    if (n < 3) st.person.set(PersonRecord::marriage(1), 1);
    ASSERT_EQ(store::insertPerson(st, n), 0);
  }
  ASSERT_EQ(store::takeNextNumber(st, store::DataFile::Marriage), 1u);
  st.marriage = MarriageRecord{};
  st.marriage.set(MarriageRecord::husband, 1);
  st.marriage.set(MarriageRecord::wife, 2);
  for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
  for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
  for (int i = 1; i <= 24; ++i) st.marriage.set(MarriageRecord::child(i), i == 1 ? 3 : 0);
  ASSERT_EQ(store::insertMarriage(st, 1), 0);
  session->data.close();

  // Item 2 by its hot key; Abel is shown and deleted; a blank name leads
  // back to the menu, whose counts are read at the end.
  // (Item 1 first: the family entry screen, left at once with a blank name.)
  ASSERT_EQ(runProgram("C{Enter}{Snap}F3{Enter}{Snap}/Y {Enter}{Enter}{Snap}Q"), 0) << machine->screen().text();
  const std::string dump = readBytes(folder / "screens.txt");
  EXPECT_NE(dump.find("3 persons in this database"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Abel Smith"), std::string::npos);
  EXPECT_NE(machine->screen().text().find("2 persons in this database"), std::string::npos)
      << machine->screen().text();
}

TEST_F(FamilyGroupMenuTest, ItemsOneAndThreeTypeInAFamilyAndAPersonThatARestartFinds) {
  for (const char* f : {"LANGUAGE.RW5", "LANGUAGE.RWC"}) fs::copy_file(fs::path(RW_DATA_DIR) / f, folder / f);
  ASSERT_EQ(runProgram("{Enter}c{Enter}{Enter}{Enter}Y{Enter}CQ"), 0) << machine->screen().text();

  // Item 1: a couple with their marriage, three children (one named with
  // Alt-minus), F6 to the family-group screen showing the husband, back to
  // the menu; item 3: a single person.
  const std::string couple = "John Smith{Enter}{F10}Mary Jones{Enter}{F10}1920{Enter}Boston{F10}";
  const std::string kids = "Anna Smith{Enter}F{F10}Tom {Alt-Minus}{Enter}M{F10}Ben Smith{Enter}M{F10}";
  // (The first C answers the first words to a new user: no person yet.)
  ASSERT_EQ(runProgram("CC{Snap}" + couple + kids + "{F6}{Snap}{F10}{Enter}{Snap}SEve Black{Enter}F{F10}{Enter}{Snap}Q"), 0)
      << machine->screen().text();
  std::string dump = readBytes(folder / "screens.txt");
  // The prompt the menu's start-up must not have emptied.
  EXPECT_NE(dump.find("Type a name or person number. Blank = back to the main menu"), std::string::npos) << dump;
  const size_t group = dump.find("John Smith");
  EXPECT_NE(group, std::string::npos) << dump;
  EXPECT_NE(dump.find("5 persons in this database"), std::string::npos) << dump;
  EXPECT_NE(dump.find("1 marriages in this database"), std::string::npos) << dump;
  EXPECT_NE(machine->screen().text().find("6 persons in this database"), std::string::npos)
      << machine->screen().text();

  // A restart finds them all, and the first words to a new user are not
  // shown again (the Q is read by the menu at once).
  ASSERT_EQ(runProgram("{Snap}Q"), 0) << machine->screen().text();
  EXPECT_NE(machine->screen().text().find("6 persons in this database"), std::string::npos);
  start("");
  session->dataDirectory = common::DataDirectory("C:\\");
  session->data.open(session->dataDirectory, session->today.stamp, {});
  store::RecordStore& st = session->data.store();
  ASSERT_EQ(store::getPersonByNumber(st, 4), 0);
  EXPECT_EQ(common::trimRight(st.person.get(PersonRecord::name)), "Tom Smith");
  EXPECT_EQ(st.person.get(PersonRecord::parentsMarriage), 1u);
  ASSERT_EQ(store::getMarriageByNumber(st, 1), 0);
  EXPECT_EQ(st.marriage.get(MarriageRecord::child(3)), 5u);
  session->data.close();
}

}  // namespace
}  // namespace rw::shell::testing
