// The converter end to end in-process: a version 4 data set in, the five
// version 5 files and the three smaller files out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "../../bench/v4gen/v4_generator.h"
#include "common/text.h"
#include "convert_support.h"
#include "v4_builder.h"

namespace rw::convert::testing {
namespace {

using store::DataFile;
using store::LocationRecord;
using store::MarriageRecord;
using store::PersonRecord;
using store::SourceRecord;

using Convert = ConvertFixture;

// Version 5 text fields are padded with blanks, so an empty field reads as n blanks.
std::string blanks(size_t n) { return std::string(n, ' '); }

// Persons keep their version 4 numbers; a placeholder person is not written, and no later number
// moves down to fill its place.
TEST_F(Convert, NewFilesKeepVersion4NumbersAndSkipUnusedPlaceholders) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_TRUE(showed("Finished"));

  const auto persons = records(DataFile::Person);
  std::vector<uint32_t> numbers;
  for (const auto& [n, rec] : persons) numbers.push_back(n);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 4, 5}), numbers) << "the placeholder 3 leaves a gap";

  const PersonRecord john = person(1);
  EXPECT_EQ(common::fitText("John Henry Smith", 40), john.get(PersonRecord::name));
  // The ten-character name code here is SMITH followed by JOHN, upper-cased and padded with one
  // blank.
  EXPECT_EQ("SMITHJOHN ", john.get(PersonRecord::nameCode));
  EXPECT_EQ(common::fitText("12 Mar 1850", 15), john.get(PersonRecord::eventDate(1)));
  EXPECT_EQ(common::fitText("1001", 15), john.get(PersonRecord::idNumber));
  EXPECT_EQ(common::fitText("Farmer", 25), john.get(PersonRecord::text25));
  EXPECT_EQ("M", john.get(PersonRecord::sex));
  EXPECT_EQ(0u, john.get(PersonRecord::parentsMarriage));
  EXPECT_EQ(1u, john.get(PersonRecord::marriage(1)));
  EXPECT_EQ(0u, john.get(PersonRecord::marriage(2)));
  EXPECT_EQ(common::fitText("Born on the farm", 78), john.get(PersonRecord::noteLine(1)));
  // A note line that starts with "$$" names a text file, which leads to the copy hint checked
  // below.
  EXPECT_EQ(common::fitText("$$SMITH.TXT family letters", 78), john.get(PersonRecord::noteLine(2)));
  EXPECT_EQ(blanks(78), john.get(PersonRecord::noteLine(3)));
  EXPECT_EQ("0", john.get(PersonRecord::relationship1));
  EXPECT_EQ("0", john.get(PersonRecord::relationship2));
  EXPECT_EQ(0u, john.get(PersonRecord::secondParentsMarriage));
  EXPECT_EQ(0u, john.get(PersonRecord::mailAddress));
  EXPECT_EQ(blanks(40), john.get(PersonRecord::secondName));
  // The run's date is fixed by setToday in the fixture, so the stamp is always this eight-digit
  // value padded to 11.
  EXPECT_EQ("19930504   ", john.get(PersonRecord::lastChanged));
  // The reserved bytes are zero bytes, not blanks like the text fields.
  EXPECT_EQ(std::string(4, '\0'), john.get(PersonRecord::reserved968));
  EXPECT_EQ("*", john.get(PersonRecord::changedMarker));
  EXPECT_EQ(1u, person(4).get(PersonRecord::parentsMarriage));
  EXPECT_EQ(2u, person(4).get(PersonRecord::marriage(1)));
  EXPECT_TRUE(showed(" You may need to copy the text file: SMITH.TXT family letters"));

  const MarriageRecord first = marriage(1);
  EXPECT_EQ(1u, first.get(MarriageRecord::husband));
  EXPECT_EQ(2u, first.get(MarriageRecord::wife));
  EXPECT_EQ(common::fitText("10 Jun 1875", 15), first.get(MarriageRecord::eventDate(1)));
  EXPECT_EQ(4u, first.get(MarriageRecord::child(1)));
  EXPECT_EQ(5u, first.get(MarriageRecord::child(2)));
  EXPECT_EQ(0u, first.get(MarriageRecord::child(3)));
  EXPECT_EQ("19930504", first.get(MarriageRecord::dateAdded));
  EXPECT_EQ("*", first.get(MarriageRecord::changedMarker));
  EXPECT_EQ(4u, marriage(2).get(MarriageRecord::husband));
  EXPECT_EQ(0u, marriage(2).get(MarriageRecord::wife)) << "a placeholder wife is dropped";
}

// Both directories name the same folder and differ only in case, so the comparison ignores case
// and the hint is left out.
TEST_F(Convert, TextFileHintOnlyWhenTheDirectoriesDiffer) {
  copyFixture("family", "V5");
  fs::remove(folder / "V5" / "REPORTS.DT4");
  ASSERT_EQ(0, run(newFilesKeys("C:\\V5", "c:\\v5")));
  EXPECT_FALSE(showed("You may need to copy the text file"));
  EXPECT_EQ(4u, records(DataFile::Person).size());
}

