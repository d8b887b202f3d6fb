#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "common/text.h"
#include "../../bench/gedgen/gedcom_generator.h"
#include "gedcom_rig.h"
#include "machine/cp437.h"

namespace rw::gedcom::testing {
namespace {

std::string trimmed(const std::string& t) { return common::trimRight(t); }

TransferResult importText(GedcomRig& rig, std::string_view text, const std::string& name = "IN.GED") {
  rig.writeHost(name, text);
  return importGedcom(*rig.s, "C:\\" + name);
}

// Everything that does not fit goes into the log, one line each, and the
// rest arrives; links are written on both sides even when the file gives
// only one.
TEST(GedcomImport, TakesWhatFitsAndLogsTheRest) {
  GedcomRig rig;
  const std::string longName = "Maximilian Alexander Friedrich Wilhelm /von Habsburg-Lothringen/";
  const std::string text =
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @P1@ INDI\n"
      "1 NAME Jean /de la Cruz/\n"
      "1 SEX M\n"
      "1 BIRT\n2 DATE 2 FEB 1860\n2 PLAC Paris\n2 SOUR @SRC@\n3 PAGE folio 7\n"
      "1 BIRT\n2 DATE 1861\n"
      "1 EMIG\n2 DATE 1880\n"
      "1 DEAT\n2 DATE BET 1 JAN 1900 AND 31 DEC 1910\n"
      "1 FAMS @F1@\n1 FAMS @F99@\n"
      "1 NOTE one\n2 CONT two\n2 CONT three\n2 CONT four\n2 CONT five\n2 CONT six\n2 CONT seven\n2 CONT eight\n"
      "0 @P2@ INDI\n"
      "1 NAME " + longName + "\n"
      "1 SEX F\n"
      "1 BIRT\n2 PLAC \xC5\x81\xC3\xB3\x64\xC5\xBA\n"  // Łódź: ó has a cp437 form, Ł and ź do not
      "0 @P3@ INDI\n"
      "1 NAME Ann /Cruz/\n"
      "1 FAMC @F1@\n2 PEDI adopted\n"
      "0 @P4@ INDI\n"
      "1 NAME Paul /Cruz/\n"
      "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@\n1 CHIL @P4@\n1 CHIL @P1@\n1 CHIL @P9@\n"
      "1 MARR\n2 PLAC paris\n"
      "0 @SRC@ SOUR\n1 TITL Civil records of Paris\n1 REPO @R1@\n"
      "0 @R1@ REPO\n1 NAME Archives\n"
      "0 @N1@ NOTE Nobody cites\n1 CONT this note\n"
      "0 TRLR\n";
  const TransferResult r = importText(rig, text);
  ASSERT_EQ(r.outcome, Outcome::kDone) << r.detail;
  EXPECT_EQ(r.persons, 4u);
  EXPECT_EQ(r.families, 1u);
  EXPECT_EQ(r.logPath, "C:\\IN.LOG");

  const PersonRecord jean = rig.person(1);
  EXPECT_EQ(trimmed(jean.get(PersonRecord::name)), "Jean [de la Cruz]");
  EXPECT_EQ(jean.get(PersonRecord::eventDate(1)), "02-FEB-1860    ");
  EXPECT_EQ(jean.get(PersonRecord::sourceDetail(1)), common::fitText("folio 7", 20));
  EXPECT_NE(jean.get(PersonRecord::source(1)), 0u);
  EXPECT_EQ(trimmed(jean.get(PersonRecord::eventDate(3))), "");
  EXPECT_EQ(trimmed(jean.get(PersonRecord::noteLine(7))), "seven");
  EXPECT_EQ(rig.marriagesOf(1), std::vector<uint32_t>{1});
  // Places are shared whatever their case: the marriage's "paris" is the birth's "Paris".
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::eventLocation(1)), jean.get(PersonRecord::eventLocation(1)));

  const PersonRecord maria = rig.person(2);
  // Too long: given names go before the surname does.
  EXPECT_EQ(trimmed(maria.get(PersonRecord::name)), "Maximilian [von Habsburg-Lothringen]");
  EXPECT_EQ(maria.get(PersonRecord::sex), "F");
  EXPECT_TRUE(store::getLocationByNumber(rig.store(), maria.get(PersonRecord::eventLocation(1))) == 0);
  EXPECT_EQ(trimmed(rig.store().location.get(store::LocationRecord::name)), "?\xA2" "d?");

