/*
 * Tests the GEDCOM export and the date conversion it relies on, each on a fresh rig, so options
 * changed in one test never reach another. The export test fills the rig with smallFamily, exports
 * to a DOS path and compares the whole file read back through readHost byte for byte. The captions
 * test shows user captions choosing the tags of events and fields. The date tests send stored
 * dates through gedcomDate and storedDate under the dateRules that the rig's options give.
 */
#include <gtest/gtest.h>

#include "gedcom/gedcom_dates.h"
#include "gedcom_rig.h"

namespace rw::gedcom::testing {
namespace {

TEST(GedcomExport, WritesEveryFieldUnderItsTag) {
  GedcomRig rig;
  smallFamily(rig);
  const TransferResult r = exportGedcom(*rig.s, "C:\\OUT.GED");
  // ASSERT ends the test here, so the counts and the file comparison never run against a failed
  // export; detail tells why it failed.
  ASSERT_EQ(r.outcome, Outcome::kDone) << r.detail;
  // The counts match the expected text: four INDI records, one FAM and one SOUR.
  EXPECT_EQ(r.persons, 4u);
  EXPECT_EQ(r.families, 1u);
  EXPECT_EQ(r.sources, 1u);
  // Every line ends in CRLF, and the same date stands in HEAD, each CHAN and the family's _CREA;
  // fields with no standard tag go out under underscore tags such as _RWREL and _RWSTAT.
  const std::string expected =
      "0 HEAD\r\n"
      "1 SOUR ROOTWISE\r\n"
      "2 VERS 5.1\r\n"
      "2 NAME Rootwise\r\n"
      "1 DATE 7 MAY 1993\r\n"
      "1 SUBM @U1@\r\n"
      "1 GEDC\r\n"
      "2 VERS 5.5.1\r\n"
      "2 FORM LINEAGE-LINKED\r\n"
      "1 CHAR UTF-8\r\n"
      "0 @U1@ SUBM\r\n"
      "1 NAME Rootwise\r\n"
      "0 @I1@ INDI\r\n"
      "1 NAME John Henry /Smith/\r\n"
      "1 NAME called Jack\r\n"
      "2 TYPE aka\r\n"
      "1 SEX M\r\n"
      "1 BIRT\r\n"
      "2 DATE 15 MAR 1850\r\n"
      "2 PLAC Salem, Essex, Massachusetts\r\n"
      "2 SOUR @S1@\r\n"
      "3 PAGE p. 12\r\n"
      "1 BAPM\r\n"
      "2 DATE ABT 20 MAR 1850\r\n"
      "1 DEAT\r\n"
      "2 DATE 1901\r\n"
      "1 EVEN\r\n"
      "2 TYPE Other\r\n"
      "2 DATE (spring 1890)\r\n"
      "2 PLAC Boston\r\n"
      "1 REFN A-17\r\n"
      "1 OCCU Blacksmith\r\n"
      "1 SOUR @S1@\r\n"
      "2 PAGE entry 4\r\n"
      "1 NOTE $$LETTER.TXT\r\n"
      "2 CONT\r\n"
      "2 CONT   indented line\r\n"
      "1 RESI\r\n"
      "2 ADDR 12 Elm Street\r\n"
      "3 CONT Salem\r\n"
      "1 FAMS @F1@\r\n"
      "1 CHAN\r\n"
      "2 DATE 7 MAY 1993\r\n"
      "0 @I2@ INDI\r\n"
      "1 NAME Mary /Jones/ Lee\r\n"
      "1 SEX F\r\n"
      "1 BIRT\r\n"
      "2 DATE MAR 1852\r\n"
      "1 FAMS @F1@\r\n"
      "1 CHAN\r\n"
      "2 DATE 7 MAY 1993\r\n"
      "0 @I3@ INDI\r\n"
      "1 NAME Anna /Smith/\r\n"
      "1 SEX F\r\n"
      "1 FAMC @F1@\r\n"
      "2 PEDI birth\r\n"
      "1 CHAN\r\n"
      "2 DATE 7 MAY 1993\r\n"
      "0 @I4@ INDI\r\n"
      "1 NAME Peter /Smith/\r\n"
      "1 SEX U\r\n"
      "1 FAMC @F1@\r\n"
      "2 _RWREL 4\r\n"
      "1 CHAN\r\n"
      "2 DATE 7 MAY 1993\r\n"
      "0 @F1@ FAM\r\n"
      "1 HUSB @I1@\r\n"
      "1 WIFE @I2@\r\n"
      "1 CHIL @I3@\r\n"
      "1 CHIL @I4@\r\n"
      "1 MARR\r\n"
      "2 DATE 10 JUN 1870\r\n"
      "2 PLAC Boston\r\n"
      "1 DIV\r\n"
      "2 DATE BEF 1880\r\n"
      "1 _RWSTAT\r\n"
      "2 _CODE1 M\r\n"
      "2 _TEXT ok\r\n"
      "1 SOUR @S1@\r\n"
      "1 _CREA\r\n"
      "2 DATE 7 MAY 1993\r\n"
      "0 @S1@ SOUR\r\n"
      "1 TITL Parish register of St. Mary, Salem\r\n"
      "0 TRLR\r\n";
  EXPECT_EQ(rig.readHost("OUT.GED"), expected);
}

TEST(GedcomExport, CaptionsDecideTheEventTags) {
  GedcomRig rig;
  // The lines checked below show what each caption does: Christened makes event 2 a CHR, Cremated
  // makes event 4 a CREM, Emigrated makes event 5 an EMIG, Ref turns idNumber into REFN and
  // Religion turns text25 into RELI.
  rig.s->options.captions = {"Christened", "Cremated", "Emigrated", "Ref", "Religion", "Separated"};
  rig.addPerson([](PersonRecord& p) {
    p.set(PersonRecord::name, "Eva Hall");
    for (int e = 1; e <= 5; ++e) p.set(PersonRecord::eventDate(e), "1900");
    // The leading spaces of the stored field are gone from the REFN line.
    p.set(PersonRecord::idNumber, "         X-1");
    p.set(PersonRecord::text25, "Quaker");
  });
  // Separated has no GEDCOM tag, so marriage event 2 goes out as EVEN with TYPE Separated.
  rig.addMarriage([](MarriageRecord& m) { m.set(MarriageRecord::eventDate(2), "1920"); });
  ASSERT_EQ(exportGedcom(*rig.s, "C:\\OUT.GED").outcome, Outcome::kDone);
  const std::string text = rig.readHost("OUT.GED");
  // Each fragment must appear whole, so the tags must also come in this order.
  for (const char* line : {"1 BIRT\r\n2 DATE 1900\r\n1 CHR\r\n", "1 DEAT\r\n2 DATE 1900\r\n1 CREM\r\n",
                           "1 EMIG\r\n2 DATE 1900\r\n1 REFN X-1\r\n1 RELI Quaker\r\n",
                           "1 EVEN\r\n2 TYPE Separated\r\n2 DATE 1920\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Stored dates -> GEDCOM dates -> stored dates, in the default format.
TEST(GedcomDates, EveryStoredFormBecomesAGedcomDateAndComesBack) {
  GedcomRig rig;
  const entry::DateRules rules = entry::dateRules(*rig.s);
  struct Case {
    const char* stored;
    const char* gedcom;
    const char* back;  // the stored form the GEDCOM date gives again
  } cases[] = {
      {"15-MAR-1850", "15 MAR 1850", "15-MAR-1850"},
      {"abt 15-MAR-1850", "ABT 15 MAR 1850", "ABT 15-MAR-1850"},
      {"EST 1850", "EST 1850", "EST 1850"},
      {"1850", "1850", "1850"},
      {"Mar 1850", "MAR 1850", "MAR 1850"},
      {"03 Mar 1850", "3 MAR 1850", "03-MAR-1850"},
      {"15-___-1850", "(15-___-1850)", "15-___-1850"},
      {"spring (late)", "(spring (late])", "spring (late]"},
      {"CAL 1850", "CAL 1850", "CAL 1850"},
      {"", "", ""},
  };
  // The trip back need not give the stored text: "spring (late)" comes back as "spring (late]",
  // and "03 Mar 1850" as "03-MAR-1850".
  for (const Case& c : cases) {
    EXPECT_EQ(gedcomDate(rules, c.stored), c.gedcom) << c.stored;
    const auto back = storedDate(rules, c.gedcom);
    ASSERT_TRUE(back.has_value()) << c.gedcom;
    // fitText pads to the 15-character date field, so "1850" is compared with itself followed by
    // 11 spaces.
    EXPECT_EQ(*back, common::fitText(c.back, 15)) << c.gedcom;
  }
  // GEDCOM dates that do not fit the field are refused, not cut.
  EXPECT_FALSE(storedDate(rules, "BET 1 JAN 1850 AND 2 FEB 1860").has_value());
  // The calendar escape is dropped and the day gets its leading zero.
  EXPECT_EQ(*storedDate(rules, "@#DGREGORIAN@ 2 FEB 1860"), "02-FEB-1860    ");
}

TEST(GedcomDates, DigitFormatsReadWhereTheFormatPutsTheParts) {
  GedcomRig rig;
  // Each format number puts the day, month and year in its own place, so format 11 stores this
  // date as 1850-03-15 and format 6 as MAR 15 1850.
  for (auto [format, stored] : {std::pair{3, "03/15/1850"}, {9, "15-03-1850"}, {11, "1850-03-15"}, {6, "MAR 15 1850"}}) {
    rig.s->options.dateFormat = format;
    const entry::DateRules rules = entry::dateRules(*rig.s);
    EXPECT_EQ(gedcomDate(rules, stored), "15 MAR 1850") << format;
    EXPECT_EQ(common::trimRight(*storedDate(rules, "15 MAR 1850")), stored) << format;
  }
  rig.s->options.dateFormat = 0;  // no conversion: the GEDCOM text is kept
  EXPECT_EQ(common::trimRight(*storedDate(entry::dateRules(*rig.s), "15 MAR 1850")), "15 MAR 1850");
}

}  // namespace
}  // namespace rw::gedcom::testing