// Places are matched without regard to case, so the fixture's spellings collapse into three
// location records and each person or family points at the shared number.
TEST_F(Convert, PlacesAreSharedWhateverTheirCase) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  const auto places = records(DataFile::Location);
  ASSERT_EQ(3u, places.size());
  // The first spelling is kept; the converter does not mark its locations.
  EXPECT_EQ(common::fitText("Boston, Massachusetts", 40), as<LocationRecord>(places.at(1)).get(LocationRecord::name));
  EXPECT_EQ(common::fitText("Salem", 40), as<LocationRecord>(places.at(2)).get(LocationRecord::name));
  EXPECT_EQ(common::fitText("Salem, Massachusetts", 40), as<LocationRecord>(places.at(3)).get(LocationRecord::name));
  EXPECT_NE("*", as<LocationRecord>(places.at(1)).get(LocationRecord::changedMarker));
  EXPECT_EQ(1u, person(1).get(PersonRecord::eventLocation(1)));
  EXPECT_EQ(1u, person(2).get(PersonRecord::eventLocation(1)));
  EXPECT_EQ(1u, person(4).get(PersonRecord::eventLocation(1)));
  EXPECT_EQ(2u, person(2).get(PersonRecord::eventLocation(4)));
  EXPECT_EQ(3u, marriage(1).get(MarriageRecord::eventLocation(1)));
}

// An empty answer at the check-field choice keeps the default: the text goes into each event's
// source detail and no source record is made.
TEST_F(Convert, CheckFieldsGoToThePageFieldByDefault) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_TRUE(showed("program will move check fields (if any) to page field"));
  EXPECT_EQ(common::fitText("p.12", 20), person(1).get(PersonRecord::sourceDetail(1)));
  EXPECT_EQ(common::fitText("p.12", 20), person(2).get(PersonRecord::sourceDetail(1)));
  EXPECT_EQ(common::fitText("CEN", 20), person(4).get(PersonRecord::sourceDetail(1)));
  EXPECT_EQ(common::fitText("CHURC", 20), marriage(1).get(MarriageRecord::sourceDetail(1)));
  EXPECT_EQ(0u, person(1).get(PersonRecord::source(1)));
  EXPECT_TRUE(records(DataFile::Source).empty());
}

// With "f" every distinct check field text becomes one source record in the order first met; the
// event then cites that number and its detail stays blank.
TEST_F(Convert, CheckFieldsBecomeSharedSourcesWithF) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys("C:\\V4", "C:\\V5", "f")));
  EXPECT_TRUE(showed("program will move check fields to top line of source"));
  const auto sources = records(DataFile::Source);
  ASSERT_EQ(3u, sources.size());
  EXPECT_EQ(common::fitText("p.12", 234), as<SourceRecord>(sources.at(1)).get(SourceRecord::text));
  EXPECT_EQ(common::fitText("CEN", 234), as<SourceRecord>(sources.at(2)).get(SourceRecord::text));
  EXPECT_EQ(common::fitText("CHURC", 234), as<SourceRecord>(sources.at(3)).get(SourceRecord::text));
  EXPECT_EQ("*", as<SourceRecord>(sources.at(1)).get(SourceRecord::changedMarker));
  EXPECT_EQ(1u, person(1).get(PersonRecord::source(1)));
  EXPECT_EQ(1u, person(2).get(PersonRecord::source(1))) << "equal check fields share one source";
  EXPECT_EQ(0u, person(2).get(PersonRecord::source(4))) << "a blank check field cites nothing";
  EXPECT_EQ(2u, person(4).get(PersonRecord::source(1)));
  EXPECT_EQ(3u, marriage(1).get(MarriageRecord::source(1)));
  EXPECT_EQ(blanks(20), person(1).get(PersonRecord::sourceDetail(1)));
}

// The fixture's damage is counted in `repairs`, which the fixture copies from the converter after
// the run.
TEST_F(Convert, DamagedPointersBecomeEmptyReferencesAndAreCounted) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  // Alice's note pointer names a line past the end of MESSFILE.DT4 and her
  // second place pointer holds control characters.
  const PersonRecord alice = person(5);
  EXPECT_EQ(blanks(78), alice.get(PersonRecord::noteLine(1)));
  EXPECT_EQ(0u, alice.get(PersonRecord::eventLocation(2)));
  EXPECT_EQ(common::fitText("7 Jul 1882", 15), alice.get(PersonRecord::eventDate(2)));
  EXPECT_EQ(2u, repairs);
  EXPECT_TRUE(showed("Damaged pointers in the version 4 files converted as empty references: 2 "));
}

// Each version 4 file here holds one record, so any pointer to 2 is one past the end.
TEST_F(Convert, PointersBeyondTheirFilesAreRepairedInEveryField) {
  // Every kind of pointer names a record one past the end of its file.
  writeBytes(folder / "V4" / "FAMLFILE.DT4",
             v4Person({.name = "Ann Bell", .dates = {"1900"}, .places = {ptr(2)}, .parents = 2,
                       .marriages = {1, 2}, .notes = {2}}));
  writeBytes(folder / "V4" / "MARRFILE.DT4", v4Family(2, 1, "1920", 2, {1, 2}));
  writeBytes(folder / "V4" / "MESSFILE.DT4", v4Note("one line"));
  writeBytes(folder / "V4" / "LOCATEFL.DT4", v4Place("Dover", ""));
  ASSERT_EQ(0, run(newFilesKeys()));
  const PersonRecord ann = person(1);
  EXPECT_EQ(0u, ann.get(PersonRecord::parentsMarriage));
  EXPECT_EQ(1u, ann.get(PersonRecord::marriage(1)));
  EXPECT_EQ(0u, ann.get(PersonRecord::marriage(2)));
  EXPECT_EQ(blanks(78), ann.get(PersonRecord::noteLine(1)));
  EXPECT_EQ(0u, ann.get(PersonRecord::eventLocation(1)));
  const MarriageRecord m = marriage(1);
  EXPECT_EQ(0u, m.get(MarriageRecord::husband));
  EXPECT_EQ(1u, m.get(MarriageRecord::wife));
  EXPECT_EQ(1u, m.get(MarriageRecord::child(1)));
  EXPECT_EQ(0u, m.get(MarriageRecord::child(2)));
  EXPECT_EQ(0u, m.get(MarriageRecord::eventLocation(1)));
  // Seven repairs: the person's place, parents, second marriage and note (4) and the family's
  // husband, second child and place (3); the wife and first child point at record 1, which exists.
  EXPECT_EQ(7u, repairs);
}

