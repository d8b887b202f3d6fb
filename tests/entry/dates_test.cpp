// Dates: what a typed date becomes in each format, the words in front of a
// date, the parts read back for the age, the age itself, entries that are no
// dates, and the date field on a screen.
#include "entry/dates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/text.h"
#include "machine/scripted_backend.h"

namespace rw::entry {
namespace {

using common::fitText;

constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

common::MessageTable dateMessages(std::array<const char*, 4> qualifiers = {"ABT", "BEF", "AFT", "EST"}) {
  common::MessageTable msg(1000);
  for (int i = 0; i < 4; ++i) msg.set(kFirstQualifierMessage + i, qualifiers[static_cast<size_t>(i)]);
  msg.set(kAgeCaptionMessage, "Age  ");
  return msg;
}

DateRules rulesFor(int format, int monthOption = 0, const common::MessageTable& msg = dateMessages()) {
  common::Options o;
  o.dateFormat = format;
  o.month = monthOption;
  return dateRules(o, kMonths, msg);
}

std::string date(const char* text) { return fitText(text, kDateWidth); }

// The stored date goes through the date entry again each time the user
// passes its field with Enter; that must never change it.
void expectStable(const DateRules& rules, const std::string& stored) {
  const DateEntry again = convertDate(rules, stored);
  EXPECT_EQ(again.text, stored) << "entered again";
}

// --- every format ---------------------------------------------------------

TEST(DateFormats, DigitsOf15March1850BecomeTheFormatsTextAndReadBack) {
  struct Case {
    int format;
    const char* digits;   // as the format orders them, typed together
    const char* slashes;  // the same date typed with slashes
    const char* capitals; // Month option 0
    const char* spelled;  // Month option 1: the names as the language file spells them
  } cases[] = {
      {1, "03151850", "3/15/1850", "15-MAR-1850", "15-Mar-1850"},
      {2, "03151850", "3/15/1850", "15 MAR 1850", "15 Mar 1850"},
      {3, "03151850", "03/15/1850", "03/15/1850", "03/15/1850"},
      {4, "03151850", "03/15/1850", "03-15-1850", "03-15-1850"},
      {5, "03151850", "3/15/1850", "MAR-15-1850", "Mar-15-1850"},
      {6, "03151850", "3/15/1850", "MAR 15 1850", "Mar 15 1850"},
      {7, "15031850", "15/3/1850", "15-MAR-1850", "15-Mar-1850"},
      {8, "15031850", "15/3/1850", "15 MAR 1850", "15 Mar 1850"},
      {9, "15031850", "15/03/1850", "15-03-1850", "15-03-1850"},
      {10, "18500315", "18500315", "1850.03.15", "1850.03.15"},
      {11, "18500315", "18500315", "1850-03-15", "1850-03-15"},
  };
  for (const Case& c : cases) {
    for (int monthOption : {0, 1}) {
      SCOPED_TRACE("format " + std::to_string(c.format) + ", Month " + std::to_string(monthOption));
      const DateRules rules = rulesFor(c.format, monthOption);
      const std::string expected = date(monthOption == 0 ? c.capitals : c.spelled);
      for (const char* typed : {c.digits, c.slashes}) {
        SCOPED_TRACE(typed);
        const DateEntry e = convertDate(rules, date(typed));
        EXPECT_EQ(e.text, expected);
        EXPECT_EQ(e.outcome, DateOutcome::kConverted);
      }
      EXPECT_EQ(readDateParts(rules, expected), (DateParts{15, 3, 1850}));
      expectStable(rules, expected);
    }
  }
}

TEST(DateFormats, FormatZeroKeepsEveryEntryAndReadsNoParts) {
  const DateRules rules = rulesFor(0);
  for (const char* typed : {"03151850", "3/15/1850", "abt 3/15/1850", "031550", "15-MAR-1850"}) {
    SCOPED_TRACE(typed);
    const DateEntry e = convertDate(rules, date(typed));
    EXPECT_EQ(e.text, date(typed));
    EXPECT_EQ(e.outcome, DateOutcome::kKept);
    EXPECT_EQ(readDateParts(rules, date(typed)), DateParts{});
  }
}

TEST(DateFormats, AFormatBeyondElevenKeepsTheDigitsAsReadWithTheWordInFront) {
  struct Case {
    int format;
    const char* typed;
    const char* kept;
  } cases[] = {
      {12, "3/15/1850", "03151850"},  // the slashes are gone, the digits stay
      {12, "031550", "03151950"},     // the six-digit year is already widened
      {-1, "abt 1/2/1850", "abt 01021850"},
      {99, "15 Mar 1850", "15 Mar 1850"},  // no digit form: kept, no beep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const DateRules rules = rulesFor(c.format);
    const DateEntry e = convertDate(rules, date(c.typed));
    EXPECT_EQ(e.text, date(c.kept));
    EXPECT_EQ(e.outcome, std::string(c.typed) == c.kept ? DateOutcome::kKept : DateOutcome::kUnknownFormat);
    EXPECT_EQ(readDateParts(rules, e.text), DateParts{});
    expectStable(rules, e.text);
  }
}

// --- the forms a date is typed in -----------------------------------------

struct Entry {
  const char* what;
  int format;
  int monthOption;
  const char* typed;
  const char* stored;
};

void expectEntries(DateOutcome outcome, const std::vector<Entry>& entries) {
  for (const Entry& c : entries) {
    SCOPED_TRACE(c.what);
    const DateRules rules = rulesFor(c.format, c.monthOption);
    const DateEntry e = convertDate(rules, date(c.typed));
    EXPECT_EQ(e.text, date(c.stored)) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(e.outcome, outcome);
    expectStable(rules, e.text);
  }
}

TEST(DateEntryForms, SlashesSixDigitsAndThePadCharacter) {
  expectEntries(DateOutcome::kConverted, {
      {"eight digits", 1, 0, "03151850", "15-MAR-1850"},
      {"slashes", 1, 0, "3/15/1850", "15-MAR-1850"},
      {"day's zero becomes the pad blank", 1, 1, "03051850", " 5-Mar-1850"},
      {"the pad only replaces a zero", 2, 1, "03151850", "15 Mar 1850"},
      {"a month-first format keeps the day's zero", 5, 1, "03051850", "Mar-05-1850"},
      {"one-digit parts get a zero", 3, 0, "1/2/1850", "01/02/1850"},
      {"two-digit month, one-digit day", 3, 0, "01/2/1850", "01/02/1850"},
      {"one-digit month, two-digit day", 3, 0, "1/02/1850", "01/02/1850"},
      {"both two digits", 3, 0, "01/02/1850", "01/02/1850"},
      {"one-digit parts get a blank", 3, 1, "1/2/1850", " 1/ 2/1850"},
      {"six digits are a year of the 1900s", 3, 0, "031550", "03/15/1950"},
      {"six digits, year first", 10, 0, "500315", "1950.03.15"},
      {"six digits, year first, dashes", 11, 0, "500315", "1950-03-15"},
      {"short year with slashes, year first", 10, 0, "50/3/15", "1950.03.15"},
      {"six digits, day first", 7, 0, "150350", "15-MAR-1950"},
      {"leading blanks stay in the digits", 3, 0, "  031550", "  /03/1550"},
      {"unknown parts", 3, 0, "?\?/15/1850", "?\?/15/1850"},
      {"unknown month in a named format", 1, 0, "?\?/15/1850", "15-___-1850"},
      {"month 13", 1, 0, "13151850", "15-___-1850"},
      {"month 00", 5, 0, "00151850", "___-15-1850"},
      {"a negative month", 7, 0, "15-11850", "15-___-1850"},
      {"a day and a year unknown", 9, 0, "--03----", "---03-----"},
  });
}

TEST(DateEntryForms, WhatIsNoDigitFormStaysAsTyped) {
  expectEntries(DateOutcome::kKept, {
      {"a year alone", 1, 0, "1850", "1850"},
      {"a year with a word before it", 1, 0, "abt 1850", "abt 1850"},
      {"a month in words", 1, 0, "15 Mar 1850", "15 Mar 1850"},
      {"a five-digit year", 1, 0, "3/15/18500", "3/15/18500"},
      {"seven digits", 3, 0, "0315185", "0315185"},
      {"five digits", 3, 0, "03155", "03155"},
      {"a blank inside six characters", 3, 0, "03 15 5", "03 15 5"},
      {"slashes elsewhere", 3, 0, "1850/3/15", "1850/3/15"},
      {"dots", 3, 0, "03.15.1850", "03.15.1850"},
      {"words", 1, 0, "unknown", "unknown"},
      {"text in the last three characters", 1, 0, "03151850    abc", "03151850    abc"},
      {"a remark after the digits", 1, 0, "03151850 bapt.", "03151850 bapt."},
  });
}

// --- qualifiers -------------------------------------------------------------

TEST(DateQualifiers, AWordInFrontKeepsItsCaseAndOneBlank) {
  expectEntries(DateOutcome::kConverted, {
      {"lower case", 1, 0, "abt 3/15/1850", "abt 15-MAR-1850"},
      {"upper case", 3, 0, "BEF 031550", "BEF 03/15/1950"},
      {"mixed case", 2, 1, "Aft 3/5/1850", "Aft  5 Mar 1850"},
      {"no blank after the word", 3, 0, "est03151850", "est03/15/1850"},
      {"a second blank stays with the date", 3, 0, "abt  3/15/1850", "abt  3/15/1850"},
      {"the word and the full date fill the field", 4, 0, "EST 03/15/1850", "EST 03-15-1850"},
  });
  expectEntries(DateOutcome::kKept, {
      {"a longer word is no qualifier", 1, 0, "about 3/15/1850", "about 3/15/1850"},
      {"the word followed by no date", 1, 0, "abt March", "abt March"},
      {"the word and a year", 10, 0, "bef 1850", "bef 1850"},
      {"the word behind the date", 3, 0, "3/15/1850 abt", "3/15/1850 abt"},
  });
}

// A word typed without its blank before a date whose first part gets the
// pad blank: on the next pass the word takes that blank as its own and the
// date gains one more, once; after that the date stays.
TEST(DateQualifiers, AWordWithoutItsBlankSettlesOnTheSecondPass) {
  const DateRules rules = rulesFor(3, 1);
  const std::string first = convertDate(rules, date("abt3/15/1850")).text;
  EXPECT_EQ(first, date("abt 3/15/1850"));
  const std::string second = convertDate(rules, first).text;
  EXPECT_EQ(second, date("abt  3/15/1850"));
  expectStable(rules, second);
  // With the pad "0" nothing of the kind happens.
  expectStable(rulesFor(3, 0), convertDate(rulesFor(3, 0), date("abt3/15/1850")).text);
}

TEST(DateQualifiers, TheWordsAreTheLanguageFilesAndComparedAsItSpellsThem) {
  const common::MessageTable german = dateMessages({"VOR", "NAC", "CA.", "abt"});
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"vor 3/15/1850", "vor 15-MAR-1850"},
      {"ca. 3/15/1850", "ca. 15-MAR-1850"},
      {"abt 3/15/1850", "abt 3/15/1850"},  // a word in lower case in the file never matches
      {"ABT 3/15/1850", "ABT 3/15/1850"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(convertDate(rulesFor(1, 0, german), date(c.typed)).text, date(c.stored));
  }
}

// --- reading the parts and the age -------------------------------------------

TEST(ReadingDateParts, WhereTheFormatPutsThem) {
  struct Case {
    int format;
    int monthOption;
    const char* stored;
    DateParts parts;
  } cases[] = {
      {1, 0, "15-MAR-1850", {15, 3, 1850}},
      {1, 0, " 5-Mar-1850", {5, 3, 1850}},  // typed under the other Month option
      {7, 1, "05-MAR-1850", {5, 3, 1850}},
      {1, 0, "15-___-1850", {15, 0, 1850}},
      {1, 0, "15-ANF-1850", {15, 0, 1850}},  // found, but not where a month begins
      {1, 0, "15-XYZ-1850", {15, 0, 1850}},
      {6, 0, "DEC 31 1999", {31, 12, 1999}},
      {3, 0, "?\?/15/1850", {15, 0, 1850}},
      {4, 0, "12-31-1999", {31, 12, 1999}},
      {9, 0, "31-12-1999", {31, 12, 1999}},
      {11, 0, "1999-12-31", {31, 12, 1999}},
      {3, 0, "1850", {0, 18, 0}},  // a year alone stands where the month is read
      {1, 0, "abt 15-MAR-1850", {0, 0, 0}},
      {1, 0, "", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(readDateParts(rulesFor(c.format, c.monthOption), date(c.stored)), c.parts);
  }
}

TEST(Age, CountsWholeYearsToTheEndDateOrToday) {
  const machine::Date today{1993, 5, 4};
  struct Case {
    const char* what;
    int format;
    const char* start;
    const char* end;
    std::optional<int> age;
  } cases[] = {
      {"the day before the anniversary", 3, "01/15/1900", "01/14/1950", 49},
      {"on the anniversary", 3, "01/15/1900", "01/15/1950", 50},
      {"an earlier month", 3, "06/01/1900", "05/31/1950", 49},
      {"a later month", 3, "06/01/1900", "07/01/1950", 50},
      {"to today", 3, "05/04/1950", "", 43},
      {"to today, birthday tomorrow", 3, "05/05/1950", "", 42},
      {"named months", 1, "15-MAR-1850", "14-MAR-1900", 49},
      {"an unknown month counts as 0", 1, "15-___-1850", "14-MAR-1900", 50},
      {"a death before the birth", 3, "01/15/1950", "01/15/1900", -50},
      {"year first", 10, "1900.01.15", "1950.01.14", 49},
      {"format 0 gives none", 0, "01/15/1900", "01/14/1950", std::nullopt},
      {"no start date", 3, "", "01/14/1950", std::nullopt},
      {"a start year of 0", 3, "01/15/0000", "", std::nullopt},
      {"an end year of 0", 3, "01/15/1900", "01/14/0000", std::nullopt},
      {"a start that is no date", 3, "unknown", "", std::nullopt},
      {"a word in front hides the year", 1, "abt 15-MAR-1850", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ageInYears(rulesFor(c.format), date(c.start), date(c.end), today), c.age);
  }
}

TEST(Age, IsShownFrom0To124WithTheCaptionTrimmed) {
  const common::MessageTable msg = dateMessages();
  EXPECT_EQ(ageText(msg, 49), "Age 49");
  EXPECT_EQ(ageText(msg, 0), "Age 0");
  EXPECT_EQ(ageText(msg, 124), "Age 124");
  EXPECT_EQ(ageText(msg, 125), "");
  EXPECT_EQ(ageText(msg, -1), "");
  EXPECT_EQ(ageText(msg, std::nullopt), "");
}

TEST(LastChanged, TheStampWithTheMonthNamed) {
  EXPECT_EQ(lastChangedText(rulesFor(1, 0), "19930504   "), "04-MAY-1993");
  EXPECT_EQ(lastChangedText(rulesFor(1, 1), "19931231"), "31-Dec-1993");
  EXPECT_EQ(lastChangedText(rulesFor(3, 0), "19930004"), "04-JAN-1993");  // below 1 counts as January
  EXPECT_EQ(lastChangedText(rulesFor(1, 0), "19931304"), "04-___-1993");
  EXPECT_EQ(lastChangedText(rulesFor(1, 0), ""), "  -JAN-    ");
}

// --- entries that are no dates ----------------------------------------------

TEST(DatesThatAreNoDates, AreKeptOrConvertedWholeNeverCut) {
  const DateRules rules = rulesFor(1);
  const machine::Date today{1993, 5, 4};
  // Letters stay as typed.
  EXPECT_EQ(convertDate(rules, date("abcdefgh")).text, date("abcdefgh"));
  // A day the month does not have: the digits are moved into place, not
  // judged, and the age still counts by them.
  const DateEntry feb31 = convertDate(rules, date("02311850"));
  EXPECT_EQ(feb31.text, date("31-FEB-1850"));
  EXPECT_EQ(ageInYears(rules, feb31.text, date("01-MAR-1900"), today), 50);
  // Year 0 is written, and gives no age.
  const DateEntry year0 = convertDate(rules, date("03150000"));
  EXPECT_EQ(year0.text, date("15-MAR-0000"));
  EXPECT_EQ(ageInYears(rules, year0.text, "", today), std::nullopt);
  // Fifteen digits fill the field and stay as typed.
  EXPECT_EQ(convertDate(rules, std::string(15, '1')).text, std::string(15, '1'));
  // Forty digits do not fit a date: nothing comes back to be stored.
  const DateEntry forty = convertDate(rules, std::string(40, '1'));
  EXPECT_EQ(forty.outcome, DateOutcome::kTooLong);
  EXPECT_EQ(forty.text, "");
  // Blanks past the 15 characters are only the field's padding.
  EXPECT_EQ(convertDate(rules, "3/15/1850" + std::string(30, ' ')).text, date("15-MAR-1850"));
  // Bytes no keyboard gives stay as they came.
  const std::string odd("\x01\xff/\x00/1850", 9);
  EXPECT_EQ(convertDate(rules, odd).text, fitText(odd, kDateWidth));
}

// --- the date field on a screen -----------------------------------------------

std::string shippedLanguageFile() {
  std::ifstream in(std::string(RW_DATA_DIR) + "/LANGUAGE.RW5", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A session on the scripted machine with the shipped messages, started as
// the main program starts: the month names taken over from the language
// file, which then forgets them.
struct DateScreen {
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;

  DateScreen(std::string_view keys, int format, int monthOption) {
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(::testing::TempDir()));
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    const std::string bytes = shippedLanguageFile();
    s->msg = common::MessageTable(common::countLines(bytes));
    common::splitLines(bytes, s->msg);
    s->options.dateFormat = format;
    s->options.month = monthOption;
    s->applyOptions(s->msg(37));
    s->msg.clear(37);
  }
  std::string field(int row, int col) { return machine->screen().rowText(row).substr(static_cast<size_t>(col - 1), kDateWidth); }
};

TEST(DateField, TheRewrittenDateIsShownInPlaceInTheFieldsColours) {
  struct Case {
    const char* keys;
    int format, monthOption;
    std::string before;
    const char* stored;
    int exitCode;
    int beeps;
  } cases[] = {
      {"3/15/1850{Enter}", 1, 0, "", "15-MAR-1850", fieldedit::kExitEnter, 0},
      {"3/5/1850{Enter}", 1, 1, "", " 5-Mar-1850", fieldedit::kExitEnter, 0},
      {"abt 3/15/1850{Enter}", 1, 0, "", "abt 15-MAR-1850", fieldedit::kExitEnter, 0},
      {"031550{Up}", 3, 0, "", "03/15/1950", fieldedit::kExitUp, 0},     // whatever key ends the field
      {"500315{F10}", 11, 0, "", "1950-03-15", fieldedit::kExitF10, 0},
      {"{Enter}", 1, 0, date("15-MAR-1850"), "15-MAR-1850", fieldedit::kExitEnter, 0},  // passed, unchanged
      {"3/15/1850{Enter}", 12, 0, "", "03151850", fieldedit::kExitEnter, 1},          // unknown format
      {"1850{Enter}", 1, 0, date("15-MAR-1850"), "1850AR-1850", fieldedit::kExitEnter, 0},  // typed over: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    DateScreen rig(c.keys, c.format, c.monthOption);
    std::string stored = c.before;
    EXPECT_EQ(editDate(*rig.s, 3, 12, stored, {}), c.exitCode);
    EXPECT_EQ(stored, date(c.stored));
    EXPECT_EQ(rig.field(3, 12), date(c.stored));
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
    EXPECT_TRUE(rig.backend->scriptDone());
    const auto& style = rig.s->editor.style;
    for (int col = 12; col < 12 + static_cast<int>(kDateWidth); ++col)
      EXPECT_EQ(rig.machine->screen().cell(3, col).attr, machine::textAttribute(style.fieldFg, style.fieldBg));
  }
}

TEST(DateField, FortyDigitsTypedFillTheFieldAndTheRestBeeps) {
  DateScreen rig(std::string(40, '7') + "{Enter}", 1, 0);
  std::string stored = date("");
  editDate(*rig.s, 5, 12, stored);
  EXPECT_EQ(stored, std::string(15, '7'));
  EXPECT_EQ(rig.field(5, 12), std::string(15, '7'));
  EXPECT_EQ(rig.backend->beeps(), 25);
  EXPECT_EQ(rig.machine->screen().cell(5, 27).ch, ' ');  // nothing spills past the field
}

TEST(DateField, ASessionsRulesComeFromItsOptionsAndShippedTexts) {
  DateScreen rig("", 7, 0);
  const DateRules rules = dateRules(*rig.s);
  EXPECT_EQ(rules.format, 7);
  EXPECT_EQ(rules.monthNames, "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");
  EXPECT_EQ(rules.pad, '0');
  EXPECT_EQ(rules.qualifiers, (std::array<std::string, 4>{"ABT", "BEF", "AFT", "EST"}));
  EXPECT_EQ(ageText(rig.s->msg, 49), "Age 49");
}

}  // namespace
}  // namespace rw::entry
