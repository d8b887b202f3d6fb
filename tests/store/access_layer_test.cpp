// The record store's routines: what they write into records, the counters,
// and their diagnostics, exactly as printed, with their pauses.
#include <gtest/gtest.h>

#include <functional>

#include "recman/layout.h"
#include "store_support.h"

namespace rw::store {
namespace {

using test::StoreRig;

// One row of the table. routine labels the trace, and lines are the rows expected from row 1; an
// empty entry checks that a row stays blank. pause and beeps are what the rig records. keys feeds
// a routine that waits for a key. profile picks which program's copy of the store runs.
struct Diagnostic {
  const char* routine;
  std::function<void(RecordStore&)> run;
  std::vector<std::string> lines;  // screen rows from row 1, trailing blanks removed
  unsigned pause;                  // seconds
  int beeps;
  const char* keys = "";
  StoreProfile (*profile)() = mainProgramStore;
};

// Every routine on files that were never opened: the record manager answers
// 3 (file not open) and the routine reports it.
TEST(Diagnostics, EachRoutineReportsAnUnacceptedStatusWithItsTextAndPause) {
  using S = RecordStore;
  // The rig is never opened, so each call meets status 3, yet the text, pause and beeps differ by
  // routine and by profile. The descendants copy of get location by number prints nothing and does
  // not pause. Closing reports five files in the main copy, two in the descendants copy and one in
  // the converter's.
  const std::vector<Diagnostic> table = {
      {"insert person", [](S& s) { insertPerson(s, s.xcode); }, {"ERROR - INSERT STAT= 3", " 7 John Smith"}, 6, 0},
      {"update person", [](S& s) { updatePerson(s); }, {"ERROR - PERSON UPDATE STAT= 3", "$ 7"}, 6, 0},
      {"get person by number", [](S& s) { getPersonByNumber(s, s.xcode); }, {"GETEQUAL STAT= 3", "DID NOT FIND 7"}, 4, 1},
      {"get last person", [](S& s) { getLastPerson(s); }, {"PERSON GETLAST STAT= 3"}, 6, 0},
      {"get last marriage", [](S& s) { getLast(s, DataFile::Marriage); }, {"MARR READLAST STAT= 3"}, 4, 0},
      {"get last location", [](S& s) { getLast(s, DataFile::Location); }, {"LOC READLAST STAT= 3"}, 4, 0},
      {"get last source", [](S& s) { getLast(s, DataFile::Source); }, {"SOURCE READLAST STAT= 3"}, 4, 0},
      {"get last mail", [](S& s) { getLast(s, DataFile::Mail); }, {"MAIL READLAST STAT= 3"}, 4, 0},
      {"count persons", [](S& s) {
         // countPersons needs a place for its result even when the read fails.
         uint32_t count = 0;
         countPersons(s, count);
       }, {"GET STAT ERROR  STAT= 3 RWPERSON.DT5"}, 2, 1},
      {"insert marriage", [](S& s) { insertMarriage(s, s.xcode); }, {"ERROR - MARRIAGE INSERT STAT= 3", "XCODE&= 7"}, 6, 0},
      {"update marriage", [](S& s) { updateMarriage(s); }, {"MARR UPDATE STAT= 3", "$$$ 7"}, 6, 0},
      {"get marriage by number", [](S& s) { getMarriageByNumber(s, s.xcode); }, {"marr GETEQUAL STAT= 3"}, 2, 1},
      {"insert location", [](S& s) { insertLocation(s, s.xcode); }, {"LOC INSERT STAT= 3"}, 0, 0},
      {"get location by number", [](S& s) { getLocationByNumber(s, s.xcode); },
       {"loc GETEQUAL STAT= 3   XCODE= 7", "PUSH ENTER"}, 2, 1, "{Enter}"},
      {"get location by name", [](S& s) { getLocationByName(s); }, {"EQUAL LOC. NOT FOUND 3"}, 3, 1},
      {"insert source", [](S& s) { insertSource(s, s.xcode); }, {"SOURCE INSERT STAT= 3"}, 0, 1},
      {"get source by number", [](S& s) { getSourceByNumber(s, s.xcode); }, {"SOURCE GETEQUAL STAT= 3 XCODE= 7"}, 2, 1},
      {"next source by text", [](S& s) { nextSourceByText(s); }, {" source GETNEXT  NSTAT= 3"}, 3, 0},
      {"insert mail", [](S& s) { insertMail(s, s.xcode); }, {"mail INSERT STAT= 3"}, 0, 0},
      {"update mail", [](S& s) { updateMail(s); }, {"MAIL UPDATE STAT= 3"}, 6, 0},
      {"get mail by number", [](S& s) {
         // The array receives the six address lines; on failure nothing in it is checked.
         std::array<std::string, 6> lines;
         getMailByNumber(s, s.xcode, lines);
       },
       {"mail GETEQUAL STAT= 3 XCODE= 7"}, 2, 1},
      {"get position", [](S& s) {
         uint32_t pos = 0;
         getPersonPosition(s, 1, pos);
       },
       {"error GET POS. STAT= 3"}, 3, 0},
      {"get direct", [](S& s) { getPersonDirect(s, 1, 1); }, {"error GET DIRECT STAT= 3"}, 3, 0},
      {"close data files", [](S& s) { closeDataFiles(s); },
       {"close STAT= 3", "MARR close STAT= 3", "LOCATE close STAT= 3", "SOURCE close STAT= 3", "MAIL close STAT= 3", ""},
       0, 0},
      {"stop after stop", [](S& s) {
         // The second stop finds the manager already stopped and gets 20, the one status in this
         // table that is not 3.
         stopRecordManager(s);
         stopRecordManager(s);
       },
       {"error stop STAT= 20"}, 0, 0},
      // The descendants report's copy.
      {"descendants: get last person", [](S& s) { getLastPerson(s); }, {"PERSON GETLAST STAT= 3", ""}, 4, 0, "",
       descendantsStore},
      {"descendants: get location by number", [](S& s) { getLocationByNumber(s, s.xcode); }, {""}, 0, 0, "", descendantsStore},
      {"descendants: get position", [](S& s) {
         uint32_t pos = 0;
         getPersonPosition(s, 2, pos);
       },
       {"error GET POSITION STAT= 3"}, 3, 0, "", descendantsStore},
      {"descendants: close data files", [](S& s) { closeDataFiles(s); }, {"close STAT= 3", "MARR close STAT= 3"}, 0, 0,
       "", descendantsStore},
      // The converter's copy.
      {"converter: insert person", [](S& s) { insertPerson(s, s.xcode); }, {"ERROR - INSERT STAT= 3", " 7 John Smith"}, 3, 0,
       "", converterStore},
      {"converter: location by name", [](S& s) { getLocationByName(s); }, {"EQUAL LOCATION NOT FOUND 3"}, 3, 1, "",
       converterStore},
      {"converter: next source", [](S& s) { nextSourceByText(s); }, {" source NOT FOUND in NEXT routine  NSTAT= 3"}, 3,
       0, "", converterStore},
      {"converter: close reports the person file only", [](S& s) { closeDataFiles(s); }, {"close STAT= 3", ""}, 0, 0,
       "", converterStore},
  };
  // Each row is checked in isolation, and SCOPED_TRACE names the routine in any failure.
  for (const auto& d : table) {
    SCOPED_TRACE(d.routine);
    // A fresh rig per row keeps the beeps, pauses and screen rows from carrying over from the row
    // before.
    StoreRig rig(d.keys, d.profile());
    // The 7 and the name set here are what the texts echo, as in " 7 John Smith" and "XCODE= 7".
    rig.store->xcode = 7;
    rig.store->person.set(PersonRecord::name, "John Smith");
    d.run(*rig.store);
    // Rows are compared one by one from row 1, so each expected line fixes both the text and its
    // row.
    for (size_t i = 0; i < d.lines.size(); ++i) EXPECT_EQ(rig.row(static_cast<int>(i + 1)), d.lines[i]) << "row " << i + 1;
    EXPECT_EQ(rig.pausedSeconds(), d.pause);
    EXPECT_EQ(rig.backend->beeps(), d.beeps);
  }
}

// With the files open, marriage 99 is merely not found: the status comes back and the screen stays
// blank. After closing, the same read fails with 3 and the row ends in a buffer place, so only the
// text before that value is compared.
TEST(Diagnostics, DescendantsMarriageReadAcceptsNotFoundAndShowsTheBufferPlaceOtherwise) {
  StoreRig rig({}, descendantsStore());
  rig.openFresh();
  rig.store->xcode = 99;
  EXPECT_EQ(getMarriageByNumber(*rig.store, rig.store->xcode), status::kKeyNotFound);
  EXPECT_EQ(rig.row(1), "");
  closeDataFiles(*rig.store);
  getMarriageByNumber(*rig.store, rig.store->xcode);
  EXPECT_EQ(rig.row(1).rfind("marriage GETEQUAL STAT= 3 NFCB3= ", 0), 0u) << rig.row(1);
  EXPECT_EQ(rig.pausedSeconds(), 2u);
}

// The buffer was filled by hand, not read from the file. The update returns 8, prints "$" with the
// number and pauses 6 seconds.
TEST(Diagnostics, UpdatingAPersonThatWasNotReadReportsAndPausesSixSeconds) {
  StoreRig rig;
  rig.openFresh();
  rig.store->xcode = 5;
  rig.store->person.set(PersonRecord::number, 5);
  rig.store->person.set(PersonRecord::name, "Nobody");
  EXPECT_EQ(updatePerson(*rig.store), 8);
  EXPECT_EQ(rig.row(1), "ERROR - PERSON UPDATE STAT= 8");
  EXPECT_EQ(rig.row(2), "$ 5");
  EXPECT_EQ(rig.pausedSeconds(), 6u);
}

// Person 1 already exists, so inserting Bob under 1 returns 5, and row 2 echoes the number and the
// new name.
TEST(Diagnostics, InsertingATakenNumberReportsTheNumberAndTheName) {
  StoreRig rig;
  rig.openFresh();
  test::addPerson(*rig.store, "Ann Lee");
  rig.store->xcode = 1;
  rig.store->person.set(PersonRecord::name, "Bob Lee");
  EXPECT_EQ(insertPerson(*rig.store, rig.store->xcode), 5);
  EXPECT_EQ(rig.row(1), "ERROR - INSERT STAT= 5");
  EXPECT_EQ(rig.row(2), " 1 Bob Lee");
  EXPECT_EQ(rig.pausedSeconds(), 6u);
}

// The converter's profile lists statuses that its person and marriage inserts hand back to their
// caller; the main program's list is empty.
TEST(Diagnostics, ConverterLeavesDiskFullAndRestartStatusesToItsCaller) {
  const StoreProfile p = converterStore();
  EXPECT_EQ(p.personInsertLeftToCaller, (std::vector<int>{18, 58}));
  EXPECT_EQ(p.marriageInsertLeftToCaller, (std::vector<int>{18}));
  EXPECT_TRUE(mainProgramStore().personInsertLeftToCaller.empty());
}

// The first person is coded under the store's default rules. The second is added after nameRules
// are built from the messages with "[" and "]" markers, and its different code shows that the
// insert uses the rules the store holds at that moment. Reserved fields come back as blanks or
// zero bytes.
TEST(InsertPerson, FillsNumberNameCodeStampReservedFieldsAndMarker) {
  StoreRig rig;
  rig.openFresh();
  const uint32_t n = test::addPerson(*rig.store, "Ludwig van Beethoven");
  rig.store->nameRules = nameCodeRules(rig.messages, "[", "]");
  test::addPerson(*rig.store, "Ludwig van Beethoven");
  rig.store->xcode = n;
  // Clearing the buffer makes the checks read what went to disk, not what was left in memory.
  rig.store->person = PersonRecord{};
  ASSERT_EQ(getPersonByNumber(*rig.store, rig.store->xcode), 0);
  const PersonRecord& p = rig.store->person;
  EXPECT_EQ(p.get(PersonRecord::number), 1u);
  EXPECT_EQ(p.get(PersonRecord::nameCode), "BEETHLUDWI");
  EXPECT_EQ(p.get(PersonRecord::lastChanged), "19930507   ");
  EXPECT_EQ(p.get(PersonRecord::reserved967), " ");
  EXPECT_EQ(p.get(PersonRecord::reserved968), std::string(4, '\0'));
  EXPECT_EQ(p.get(PersonRecord::reserved972), std::string(4, '\0'));
  EXPECT_EQ(p.get(PersonRecord::reserved986), "     ");
  EXPECT_EQ(p.get(PersonRecord::changedMarker), "*");
  rig.store->xcode = 2;
  ASSERT_EQ(getPersonByNumber(*rig.store, rig.store->xcode), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::nameCode), "VAN BLUDWI") << "the rules of the store are used";
}

TEST(InsertMarriage, FillsNumberReservedFieldsGapAndDateAdded) {
  StoreRig rig;
  rig.openFresh();
  // Zero bytes put into gap165 come back as four blanks, so the insert overwrites the gap.
  rig.store->marriage.fill(MarriageRecord::gap165, 0);
  // takeNextNumber leaves the new number in xcode, and the insert then uses xcode.
  takeNextNumber(*rig.store, DataFile::Marriage);
  ASSERT_EQ(insertMarriage(*rig.store, rig.store->xcode), 0);
  rig.store->marriage = MarriageRecord{};
  rig.store->xcode = 1;
  ASSERT_EQ(getMarriageByNumber(*rig.store, rig.store->xcode), 0);
  const MarriageRecord& m = rig.store->marriage;
  EXPECT_EQ(m.get(MarriageRecord::number), 1u);
  EXPECT_EQ(m.get(MarriageRecord::reserved128), "    ");
  EXPECT_EQ(m.get(MarriageRecord::reserved132), " ");
  EXPECT_EQ(m.get(MarriageRecord::gap165), "    ");
  EXPECT_EQ(m.get(MarriageRecord::dateAdded), "19930507");
  EXPECT_EQ(m.get(MarriageRecord::changedMarker), "*");
}

// nextNumber has one slot per data file. The result shows person in slot 0, marriage in slot 1 and
// mail in slot 4.
TEST(NextNumbers, FollowTheLastRecordOfEachFile) {
  StoreRig rig;
  rig.openFresh();
  EXPECT_EQ(rig.store->nextNumber, (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  for (const char* name : {"Ann Lee", "Bob Lee", "Cy Lee"}) test::addPerson(*rig.store, name);
  for (int i = 0; i < 2; ++i) {
    takeNextNumber(*rig.store, DataFile::Marriage);
    insertMarriage(*rig.store, rig.store->xcode);
  }
  takeNextNumber(*rig.store, DataFile::Mail);
  insertMail(*rig.store, rig.store->xcode);
  // Person 2 deleted: the highest number still decides.
  rig.store->xcode = 2;
  ASSERT_EQ(getPersonByNumber(*rig.store, rig.store->xcode), 0);
  // With person 3 still there, removing 2 leaves the highest number unchanged.
  ASSERT_EQ(deletePerson(*rig.store), 0);

  // Each slot becomes the last record's number plus one: 3 persons give 4, 2 marriages give 3, and
  // 1 mail gives 2. The empty files stay at 1 without any diagnostic.
  readNextNumbers(*rig.store);
  EXPECT_EQ(rig.store->nextNumber, (std::array<uint32_t, 5>{4, 3, 1, 1, 2}));
  // The number 4 is handed out and copied into xcode, and the slot moves on to 5.
  EXPECT_EQ(takeNextNumber(*rig.store, DataFile::Person), 4u);
  EXPECT_EQ(rig.store->xcode, 4u);
  EXPECT_EQ(rig.store->nextNumber[index(DataFile::Person)], 5u);
  EXPECT_EQ(rig.row(1), "") << "end of file is no failure";
}

TEST(NextNumbers, StopAtTheLargestNumberInsteadOfWrappingToZero) {
  StoreRig rig;
  rig.openFresh();
  // A person numbered 2^32 - 2 already there (a number of 2^31 or more
  // must read as unsigned, not as 0 or below).
  test::addPerson(*rig.store, "Ann Lee");
  rig.store->person.set(PersonRecord::name, "Max Lee");
  // The insert under kLargestRecordNumber - 1 goes around the counter. Rereading gives one more,
  // the largest number.
  ASSERT_EQ(insertPerson(*rig.store, kLargestRecordNumber - 1), 0);
  readNextNumbers(*rig.store);
  EXPECT_EQ(rig.store->nextNumber[index(DataFile::Person)], kLargestRecordNumber);

  // Once the largest number is taken there is no successor, so the slot becomes 0, which means
  // used up rather than wrapped around.
  EXPECT_EQ(test::addPerson(*rig.store, "Last Lee"), kLargestRecordNumber);
  readNextNumbers(*rig.store);
  EXPECT_EQ(rig.store->nextNumber[index(DataFile::Person)], 0u) << "used up";
  // Clearing the screen leaves rows 2 and 3 showing only what the failed attempts print.
  rig.console->cls();
  for (int i = 0; i < 2; ++i) {
    // takeNextNumber returns 0 each time, and an insert under xcode 0 is refused with
    // kNoNumberLeft.
    EXPECT_EQ(takeNextNumber(*rig.store, DataFile::Person), 0u) << "stays used up";
    rig.store->person.set(PersonRecord::name, "Too Many");
    EXPECT_EQ(insertPerson(*rig.store, rig.store->xcode), status::kNoNumberLeft);
  }
  EXPECT_EQ(rig.row(2), "No record number left in RWPERSON.DT5 (4294967295 is in use).");
  EXPECT_EQ(rig.row(3), "ERROR - INSERT STAT= 18");
  // Only Ann, Max and Last are in the file, and 0 is no key there.
  uint32_t count = 0;
  countPersons(*rig.store, count);
  EXPECT_EQ(count, 3u) << "nothing was inserted under 0";
  EXPECT_EQ(getPersonByNumber(*rig.store, 0), status::kKeyNotFound);
}

TEST(CountPersons, GivesTheRecordCountAndLeavesThePersonBufferAlone) {
  StoreRig rig;
  rig.openFresh();
  for (const char* name : {"Ann Lee", "Bob Lee", "Cy Lee"}) test::addPerson(*rig.store, name);
  ASSERT_EQ(getPersonByNumber(*rig.store, 2), 0);
  // A copy taken before counting; afterwards the buffer is compared to it byte for byte.
  const PersonRecord held = rig.store->person;
  uint32_t count = 0;
  ASSERT_EQ(countPersons(*rig.store, count), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_TRUE(rig.store->person.bytes == held.bytes) << "a screen holding a person may count";
}

// On a miss, the buffer's name is 40 blanks. The number field's four bytes are blanks too, so it
// reads as 0x20202020.
TEST(GetPersonByNumber, LeavesNumberAndNameBlankWhenThePersonIsMissing) {
  StoreRig rig;
  rig.openFresh();
  test::addPerson(*rig.store, "Ann Lee");
  rig.store->xcode = 9;
  EXPECT_EQ(getPersonByNumber(*rig.store, rig.store->xcode), status::kKeyNotFound);
  EXPECT_EQ(rig.store->person.get(PersonRecord::name), std::string(40, ' '));
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 0x20202020u);
  EXPECT_EQ(rig.row(1), "") << "not found is the caller's to handle";
}

// Message 32 is set to "H" for every case. M and blank warn, while H, F, 1, 2, ? and 0 do not. The
// descendants copy does not warn on M.
TEST(SexField, WarnsOnEveryReadOfAValueTheLanguageDoesNotKnow) {
  struct Case {
    const char* stored;
    bool warns;
    StoreProfile (*profile)();
  } cases[] = {
      {"M", true, mainProgramStore},  {"H", false, mainProgramStore},
      {"F", false, mainProgramStore}, {"1", false, mainProgramStore},
      {"2", false, mainProgramStore}, {"?", false, mainProgramStore},
      {"0", false, mainProgramStore}, {" ", true, mainProgramStore},
      {"M", false, descendantsStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored ") + c.stored);
    StoreRig rig({}, c.profile());
    rig.messages.set(32, "H");
    rig.openFresh();
    test::addPerson(*rig.store, "Ann Lee", c.stored);
    // Two reads per case show that the warning comes on every read. When it warns, the rig records
    // 10 seconds of pause over both reads.
    for (int read = 0; read < 2; ++read) {
      rig.console->cls();
      rig.store->xcode = 1;
      EXPECT_EQ(getPersonByNumber(*rig.store, rig.store->xcode), 0);
      EXPECT_EQ(rig.row(1), c.warns ? "The sex field in the database does not match your language files." : "");
      EXPECT_EQ(rig.row(2), c.warns ? "You may need to use the ZEZIZURU program to change the sex field." : "");
    }
    EXPECT_EQ(rig.pausedSeconds(), c.warns ? 10u : 0u);
  }
}

// Ann gets no identification number, and Bob gets 13 blanks followed by 12.
TEST(PersonKeys, IdentificationNumberIndexLeavesOutBlankNumbers) {
  StoreRig rig;
  rig.openFresh();
  test::addPerson(*rig.store, "Ann Lee");
  takeNextNumber(*rig.store, DataFile::Person);
  rig.store->person.set(PersonRecord::name, "Bob Lee");
  rig.store->person.set(PersonRecord::idNumber, std::string(13, ' ') + "12");
  insertPerson(*rig.store, rig.store->xcode);

  rig.store->setKey(DataFile::Person, "");
  // From an empty key on key 3 only Bob is found, and GetNext then hits end of file, so Ann's
  // blank number is not in that index.
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetGreaterOrEqual, 3), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::name).substr(0, 7), "Bob Lee");
  EXPECT_EQ(searchPersons(*rig.store, recman::Op::GetNext, 3), status::kEndOfFile);

  // On key 1, "LEE  ANN  " finds person 1. On key 2 the name as typed matches, whatever its case.
  rig.store->setKey(DataFile::Person, "LEE  ANN  ");
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetEqual, 1), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 1u);
  rig.store->setKey(DataFile::Person, "bob lee");
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetEqual, 2), 0) << "names compare regardless of case";
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 2u);
}