// Adding shifts each file's numbers by its last existing number, not by its record count.
TEST_F(Convert, AddingShiftsNumbersByTheLastExistingOnes) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys("C:\\V4", "C:\\V5", "F")));
  // A second data set: two persons and a family, one new place, one new
  // check field and one known place.
  writeBytes(folder / "W4" / "FAMLFILE.DT4",
             v4Person({.name = "Carl Dane", .dates = {"1901"}, .places = {ptr(1)}, .sex = "M", .marriages = {1}}) +
                 v4Person({.name = "Dora Eck", .dates = {"1902"}, .places = {ptr(2)}, .sex = "F", .marriages = {1}}));
  writeBytes(folder / "W4" / "MARRFILE.DT4", v4Family(1, 2, "1925", 0, {}));
  writeBytes(folder / "W4" / "LOCATEFL.DT4", v4Place("Concord", "NEW") + v4Place("SALEM", "CEN"));
  // A chooses to add, c continues after the counts and F moves check fields into sources.
  ASSERT_EQ(0, run("{Enter}C:\\W4{Enter}C:\\V5{Enter}{Enter}A{Enter}c{Enter}F{Enter}{Enter}"));
  EXPECT_TRUE(showed("RW version 5.0 files already exist in directory:  C:\\V5\\"));
  // The shown count is the last number in use: 5 although only four persons exist, because 3 was a
  // placeholder.
  EXPECT_TRUE(showed(" 5 Names"));
  EXPECT_TRUE(showed(" 2 Marriages"));
  EXPECT_TRUE(showed(" 3 Locations"));
  EXPECT_TRUE(showed(" 3 Sources"));

  EXPECT_EQ(common::fitText("Carl Dane", 40), person(6).get(PersonRecord::name));
  EXPECT_EQ(common::fitText("Dora Eck", 40), person(7).get(PersonRecord::name));
  EXPECT_EQ(3u, person(6).get(PersonRecord::marriage(1)));
  const MarriageRecord m = marriage(3);
  EXPECT_EQ(6u, m.get(MarriageRecord::husband));
  EXPECT_EQ(7u, m.get(MarriageRecord::wife));
  // Locations ended at 3, so the new "Concord" becomes 4, while "SALEM" matches the existing
  // "Salem" (2) regardless of case; sources go the same way, "NEW" becoming 4 and "CEN" reusing 2.
  EXPECT_EQ(4u, person(6).get(PersonRecord::eventLocation(1))) << "new places continue after the last";
  EXPECT_EQ(2u, person(7).get(PersonRecord::eventLocation(1))) << "known places are shared";
  EXPECT_EQ(4u, person(6).get(PersonRecord::source(1))) << "new sources continue after the last";
  EXPECT_EQ(2u, person(7).get(PersonRecord::source(1))) << "known sources are shared";
  EXPECT_EQ(6u, records(DataFile::Person).size());
  EXPECT_EQ(common::fitText("John Henry Smith", 40), person(1).get(PersonRecord::name));
}

// V6 is converted straight into an empty folder as the reference; V5 is first filled with another
// set, then erased and converted again, and every file must match.
TEST_F(Convert, EraseAndConvertEqualsConvertingIntoAnEmptyFolder) {
  copyFixture();
  fs::create_directories(folder / "V6");
  ASSERT_EQ(0, run(newFilesKeys("C:\\V4", "C:\\V6")));
  // Something else first in V5, then erased and converted again.
  writeBytes(folder / "W4" / "FAMLFILE.DT4", v4Person({.name = "Other Person", .dates = {"1700"}}) +
                                                 v4Person({.name = "Yet Another", .dates = {"1701"}}));
  ASSERT_EQ(0, run(newFilesKeys("C:\\W4", "C:\\V5")));
  // E chooses to erase and y confirms it.
  ASSERT_EQ(0, run("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}E{Enter}y{Enter}{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(showed("ARE YOU SURE YOU WANT TO ERASE THE EXISTING RW 5.0 DATA FILES THAT ARE"));
  for (DataFile f : {DataFile::Person, DataFile::Marriage, DataFile::Location, DataFile::Source, DataFile::Mail})
    EXPECT_EQ(records(f, "V6"), records(f, "V5")) << store::fileName(f);
  EXPECT_EQ(4u, records(DataFile::Person).size());
}

// Each case stops at a different question; the person and family files from the first run must
// come out unchanged.
TEST_F(Convert, StopAnswersLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::string keys;
    const char* text;
  };
  const std::vector<Case> cases{
      {"stop at the introduction", "s{Enter}", "program stopped"},
      {"stop at existing files", "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}S{Enter}", "PROGRAM STOPS"},
      {"no erase", "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}E{Enter}N{Enter}", "Not erased  - program stops"},
      {"no continue when adding", "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}A{Enter}X{Enter}", "program stops "},
      {"quit before the start", "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}A{Enter}C{Enter}{Enter}Q{Enter}",
       "program stops "},
  };
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  const auto persons = records(DataFile::Person);
  const auto families = records(DataFile::Marriage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, run(c.keys));
    EXPECT_TRUE(showed(c.text));
    EXPECT_EQ(persons, records(DataFile::Person));
    EXPECT_EQ(families, records(DataFile::Marriage));
  }
}