  // Ann is a child by her FAMC, Paul only by the family's CHIL: both ways
  // give the link on both sides; Jean, the husband, is not his own child.
  EXPECT_EQ(rig.children(1), (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(rig.person(3).get(PersonRecord::parentsMarriage), 1u);
  EXPECT_EQ(rig.person(3).get(PersonRecord::relationship1), "1");
  EXPECT_EQ(rig.person(4).get(PersonRecord::parentsMarriage), 1u);
  EXPECT_EQ(rig.person(4).get(PersonRecord::relationship1), " ");
  EXPECT_EQ(jean.get(PersonRecord::parentsMarriage), 0u);
  // No SEX line: unknown, which the screens show without a complaint.
  EXPECT_EQ(rig.person(3).get(PersonRecord::sex), "?");

  const std::vector<std::string> log = rig.logLines("IN.LOG");
  EXPECT_EQ(r.notTaken, log.size());
  const std::vector<std::string> want = {
      "@R1@ line 52: REPO record not taken",
      "@F1@ line 46: CHIL @P9@ points to no person",
      "@P1@ line 20: FAMS @F99@ points to no family",
      "@F1@ line 40: @P1@ is a partner and a child of this family: not taken as the child",
      "@SRC@ line 51: REPO @R1@ not taken",
      "@P1@ line 13: a second BIRT not taken: DATE 1861",
      "@P1@ line 15: EMIG not taken",
      "@P1@ line 18: DEAT.DATE \"BET 1 JAN 1900 AND 31 DEC 1910\" does not fit 15 characters: not taken",
      "@P1@ line 21: NOTE: 5 characters after the seventh note line not taken: eight",
      "@P2@ line 30: name longer than 40 characters, cut: \"" + longName + "\"",
      "@P2@ line 33: PLAC: a character with no code page 437 form became \"?\"",
      "@N1@ line 54: NOTE record not taken: Nobody cites / this note",
  };
  EXPECT_EQ(log.size(), want.size());
  for (const std::string& w : want)
    EXPECT_NE(std::find(log.begin(), log.end(), w), log.end()) << w << "\n--- log:\n" << rig.readHost("IN.LOG");
}

// Export, import into an empty data set, export again: the same bytes.
TEST(GedcomImport, RoundTripGivesTheSameFile) {
  std::string first;
  {
    GedcomRig rig;
    smallFamily(rig);
    ASSERT_EQ(exportGedcom(*rig.s, "C:\\ONE.GED").outcome, Outcome::kDone);
    first = rig.readHost("ONE.GED");
  }
  GedcomRig rig;
  rig.writeHost("ONE.GED", first);
  const TransferResult in = importGedcom(*rig.s, "C:\\ONE.GED");
  ASSERT_EQ(in.outcome, Outcome::kDone) << in.detail;
  EXPECT_EQ(in.notTaken, 0u) << rig.readHost("ONE.LOG");
  ASSERT_EQ(exportGedcom(*rig.s, "C:\\TWO.GED").outcome, Outcome::kDone);
  EXPECT_EQ(rig.readHost("TWO.GED"), first);
}

// The same on a generated tree of a thousand persons (names with suffixes
// and marked surnames, shared places, notes): the first export of what was
// imported comes back byte for byte.
TEST(GedcomImport, RoundTripOfAGeneratedTree) {
  const gedgen::File generated = gedgen::generate({.seed = 3, .persons = 1000});
  std::string first;
  {
    GedcomRig rig;
    const TransferResult in = importText(rig, generated.text);
    ASSERT_EQ(in.outcome, Outcome::kDone) << in.detail;
    EXPECT_EQ(in.persons, generated.persons);
    EXPECT_EQ(in.notTaken, 0u) << rig.readHost("IN.LOG");
    ASSERT_EQ(exportGedcom(*rig.s, "C:\\ONE.GED").outcome, Outcome::kDone);
    first = rig.readHost("ONE.GED");
  }
  GedcomRig rig;
  ASSERT_EQ(importText(rig, first, "ONE.GED").outcome, Outcome::kDone);
  ASSERT_EQ(exportGedcom(*rig.s, "C:\\TWO.GED").outcome, Outcome::kDone);
  EXPECT_EQ(rig.readHost("TWO.GED"), first);
}

// A data set that already holds records gets the file's records after its
// own, and the file's links point at the new numbers.
TEST(GedcomImport, AddsAfterTheLastNumbers) {
  GedcomRig rig;
  smallFamily(rig);
  ASSERT_EQ(exportGedcom(*rig.s, "C:\\ONE.GED").outcome, Outcome::kDone);
  ASSERT_EQ(importGedcom(*rig.s, "C:\\ONE.GED").outcome, Outcome::kDone);
  EXPECT_EQ(rig.personCount(), 8u);
  EXPECT_EQ(trimmed(rig.person(5).get(PersonRecord::name)), "John Henry Smith");
  EXPECT_EQ(rig.marriagesOf(5), std::vector<uint32_t>{2});
  EXPECT_EQ(rig.children(2), (std::vector<uint32_t>{7, 8}));
  // The source is shared by its text, not made twice.
  EXPECT_EQ(rig.person(5).get(PersonRecord::source(1)), 1u);
}

// The four torture files: every person and family arrives, the ANSEL names
// and the notes, and the five generations below the matriarch.
TEST(GedcomImport, TortureFilesArriveWhole) {
  for (const char* file : {"TGC55C.ged", "TGC55CLF.ged", "TGC551.ged", "TGC551LF.ged"}) {
    SCOPED_TRACE(file);
    GedcomRig rig;
    std::ifstream in(std::string(RW_FIXTURES) + "/gedcom/" + file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    size_t indis = 0, fams = 0;
    const std::regex indi("^0 @[^@]+@ INDI *$"), fam("^0 @[^@]+@ FAM *$");
    std::string line;
    for (char c : bytes + "\n") {
      if (c != '\r' && c != '\n') { line += c; continue; }
      indis += std::regex_match(line, indi);
      fams += std::regex_match(line, fam);
      line.clear();
    }
    ASSERT_GT(indis, 10u);
    const TransferResult r = importText(rig, bytes, "TORTURE.GED");
    ASSERT_EQ(r.outcome, Outcome::kDone) << r.detail;
    EXPECT_EQ(r.persons, indis);
    EXPECT_EQ(r.families, fams);
    EXPECT_EQ(rig.personCount(), indis);

    std::map<std::string, uint32_t> byName;
    for (uint32_t n = 1; n <= indis; ++n) byName[trimmed(rig.person(n).get(PersonRecord::name))] = n;
    for (const char* name : {"Charlie Accented ANSEL", "Lucy Special ANSEL", "Joseph Tag Torture", "Torture GEDCOM Matriarch"})
      EXPECT_TRUE(byName.count(name)) << name;
    EXPECT_EQ(trimmed(rig.person(byName["Charlie Accented ANSEL"]).get(PersonRecord::noteLine(1))),
              "Comments on \"Charlie Accented ANSEL\" INDIVIDUAL Record.");
    EXPECT_FALSE(trimmed(rig.person(byName["Joseph Tag Torture"]).get(PersonRecord::noteLine(1))).empty());
    // The accented letters of the notes that do not fit are in the log, not lost.
    const std::string log = rig.readHost("TORTURE.LOG");
    EXPECT_NE(log.find("@I14@"), std::string::npos);

    std::function<int(uint32_t, int)> depth = [&](uint32_t person, int level) {
      if (level > 10) return level;
      int deepest = level;
      for (uint32_t m : rig.marriagesOf(person))
        for (uint32_t child : rig.children(m)) deepest = std::max(deepest, depth(child, level + 1));
      return deepest;
    };
    EXPECT_GE(depth(byName["Torture GEDCOM Matriarch"], 1), 5);
  }
}

// An import that cannot be finished leaves the data files as they were:
// numbers that run out, and a record the person file refuses half-way.
TEST(GedcomImport, AFailedImportChangesNothing) {
  const std::string text =
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @A@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Dover\n1 SOUR A new source\n1 RESI\n2 ADDR 1 Main St\n"
      "0 @B@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F@\n"
      "0 @C@ INDI\n1 NAME Cy /Lee/\n1 FAMS @F@\n"
      "0 @F@ FAM\n1 HUSB @B@\n1 WIFE @C@\n1 CHIL @A@\n";
  {
    GedcomRig rig;
    rig.addPerson([](PersonRecord& p) { p.set(PersonRecord::name, "Old Person"); });
    rig.store().nextNumber[store::index(store::DataFile::Person)] = store::kLargestRecordNumber - 1;
    const auto before = rig.store().nextNumber;
    const TransferResult r = importText(rig, text);
    EXPECT_EQ(r.outcome, Outcome::kFull);
    EXPECT_EQ(rig.personCount(), 1u);
    EXPECT_EQ(rig.store().nextNumber, before);
    const auto log = rig.logLines("IN.LOG");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "import not done: No person number is left for 3 persons.");
  }
  {
    GedcomRig rig;
    // Person 2 exists, yet the counter says 1: the second insert is refused.
    rig.store().nextNumber[store::index(store::DataFile::Person)] = 2;
    rig.addPerson([](PersonRecord& p) { p.set(PersonRecord::name, "In The Way"); });
    rig.store().nextNumber[store::index(store::DataFile::Person)] = 1;
    const auto before = rig.store().nextNumber;
    const TransferResult r = importText(rig, text);
    EXPECT_EQ(r.outcome, Outcome::kFailed);
    EXPECT_NE(r.detail.find("refused record 2"), std::string::npos) << r.detail;
    EXPECT_EQ(rig.personCount(), 1u);
    EXPECT_EQ(store::getPersonByNumber(rig.store(), 1), store::status::kKeyNotFound);
    EXPECT_EQ(store::getLast(rig.store(), store::DataFile::Location), store::status::kEndOfFile);
    EXPECT_EQ(store::getLast(rig.store(), store::DataFile::Source), store::status::kEndOfFile);
    EXPECT_EQ(store::getLast(rig.store(), store::DataFile::Mail), store::status::kEndOfFile);
    EXPECT_EQ(store::getLast(rig.store(), store::DataFile::Marriage), store::status::kEndOfFile);
    EXPECT_EQ(rig.store().nextNumber, before);
  }
}

// Bad input: no GEDCOM at all; a note of 10 MB, a pointer to nowhere and a
// person who is his own parent give log lines and a whole import.
TEST(GedcomImport, BadInputGivesLogLinesNotACrash) {
  GedcomRig rig;
  EXPECT_EQ(importText(rig, "This is a letter, not a family file.\n").outcome, Outcome::kNotGedcom);
  EXPECT_EQ(importGedcom(*rig.s, "C:\\MISSING.GED").outcome, Outcome::kCannotRead);
  EXPECT_EQ(rig.personCount(), 0u);

  std::string huge = "0 HEAD\n1 CHAR UTF-8\n0 @X@ INDI\n1 NAME Ed /Self/\n1 FAMC @G@\n1 FAMS @G@\n1 FAMS @NOWHERE@\n1 NOTE ";
  huge.append(10 * 1024 * 1024, 'n');
  huge += "\n0 @G@ FAM\n1 HUSB @X@\n1 CHIL @X@\n0 TRLR\n";
  const TransferResult r = importText(rig, huge);
  ASSERT_EQ(r.outcome, Outcome::kDone) << r.detail;
  const PersonRecord ed = rig.person(1);
  EXPECT_EQ(ed.get(PersonRecord::noteLine(1)), std::string(78, 'n'));
  EXPECT_EQ(ed.get(PersonRecord::noteLine(7)), std::string(78, 'n'));
  EXPECT_EQ(ed.get(PersonRecord::parentsMarriage), 0u);
  EXPECT_EQ(rig.children(1), std::vector<uint32_t>{});
  EXPECT_EQ(rig.marriage(1).get(MarriageRecord::husband), 1u);
  const std::string log = rig.readHost("IN.LOG");
  EXPECT_LT(log.size(), 2000u);
  for (const char* line : {"@X@ line 7: FAMS @NOWHERE@ points to no family",
                           "@G@ line 9: @X@ is a partner and a child of this family: not taken as the child",
                           "@X@ line 8: NOTE: 10485214 characters after the seventh note line not taken: nnn"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
}  // namespace rw::gedcom::testing