TEST(PersonKeys, PositionAndDirectReadBringBackTheSameRecordAndKeyPath) {
  StoreRig rig;
  rig.openFresh();
  for (const char* name : {"Ann Lee", "Bob Lee", "Cy Lee"}) test::addPerson(*rig.store, name);
  rig.store->setKey(DataFile::Person, "Bob Lee");
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetEqual, 2), 0);
  uint32_t pos = 0;
  // The position of Bob's record is recorded while key 2 points at him.
  ASSERT_EQ(getPersonPosition(*rig.store, 2, pos), 0);
  rig.store->setKey(DataFile::Person, "Ann Lee");
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetEqual, 2), 0);
  // Key 2 has moved on to Ann. The direct read at the saved place brings Bob back and resets the
  // key path, so GetNext continues to Cy.
  ASSERT_EQ(getPersonDirect(*rig.store, pos, 2), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 2u);
  ASSERT_EQ(searchPersons(*rig.store, recman::Op::GetNext, 2), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 3u) << "get next follows key 2 from there";
}

TEST(PersonBrowsing, StepsToTheNearestExistingNumber) {
  StoreRig rig;
  rig.openFresh();
  for (const char* name : {"Ann Lee", "Bob Lee", "Cy Lee"}) test::addPerson(*rig.store, name);
  rig.store->xcode = 2;
  getPersonByNumber(*rig.store, rig.store->xcode);
  deletePerson(*rig.store);
  rig.store->xcode = 2;
  // Number 2 is gone. At-or-after lands on 3, and at-or-before on 1.
  ASSERT_EQ(getPersonAtOrAfter(*rig.store, rig.store->xcode), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 3u);
  rig.store->xcode = 2;
  ASSERT_EQ(getPersonAtOrBefore(*rig.store, rig.store->xcode), 0);
  EXPECT_EQ(rig.store->person.get(PersonRecord::number), 1u);
}