// An unknown answer (X) repeats the question about existing files instead of stopping, and the
// later s then stops.
TEST_F(Convert, ExistingFilesAskAgainOnAnOtherAnswer) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  ASSERT_EQ(0, run("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}X{Enter}{Enter}s{Enter}"));
  EXPECT_TRUE(showed("PROGRAM STOPS"));
}

// The record counts round half to even; only whole records are converted.
TEST_F(Convert, RecordCountsRoundHalfToEvenAndWholeRecordsAreConverted) {
  struct Case {
    size_t bytes;
    const char* shown;
    size_t converted;
    bool partNote;  // the count names a record that is not whole
  };
  const std::string one = v4Person({.name = "Eve Fox", .dates = {"1850"}});
  // Version 4 person records are 230 bytes. 575 bytes are 2.5 records, shown as 2 (even); 805
  // bytes are 3.5, shown as 4, yet only 3 whole records convert and the part is reported; 370
  // bytes are about 1.6, shown as 2 with 1 converted; 921 bytes show 4 with no note because the
  // count names no partial record.
  for (const Case& c : std::vector<Case>{{230 * 2 + 115, " 2 names", 2, false},
                                         {230 * 3 + 115, " 4 names", 3, true},
                                         {230 * 3 + 114, " 3 names", 3, false},
                                         {230 * 1 + 140, " 2 names", 1, true},
                                         {230 * 4 + 1, " 4 names", 4, false}}) {
    SCOPED_TRACE(c.bytes);
    // A fresh V5 folder each time makes every run create new files rather than ask about existing
    // ones.
    fs::remove_all(folder / "V5");
    fs::create_directories(folder / "V5");
    std::string file;
    while (file.size() < c.bytes) file += one;
    file.resize(c.bytes);
    writeBytes(folder / "V4" / "FAMLFILE.DT4", file);
    ASSERT_EQ(0, run(newFilesKeys()));
    EXPECT_TRUE(showed(c.shown));
    EXPECT_EQ(c.converted, records(DataFile::Person).size());
    EXPECT_EQ(c.partNote, showed("FAMLFILE.DT4 ends in part of a record"));
  }
}

TEST_F(Convert, EscapeMidConversionLeavesOnlyWholeRecords) {
  v4gen::write(v4gen::generate({.seed = 5, .persons = 6000}), folder / "V4");
  // After about 45 looks at the keyboard (some 2900 persons) Esc, then yes.
  ASSERT_EQ(0, run(newFilesKeys(), nullptr, 50, "{Esc}Y{Enter}"));
  EXPECT_TRUE(showed("If you quit now, the version 5 data files *.DT5 will not be usable."));
  EXPECT_TRUE(showed("Do you want to cancel the conversion?   Y or N"));
  EXPECT_FALSE(showed("Finished"));

  const auto persons = records(DataFile::Person);
  // Only loose bounds are checked because the exact stopping record depends on how often the
  // keyboard is polled.
  ASSERT_GT(persons.size(), 1000u);
  ASSERT_LT(persons.size(), 5000u);
  EXPECT_EQ(personsConverted, persons.size());
  for (const auto& [n, bytes] : persons) {
    ASSERT_EQ(PersonRecord::kLength, bytes.size());
    const PersonRecord p = as<PersonRecord>(bytes);
    EXPECT_EQ("*", p.get(PersonRecord::changedMarker)) << n;
    EXPECT_EQ("19930504   ", p.get(PersonRecord::lastChanged)) << n;
  }
  // The Esc came while persons were being converted, so the family file got no records.
  EXPECT_TRUE(records(DataFile::Marriage).empty());
  // The files were closed as plain files: a second opening sees the same.
  EXPECT_EQ(persons, records(DataFile::Person));
}

