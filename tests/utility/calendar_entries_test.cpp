// The calendar entries RWUTIL5 makes: which stored dates give a day of the
// year, and the exact bytes of BIRTH2.DTA made from a small data set.
#include "utility/calendar_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "utility_rig.h"

namespace rw::utility {
namespace {

using testing::addMarriage;
using testing::addPerson;
using testing::EntryRig;

// Month names are packed into one string, three characters per month; the qualifiers are what make
// a date such as "ABT 15-MAR-1850" give no entry.
entry::DateRules rulesFor(int format) {
  entry::DateRules r;
  r.format = format;
  r.monthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
  r.qualifiers = {"ABT", "BEF", "AFT", "EST"};
  return r;
}

TEST(CalendarDay, ReadsEveryFormOfTheDateEntryAndTypedDatesWithDayAndMonth) {
  struct Case {
    int format;  // the Date option now
    const char* stored;
    // Format 0 in the table stands for dates kept as typed; other numbers are Date option values.
    int month, day;  // 0, 0: no entry
  };
  const Case cases[] = {
      // What the date entry writes, whatever the format is now.
      {1, "15-MAR-1850", 3, 15},
      {1, " 5-Mar-1850", 3, 5},
      {1, "15 MAR 1850", 3, 15},
      {1, "03/15/1850", 3, 15},
      {1, "MAR-15-1850", 3, 15},
      {1, "Mar  5 1850", 3, 5},
      {1, "1850.03.15", 3, 15},
      {1, "1850-03-15", 3, 15},
      {1, "03/15/18??", 3, 15},
      // Dashes with two small numbers: the order of the format now.
      {4, "03-04-1850", 3, 4},
      {1, "03-04-1850", 3, 4},
      {9, "03-04-1850", 4, 3},
      {4, "25-12-1850", 12, 25},
      // Kept as typed.
      {0, "15 March 1850", 3, 15},
      {0, "March 15th, 1850", 3, 15},
      {0, "25.12.1850", 12, 25},
      {0, "3/4/1850", 3, 4},
      {8, "3/4/1850", 4, 3},
      {0, "1850 3 15", 3, 15},
      {0, "15 Mar", 3, 15},
      // No entry.
      {1, "", 0, 0},
      {1, "1850", 0, 0},
      {1, "MAR 1850", 0, 0},
      {1, "ABT 15-MAR-1850", 0, 0},
      {0, "abt 15 Mar 1850", 0, 0},
      {1, "15-___-1850", 0, 0},
      {3, "\?\?/15/1850", 0, 0},
      {1, "31-FEB-1850", 0, 0},
      {0, "30/02/1850", 0, 0},
      {0, "13/14/1850", 0, 0},
      {0, "Christmas 1850", 0, 0},
      {0, "15031850", 0, 0},
      {0, "15 Mar Apr 1850", 0, 0},
      {0, "\xff\x01 12 3", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<MonthDay> got = calendarDay(rulesFor(c.format), c.stored);
    if (c.month == 0) {
      // gtest evaluates the streamed message only when the check fails, so got is dereferenced
      // only when it holds a value.
      EXPECT_FALSE(got) << "format " << c.format << " \"" << c.stored << "\" gave " << got->month << "/" << got->day;
    } else {
      // ASSERT stops the test at the first unreadable date, so the comparison below never
      // dereferences an empty optional.
      ASSERT_TRUE(got) << "format " << c.format << " \"" << c.stored << "\"";
      EXPECT_EQ(*got, (MonthDay{c.month, c.day})) << "format " << c.format << " \"" << c.stored << "\"";
    }
  }
  // Month names of another language, with a code page 437 letter.
  entry::DateRules french = rulesFor(8);
  // The literal is split after "D\x82" because the next character, c, is a hex digit: without the
  // split it would become part of the escape and shift every month after it.
  french.monthNames = "JanF\x82vMarAvrMaiJunJulAo\x96SepOctNovD\x82" "c";
  EXPECT_EQ(calendarDay(french, "15 F\x82v 1850"), (MonthDay{2, 15}));
  // A lower-case initial and a full month name still give February, so only the first three
  // letters are compared and ASCII case is ignored.
  EXPECT_EQ(calendarDay(french, "15 f\x82vrier 1850"), (MonthDay{2, 15}));
  // A day and month without a year still give an entry: 1 August.
  EXPECT_EQ(calendarDay(french, "1 ao\x96t"), (MonthDay{8, 1}));
}

// Every day of the year typed as digits and with slashes in every format,
// with either Month option, read back under every format the options may
// have now.  Day and month in the dashed forms of formats 4 (month first)
// and 9 (day first) look alike while the day is 12 or less: those are read
// in the order the format now follows.
TEST(CalendarDay, EveryDayTheDateEntryStoresReadsBack) {
  // February has 29 days here so leap days are covered too; index 0 is unused.
  static const int kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Pads to two digits, so two(5) gives "05".
  auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  for (int monthOption : {0, 1})
    for (int stored = 1; stored <= 11; ++stored) {
      common::Options o;
      o.dateFormat = stored;
      o.month = monthOption;
      common::MessageTable msg(1000);
      const entry::DateRules rules = entry::dateRules(o, "JanFebMarAprMayJunJulAugSepOctNovDec", msg);
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= kDays[m]; ++d) {
          // Formats 7 to 9 put the day first and 10 and 11 the year first, the rest the month
          // first; for example m=3, d=15 in format 8 gives "15031850".
          const bool dayFirst = stored >= 7 && stored <= 9, yearFirst = stored >= 10;
          const std::string digits = yearFirst ? "1850" + two(m) + two(d) : dayFirst ? two(d) + two(m) + "1850"
                                                                                     : two(m) + two(d) + "1850";
          std::vector<std::string> typed{digits};
          // Year-first formats get no slashed form; day-first formats get, for example,
          // "15/3/1850".
          if (!yearFirst)
            typed.push_back(std::to_string(dayFirst ? d : m) + "/" + std::to_string(dayFirst ? m : d) + "/1850");
          for (const std::string& t : typed) {
            // The text read back is what convertDate stores, not what was typed.
            const std::string text = entry::convertDate(rules, t).text;
            for (int now = 0; now <= 11; ++now) {
              const bool nowDayFirst = now >= 7 && now <= 9;
              // Skips the readings that are ambiguous by design. For example, 3 April stored in
              // format 9 as "03-04-1850" reads as 4 March under a month-first format such as 4.
              if ((stored == 4 || stored == 9) && now != stored && d <= 12 && nowDayFirst != (stored == 9)) continue;
              entry::DateRules read = rules;
              read.format = now;
              const std::optional<MonthDay> got = calendarDay(read, text);
              ASSERT_TRUE(got && *got == (MonthDay{m, d}))
                  << "\"" << text << "\" stored in format " << stored << ", read in format " << now;
            }
          }
        }
    }
}

TEST(CoupleNames, GivenNameAndSurnameShortenedSoTheCoupleFits) {
  common::MessageTable msg(1000);
  common::Options options;
  const NameRules rules = nameRules(msg, options);
  // With the surname in markers, either before or after the given names, the result is the first
  // given name and the surname.
  EXPECT_EQ(givenAndSurname(rules, "John Henry [Smith]"), "John Smith");
  EXPECT_EQ(givenAndSurname(rules, "[Smith] John Henry"), "John Smith");
  // Without markers, the trailing "Jr." is not taken as the surname.
  EXPECT_EQ(givenAndSurname(rules, "John Henry Smith Jr."), "John Smith");
  EXPECT_EQ(givenAndSurname(rules, "Madonna"), "Madonna");

  EXPECT_EQ(coupleText(rules, "John Smith", "Mary Jones"), "John Smith & Mary Jones");
  // An empty partner leaves only the other name, with no ampersand.
  EXPECT_EQ(coupleText(rules, "", "Mary Jones"), "Mary Jones");
  const std::string longer = coupleText(rules, "Bartholomew Fitzgerald-Smythe", "Anastasia Konstantinopoulou");
  // Given names with surnames would make 59 columns, so both given names go: the 37 columns left
  // fit.
  EXPECT_EQ(longer, "Fitzgerald-Smythe & Konstantinopoulou");
  const std::string shortWife = coupleText(rules, "Bartholomew Alexander Fitzgerald", "Ann Lee");
  // Any husband form ending in the surname passes, as long as the whole line fits in 40 columns.
  EXPECT_LE(shortWife.size(), 40u);
  EXPECT_NE(shortWife.find("Fitzgerald & Ann Lee"), std::string::npos) << shortWife;
}

// The text padded to 40 columns, the number field and month and day.
std::string line(const std::string& text, const std::string& number, const std::string& monthDay) {
  // A BIRTH2.DTA line: the text padded to 40, a six-column number, three blanks, MMDD, then CR LF.
  return common::fitText(text, 40) + number + "   " + monthDay + "\r\n";
}

struct BirthFileTest : ::testing::Test {
  EntryRig rig;
  void SetUp() override {
    auto& st = rig.store();
    // Format 1 is the Date option now in force while the entries are made.
    rig.s->options.dateFormat = 1;
    addPerson(st, {1, "John Henry [Smith]", "15-MAR-1850"}, {1});
    addPerson(st, {2, "Mary Jones", "03/04/1852"}, {1});
    addPerson(st, {3, "Anna Lee", "1850"}, {3});
    // Carl has no birth date, so no birthday line comes from him.
    addPerson(st, {4, "Carl Berg", "", "", "12 MAY 1851"});
    addPerson(st, {5, "Dora Wells", "ABT 15-MAR-1850"}, {2});
    addPerson(st, {6, "Emil Stone", "MAR 1850"});
    addPerson(st, {7, "Otto Old", " 1 Jan 1800", "1870"}, {2});
    addPerson(st, {9, "Ida Typed", "June 7th 1850"});
    addPerson(st, {10, "Ulla Dots", "25.12.1850"});
    addPerson(st, {11, "Bad Day", "31-FEB-1850"});
    addPerson(st, {12, "Quentin Mark", "\?\?/15/1850"});
    // A person with no name gets no line, although the date reads.
    addPerson(st, {13, "", "15-MAR-1850"});
    // A number too wide for the six-column field appears as 0 in the expected line for Eve.
    addPerson(st, {1234567, "Eve Far", "1850-12-25"});
    addMarriage(st, 1, 1, 2, "1875-06-20");
    addMarriage(st, 2, 7, 5, " 9-JUN-1880");
    addMarriage(st, 3, 3, 0, "1880");
    // A marriage with neither husband nor wife gets no line, although its date reads.
    addMarriage(st, 4, 0, 0, "01/01/1900");
  }
  // Builds the maker from the current options and name rules, requires that no read failed, and
  // returns the file bytes, moving the counts out when asked.
  std::string make(const CalendarChoice& choice, MadeEntries* out = nullptr) {
    const CalendarMaker maker(entry::dateRules(*rig.s), nameRules(rig.s->msg, rig.s->options));
    MadeEntries made = maker.make(rig.store(), choice);
    EXPECT_EQ(made.readFailure, 0);
    const std::string bytes = birthFileBytes(made.entries);
    if (out) *out = std::move(made);
    return bytes;
  }
};

TEST_F(BirthFileTest, LinesInTheCalendarColumnsForEachChoice) {
  const std::string john = line("John Henry Smith", "     1", "0315"), mary = line("Mary Jones", "     2", "0304"),
                    otto = line("Otto Old", "     7", "0101"), ida = line("Ida Typed", "     9", "0607"),
                    ulla = line("Ulla Dots", "    10", "1225"), eve = line("Eve Far", "     0", "1225"),
                    couple = line("John Smith & Mary Jones", "     0", "0620"),
                    widowed = line("Otto Old & Dora Wells", "     0", "0609");
  MadeEntries made;
  // Birthdays come in person order and then anniversaries in marriage order; 6 of the 13 persons
  // and 2 of the 4 marriages give a line.
  EXPECT_EQ(make({true, true, true}, &made), john + mary + otto + ida + ulla + eve + couple + widowed);
  EXPECT_EQ(made.persons, 13u);
  EXPECT_EQ(made.marriages, 4u);
  EXPECT_EQ(made.birthdays, 6u);
  EXPECT_EQ(made.anniversaries, 2u);
  // Turning off the third choice drops Otto, who has a death date, and the couple that includes
  // him.
  EXPECT_EQ(make({true, true, false}), john + mary + ida + ulla + eve + couple);
  EXPECT_EQ(make({false, true, true}), couple + widowed);
  EXPECT_EQ(make({true, false, true}), john + mary + otto + ida + ulla + eve);
}

TEST_F(BirthFileTest, TheProgramsQuestionsChooseTheEntries) {
  // No birthdays; anniversaries and the dead left as offered.  Esc then
  // declines the calendar, if one is installed to be offered.
  rig.keys("N{Enter}{Enter}{Esc}");
  common::DosLanguageFiles files(rig.s->dos());
  UtilityProgram(*rig.s, files).calendar();
  std::ifstream in(rig.folder / "DATA" / "BIRTH2.DTA", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
            line("John Smith & Mary Jones", "     0", "0620") + line("Otto Old & Dora Wells", "     0", "0609"));
}

TEST_F(BirthFileTest, WrittenWholeOrNotAtAll) {
  const std::string path = (rig.folder / "DATA" / "BIRTH2.DTA").string();
  const CalendarMaker maker(entry::dateRules(*rig.s), nameRules(rig.s->msg, rig.s->options));
  MadeEntries made = maker.make(rig.store(), {});
  ASSERT_TRUE(writeBirthFile(rig.s->dos(), rig.s->dataDirectory, made.entries).ok());
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, birthFileBytes(made.entries));

  // More than the full disk takes: the old file stays as it was, and
  // nothing is left beside it.
  while (made.entries.size() < 40) made.entries.push_back(made.entries.front());
  {
    // The disk is full only while this object lives, hence the inner block.
    entry::testing::FullDisk full;
    EXPECT_FALSE(writeBirthFile(rig.s->dos(), rig.s->dataDirectory, made.entries).ok());
  }
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), written);
  // No file with "$$$" in its name is left beside BIRTH2.DTA.
  for (const auto& e : std::filesystem::directory_iterator(rig.folder / "DATA"))
    EXPECT_EQ(e.path().filename().string().find("$$$"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace rw::utility