TEST(MailRecords, InsertBlanksCodeAndReservedAndReadCopiesTheSixLines) {
  StoreRig rig;
  rig.openFresh();
  takeNextNumber(*rig.store, DataFile::Mail);
  // The XYZ set here does not survive: after the insert the code and the reserved field are 10
  // blanks each, and the lines come back padded to 40 characters.
  rig.store->mail.set(MailRecord::addressCode, "XYZ");
  for (size_t i = 1; i <= 6; ++i) rig.store->mail.set(MailRecord::addressLine(i), "line " + std::to_string(i));
  ASSERT_EQ(insertMail(*rig.store, rig.store->xcode), 0);
  rig.store->mail = MailRecord{};
  rig.store->xcode = 1;
  std::array<std::string, 6> lines;
  ASSERT_EQ(getMailByNumber(*rig.store, rig.store->xcode, lines), 0);
  EXPECT_EQ(lines[5], common::fitText("line 6", 40));
  EXPECT_EQ(rig.store->mail.get(MailRecord::addressCode), std::string(10, ' '));
  EXPECT_EQ(rig.store->mail.get(MailRecord::reserved), std::string(10, ' '));
  EXPECT_EQ(rig.store->mail.get(MailRecord::changedMarker), "*");

  // updateMail writes the changed line back under the same xcode, and a new read returns it.
  rig.store->mail.set(MailRecord::addressLine(1), "moved");
  ASSERT_EQ(updateMail(*rig.store), 0);
  ASSERT_EQ(getMailByNumber(*rig.store, rig.store->xcode, lines), 0);
  EXPECT_EQ(common::trimRight(lines[0]), "moved");
}

}  // namespace
}  // namespace rw::store