// The crash ends the process with std::_Exit, so it runs in a forked child; the parent then opens
// what was left on disk.
TEST_F(Convert, CrashMidConversionKeepsTheCommittedRecordsWhole) {
  v4gen::write(v4gen::generate({.seed = 5, .persons = 6000}), folder / "V4");
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    // Dies while the third transaction is running.
    run(newFilesKeys(), nullptr, 0, "", 80);
    // If the run returned without the crash, the child exits 1 and the status check below fails.
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(9, WEXITSTATUS(status)) << "the run ended before the crash";

  const auto persons = records(DataFile::Person);
  // Records of the transaction running at the crash are lost; the two committed ones stay whole.
  EXPECT_EQ(2 * kRecordsPerTransaction, persons.size()) << "only whole transactions survive";
  for (const auto& [n, bytes] : persons) {
    ASSERT_EQ(PersonRecord::kLength, bytes.size());
    EXPECT_EQ("*", as<PersonRecord>(bytes).get(PersonRecord::changedMarker)) << n;
  }
  // The files work on: the same set converted again by erasing them.
  ASSERT_EQ(0, run("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}E{Enter}Y{Enter}{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(showed("Finished"));
  EXPECT_GT(records(DataFile::Person).size(), 5000u);
}

// Answering n to the cancel question goes on, and every non-placeholder person and every family is
// converted.
TEST_F(Convert, EscapeAnsweredNoGoesOn) {
  const v4gen::DataSet set = v4gen::generate({.seed = 6, .persons = 800});
  v4gen::write(set, folder / "V4");
  ASSERT_EQ(0, run(newFilesKeys(), nullptr, 5, "{Esc}n{Enter}"));
  EXPECT_TRUE(showed("Do you want to cancel the conversion?   Y or N"));
  EXPECT_TRUE(showed("Finished"));
  EXPECT_EQ(set.persons - set.placeholders, records(DataFile::Person).size());
  EXPECT_EQ(set.families, records(DataFile::Marriage).size());
}

// A generated set has no damaged pointers, so nothing is repaired and only placeholders are left
// out.
TEST_F(Convert, GeneratedSetConvertsWhole) {
  const v4gen::DataSet set = v4gen::generate({.seed = 9, .persons = 3000});
  v4gen::write(set, folder / "V4");
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_EQ(set.persons - set.placeholders, records(DataFile::Person).size());
  EXPECT_EQ(set.families, records(DataFile::Marriage).size());
  EXPECT_EQ(0u, repairs);
  // Links agree on both sides: every child of a family names it as parents.
  const auto persons = records(DataFile::Person);
  for (const auto& [r, bytes] : records(DataFile::Marriage)) {
    const MarriageRecord m = as<MarriageRecord>(bytes);
    // Each of the 24 child slots that is not zero must name an existing person whose parents'
    // marriage points back at this family.
    for (size_t k = 1; k <= 24; ++k) {
      const uint32_t child = m.get(MarriageRecord::child(k));
      if (child == 0) continue;
      ASSERT_TRUE(persons.count(child)) << r;
      EXPECT_EQ(r, as<PersonRecord>(persons.at(child)).get(PersonRecord::parentsMarriage));
    }
  }
}

// ---------------------------------------------------------------- other files

TEST_F(Convert, AltKeysAreConvertedIntoTheirRecords) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  const std::string file = readBytes(folder / "V5" / "ALTKEYS.DT5");
  // ALTKEYS.DT5 is 38 lines of 81 bytes (78 text, "*", CR LF): 38 * 81 = 3078.
  ASSERT_EQ(3078u, file.size());
  EXPECT_EQ(common::fitText("Massachusetts", 78) + "*\r\n", file.substr(0, 81));
  EXPECT_EQ(common::fitText("Smith family papers", 78) + "*\r\n", file.substr(14 * 81, 81));
  EXPECT_EQ(blanks(78) + "*\r\n", file.substr(37 * 81, 81));
}

// A version 4 file of 999 bytes is treated as missing; an existing version 5 file of 3078 bytes or
// more is left alone, and a shorter one is rewritten.
TEST_F(Convert, AltKeysFromAShortOrMissingFileOrOverACompleteOne) {
  struct Case {
    const char* name;
    int v4Bytes;           // -1: no ALTKEYS.DT4
    int existingV5Bytes;   // -1: no ALTKEYS.DT5
    const char* text;      // shown, "" for none
    bool written;
  };
  for (const Case& c : std::vector<Case>{{"no version 4 file", -1, -1, "did not find ALTKEY.DT4 file", false},
                                         {"a version 4 file of 999 bytes", 999, -1, "did not find ALTKEY.DT4 file", false},
                                         {"a complete version 5 file", 1634, 3078, "Already existed ", false},
                                         {"a longer version 5 file", 1000, 4000, "Already existed ", false},
                                         {"a damaged version 5 file", 1000, 3077, "", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / "V4");
    fs::remove_all(folder / "V5");
    copyFixture();
    fs::create_directories(folder / "V5");
    fs::remove(folder / "V4" / "ALTKEYS.DT4");
    if (c.v4Bytes >= 0) writeBytes(folder / "V4" / "ALTKEYS.DT4", std::string(static_cast<size_t>(c.v4Bytes), 'k'));
    // With no version 5 file the expected content is empty, which matches the empty string read
    // back when the file is absent.
    const std::string existing(c.existingV5Bytes > 0 ? static_cast<size_t>(c.existingV5Bytes) : 0, 'x');
    if (c.existingV5Bytes >= 0) writeBytes(folder / "V5" / "ALTKEYS.DT5", existing);
    ASSERT_EQ(0, run(newFilesKeys()));
    if (*c.text) {
      EXPECT_TRUE(showed(c.text));
    }
    const std::string after = fs::exists(folder / "V5" / "ALTKEYS.DT5") ? readBytes(folder / "V5" / "ALTKEYS.DT5") : "";
    if (c.written) {
      ASSERT_EQ(3078u, after.size());
      // The first line takes 40 bytes of the version 4 file, padded with blanks to 78.
      EXPECT_EQ(std::string(40, 'k') + blanks(38) + "*\r\n", after.substr(0, 81));
      EXPECT_EQ(blanks(78) + "*\r\n", after.substr(37 * 81, 81)) << "bytes past the short file read as blanks";
    } else {
      EXPECT_EQ(existing, after);
    }
  }
}

// REPORTS.DT4 is copied with its modification time, and no REPORTS.$$$ temporary is left in V5.
TEST_F(Convert, ReportsAreCopiedWithTheirDate) {
  copyFixture();
  // A time twenty years back, so a copy stamped with the current time would not compare equal.
  const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
  fs::last_write_time(folder / "V4" / "REPORTS.DT4", stamp);
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_EQ(readBytes(folder / "V4" / "REPORTS.DT4"), readBytes(folder / "V5" / "REPORTS.DT5"));
  EXPECT_EQ(fs::last_write_time(folder / "V4" / "REPORTS.DT4"), fs::last_write_time(folder / "V5" / "REPORTS.DT5"));
  EXPECT_FALSE(fs::exists(folder / "V5" / "REPORTS.$$$"));
}

TEST_F(Convert, ShortReportsFileIsNotCopied) {
  copyFixture();
  // A 103-byte reports file counts as having no reports, and no REPORTS.DT5 is made.
  writeBytes(folder / "V4" / "REPORTS.DT4", std::string(103, 'r'));
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_TRUE(showed("No reports to convert"));
  EXPECT_FALSE(fs::exists(folder / "V5" / "REPORTS.DT5"));
}

// The options file, byte for byte.
std::string expectedOptions(const std::string& v4, const std::string& path) {
  std::string out = v4.substr(0, 12 * 66) + "Path =" + padded(path, 58) + "\r\n" + v4.substr(13 * 66);
  auto line = [](const std::string& key, const std::string& value) { return padded(key, 5) + "=" + value + "\r\n"; };
  // Each appended line is the key padded to 5, "=", a 3-character value and CR LF: 11 bytes.
  out += line("Last1", "  [") + line("Last2", "  ]") + line("Label", "  6");
  for (int n = 1; n <= 5; ++n) out += line("Labl" + std::to_string(n), "  " + std::to_string(n));
  out += line("Labl6", "  0") + line("Vbar", "124") + line("NoMes", "  #");
  for (int n = 1; n <= 7; ++n) out += line("Supr" + std::to_string(n), " 0 ");
  for (int n = 1; n <= 7; ++n) out += line("SupX" + std::to_string(n), " 0 ");
  out += line("Audit", "  0") + line("DateM", "  0") + line("Srch", "  0");
  for (int n = 131; n <= 180; ++n) out += line("Othr", "   ");
  return out;
}

TEST_F(Convert, OptionsFileIsWrittenByteForByte) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  const std::string written = readBytes(folder / "RWOPTION.DT5");
  // 78 appended lines of 11 bytes make 858, leaving 1122 bytes (17 lines of 66) that come from
  // FOPTIONS.DT4.
  ASSERT_EQ(1980u, written.size());
  EXPECT_EQ(expectedOptions(readBytes(folder / "V4" / "FOPTIONS.DT4"), "C:\\V5\\"), written);
  // Offset 1975 is the first value byte of the last "Othr" line, which starts at 1969.
  EXPECT_EQ(' ', written[1975]) << "no output destination letter";
}

// FOPTIONS.DT4 of the current folder wins when its length is right; otherwise the one in the
// version 4 folder is used, and when neither has the right length no options file is written.
TEST_F(Convert, OptionsComeFromTheCurrentFolderFirstAndOnlyAtTheirLength) {
  copyFixture();
  const std::string v4 = readBytes(folder / "V4" / "FOPTIONS.DT4");
  std::string mine = v4;
  mine[0] = 'X';
  struct Case {
    const char* name;
    std::string current;  // FOPTIONS.DT4 of the current folder; "" none
    bool inV4Folder;
    std::string expected;  // "" no options file
  };
  for (const Case& c : std::vector<Case>{{"current folder first", mine, true, expectedOptions(mine, "C:\\V5\\")},
                                         {"current folder's of the wrong length", mine + "x", true,
                                          expectedOptions(v4, "C:\\V5\\")},
                                         {"none of the right length", mine.substr(1), false, ""}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / "V5");
    fs::create_directories(folder / "V5");
    fs::remove(folder / "RWOPTION.DT5");
    if (!c.inV4Folder) fs::remove(folder / "V4" / "FOPTIONS.DT4");
    writeBytes(folder / "FOPTIONS.DT4", c.current);
    ASSERT_EQ(0, run(newFilesKeys()));
    if (c.expected.empty()) {
      EXPECT_TRUE(showed("FOPTIONS.DT4 file not found"));
      EXPECT_FALSE(fs::exists(folder / "RWOPTION.DT5"));
    } else {
      EXPECT_EQ(c.expected, readBytes(folder / "RWOPTION.DT5"));
    }
  }
}

// ---------------------------------------------------------------- bad input

TEST_F(Convert, BadDirectoriesAndEmptyFilesStopBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string keys;
    const char* text;
  };
  copyFixture();
  writeBytes(folder / "NOTES.TXT", "a file, not a folder");
  // An empty FAMLFILE.DT4 and one of 100 bytes, less than one 230-byte record, both count as
  // missing.
  writeBytes(folder / "EMPTY" / "FAMLFILE.DT4", "");
  writeBytes(folder / "SHORT" / "FAMLFILE.DT4", std::string(100, 'x'));
  for (const Case& c : std::vector<Case>{
           {"no such version 4 folder", "{Enter}C:\\NOPE{Enter}C:\\V5{Enter}",
            "C:\\NOPE\\ is not a valid drive or is not a valid subdirectory "},
           {"version 4 name is a file", "{Enter}C:\\NOTES.TXT{Enter}C:\\V5{Enter}",
            "C:\\NOTES.TXT\\ is not a valid drive or is not a valid subdirectory "},
           {"no such version 5 folder", "{Enter}C:\\V4{Enter}C:\\NOPE\\DEEP{Enter}{Enter}",
            "C:\\NOPE\\DEEP\\ is not a valid drive or is not a valid subdirectory "},
           {"version 5 name is a file", "{Enter}C:\\V4{Enter}C:\\NOTES.TXT{Enter}{Enter}",
            "C:\\NOTES.TXT\\ is not a valid drive or is not a valid subdirectory "},
           {"unmapped drive", "{Enter}Q{Enter}C:\\V5{Enter}", "Q: is not a valid drive or is not a valid subdirectory "},
           {"no FAMLFILE.DT4", "{Enter}C:\\V5{Enter}C:\\V5{Enter}", "FAMLFILE.DT4 file missing or empty  -  program stops "},
           {"empty FAMLFILE.DT4", "{Enter}C:\\EMPTY{Enter}C:\\V5{Enter}",
            "FAMLFILE.DT4 file missing or empty  -  program stops "},
           {"less than a record", "{Enter}C:\\SHORT{Enter}C:\\V5{Enter}",
            "FAMLFILE.DT4 file missing or empty  -  program stops "},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, run(c.keys));
    EXPECT_TRUE(showed(c.text));
    // Every case stops before V5 gets any file or the options file is written.
    EXPECT_TRUE(fs::is_empty(folder / "V5"));
    EXPECT_FALSE(fs::exists(folder / "RWOPTION.DT5"));
  }
}

TEST_F(Convert, OversizedVersion4FileIsRefused) {
  copyFixture();
  // resize_file pads with zero bytes, giving exactly 49284 records of 230 bytes, one more than
  // version 4 can number.
  fs::resize_file(folder / "V4" / "FAMLFILE.DT4", 230ull * 49284);
  EXPECT_EQ(0, run(newFilesKeys()));
  EXPECT_TRUE(showed("FAMLFILE.DT4 holds 49284 records; version 4 numbers no more than 49283"));
  EXPECT_TRUE(fs::is_empty(folder / "V5"));
}

TEST_F(Convert, BinaryGarbageConvertsWithRepairsAndNoCrash) {
  // A fixed seed makes the garbage the same on every run.
  std::mt19937 rng(42);
  // Sizes are whole records: 200 persons of 230 bytes, 80 families of 98, 50 notes of 91 and 50
  // places of 60.
  for (const auto& [name, length] : std::vector<std::pair<std::string, size_t>>{
           {"FAMLFILE.DT4", 230 * 200}, {"MARRFILE.DT4", 98 * 80}, {"MESSFILE.DT4", 91 * 50}, {"LOCATEFL.DT4", 60 * 50}}) {
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    writeBytes(folder / "V4" / name, bytes);
  }
  ASSERT_EQ(0, run(newFilesKeys()));
  EXPECT_TRUE(showed("Finished"));
  EXPECT_GT(repairs, 0u);
  EXPECT_EQ(200u, records(DataFile::Person).size());
  EXPECT_EQ(80u, records(DataFile::Marriage).size());
  for (const auto& [n, bytes] : records(DataFile::Person)) {
    const PersonRecord p = as<PersonRecord>(bytes);
    // Repaired marriage pointers never point past the 80 families.
    for (size_t m = 1; m <= 8; ++m) EXPECT_LE(p.get(PersonRecord::marriage(m)), 80u);
    EXPECT_LE(p.get(PersonRecord::parentsMarriage), 80u);
  }
}

TEST_F(Convert, Version5FolderThatCannotBeWrittenIsReported) {
  copyFixture();
  // The record manager's files land where nothing can be made, even by root.
  recman::RecordManagerConfig cfg;
  // The record manager's file names are mapped under /proc, where no folder can be created, so
  // opening the version 5 files fails.
  cfg.resolver = [](std::string_view name) {
    std::string n(name);
    // Only the part after the last backslash, the file name, is kept.
    return "/proc/rootwise-no-such-folder/" + n.substr(n.find_last_of('\\') + 1);
  };
  // The run ends with exit code 0, and nothing is converted and no options file is written.
  EXPECT_EQ(0, run(newFilesKeys(), &cfg));
  EXPECT_TRUE(showed("Error during CREATE.   STAT="));
  EXPECT_TRUE(showed("ERROR OPENING FILES - THE DRIVE OR PATH MAY BE WRONG. "));
  EXPECT_TRUE(showed("Trying to open  C:\\V5\\RWPERSON.DT5"));
  EXPECT_FALSE(showed("Converting name file"));
  EXPECT_FALSE(fs::exists(folder / "RWOPTION.DT5"));
}

TEST_F(Convert, FullDiskStopsWithWholeRecordsOnly) {
  v4gen::write(v4gen::generate({.seed = 3, .persons = 5000}), folder / "V4");
  recman::RecordManagerConfig cfg;
  // Files go to the real V5 folder, but maxFilePages limits how large each one may grow.
  cfg.resolver = [root = folder](std::string_view name) {
    std::string n(name);
    return (root / "V5" / n.substr(n.find_last_of('\\') + 1)).string();
  };
  cfg.maxFilePages = 1200;  // about 3000 persons
  EXPECT_EQ(0, run(newFilesKeys(), &cfg));
  EXPECT_TRUE(showed("ERROR - DISK IS FULL!"));
  EXPECT_TRUE(showed("MAKE SOME SPACE AND START RWCONV5 AGAIN."));
  EXPECT_FALSE(showed("Finished"));
  const auto persons = records(DataFile::Person);
  // Whatever was written before the disk was full is there, and each record is whole.
  EXPECT_GT(persons.size(), 0u);
  EXPECT_LT(persons.size(), 5000u);
  for (const auto& [n, bytes] : persons) {
    ASSERT_EQ(PersonRecord::kLength, bytes.size());
    EXPECT_EQ("*", as<PersonRecord>(bytes).get(PersonRecord::changedMarker));
  }
}

TEST_F(Convert, MissingLanguageFileEndsAtOnce) {
  fs::remove(folder / "LANGUAGE.RW5");
  // Without the language file the run ends after one key.
  EXPECT_EQ(0, run("{Enter}"));
  EXPECT_TRUE(showed("Can not find LANGUAGE.RW5 file"));
}

}  // namespace
}  // namespace rw::convert::testing

namespace rw::convert::testing {
namespace {

using store::DataFile;
using store::LocationRecord;
using store::PersonRecord;

using DamagedVersion5 = ConvertFixture;

// Puts one record straight into a closed version 5 file.
void insertInto(const fs::path& file, const uint8_t* record, uint16_t length) {
  recman::RecordManager rm;
  recman::PositionBlock pos;
  // The file name is passed with a trailing blank, as records() in the fixture also does.
  std::string name = file.string() + " ";
  std::vector<uint8_t> buffer(record, record + length);
  uint16_t len = length;
  ASSERT_EQ(rm.call(recman::Op::Open, pos, buffer.data(), len, name.data(), static_cast<uint16_t>(name.size()), 0),
            recman::Status::Success);
  std::string key(64, ' ');
  len = length;
  // The insert places the record as given, with whatever record number it carries.
  ASSERT_EQ(rm.call(recman::Op::Insert, pos, buffer.data(), len, key.data(), 64, 0), recman::Status::Success);
  rm.call(recman::Op::Close, pos, buffer.data(), len, key.data(), 64, 0);
}

TEST_F(DamagedVersion5, APartialSetLeftByAStoppedRunIsOfferedForErasing) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  const auto persons = records(DataFile::Person);
  // As a run killed while it created the files leaves them: two of them
  // missing and a temporary of the dead process beside them.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const fs::path temporary = folder / "V5" / ("RWLOCATE.DT5.rwnew" + std::to_string(dead));
  writeBytes(temporary, "half made");
  fs::remove(folder / "V5" / "RWLOCATE.DT5");
  fs::remove(folder / "V5" / "RWSOURCE.DT5");

  const std::string toTheChoice = "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}";
  // With only part of a set, A is no valid answer and the run stops without touching the files.
  EXPECT_EQ(0, run(toTheChoice + "A{Enter}S{Enter}"));
  EXPECT_TRUE(showed("Only part of a set of RW version 5.0 files is in directory:  C:\\V5\\"));
  EXPECT_TRUE(showed("Missing: RWLOCATE.DT5 RWSOURCE.DT5"));
  EXPECT_TRUE(showed("PROGRAM STOPS")) << "A is no answer here";
  EXPECT_FALSE(showed("ERROR OPENING FILES"));
  EXPECT_EQ(persons, records(DataFile::Person));

  // Erasing and converting again makes the full set, removes the temporary and gives the same
  // person records as before.
  EXPECT_EQ(0, run(toTheChoice + "E{Enter}Y{Enter}{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(showed("Finished"));
  EXPECT_EQ(persons, records(DataFile::Person));
  EXPECT_FALSE(records(DataFile::Location).empty());
  EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(DamagedVersion5, AFileOfAnotherKindStopsTheRunBeforeAnythingIsWritten) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  // A copy of the location file under the person file's name; its 47-byte records show it is
  // another kind of file.
  fs::copy_file(folder / "V5" / "RWLOCATE.DT5", folder / "V5" / "RWPERSON.DT5", fs::copy_options::overwrite_existing);
  const std::string before = readBytes(folder / "V5" / "RWPERSON.DT5");
  EXPECT_EQ(0, run("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}A{Enter}c{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(showed("C:\\V5\\RWPERSON.DT5 is not a person file: its records are 47 bytes long"));
  EXPECT_FALSE(showed("Converting name file"));
  EXPECT_EQ(before, readBytes(folder / "V5" / "RWPERSON.DT5"));
}

TEST_F(DamagedVersion5, AddingPastTheLargestNumberIsRefusedBeforeAnythingIsWritten) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  PersonRecord last;
  // With the largest number being 4294967295, a last number of 4294967293 plus the fixture's five
  // version 4 numbers would pass it, so adding is refused.
  last.set(PersonRecord::number, store::kLargestRecordNumber - 2);
  last.set(PersonRecord::name, "Near The End");
  insertInto(folder / "V5" / "RWPERSON.DT5", last.data(), PersonRecord::kLength);
  const auto persons = records(DataFile::Person);

  EXPECT_EQ(0, run("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}A{Enter}"));
  EXPECT_TRUE(showed(" 4294967293 Names")) << "read as unsigned";
  EXPECT_TRUE(showed("the version 4 records cannot be added to them  -  program stops"));
  EXPECT_EQ(persons, records(DataFile::Person));
}

TEST_F(DamagedVersion5, WritesThatFailAreCountedOnTheFinalScreen) {
  copyFixture();
  ASSERT_EQ(0, run(newFilesKeys()));
  // The location file has given out its last number: every new place fails.
  LocationRecord full;
  // The location file's last number is now the largest, so no new place can be numbered.
  full.set(LocationRecord::number, store::kLargestRecordNumber);
  full.set(LocationRecord::name, "Zzyzx");
  insertInto(folder / "V5" / "RWLOCATE.DT5", full.data(), LocationRecord::kLength);
  writeBytes(folder / "W4" / "FAMLFILE.DT4",
             v4Person({.name = "Carl Dane", .dates = {"1901"}, .places = {ptr(1)}, .sex = "M"}) +
                 v4Person({.name = "Dora Eck", .dates = {"1902"}, .places = {ptr(2)}, .sex = "F"}));
  writeBytes(folder / "W4" / "LOCATEFL.DT4", v4Place("Concord", "") + v4Place("Lowell", ""));

  // Exit code 1: both new places fail, the two failures are counted, and the persons are still
  // written, pointing at no place.
  EXPECT_EQ(1, run("{Enter}C:\\W4{Enter}C:\\V5{Enter}{Enter}A{Enter}c{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(showed("No record number left in RWLOCATE.DT5 (4294967295 is in use)."));
  EXPECT_TRUE(showed("Records that could not be written (see the STAT= lines above): 2"));
  EXPECT_TRUE(showed("Finished with errors  -  the new files are not complete."));
  EXPECT_EQ(0u, person(6).get(PersonRecord::eventLocation(1)));
}

}  // namespace
}  // namespace rw::convert::testing
