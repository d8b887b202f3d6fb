// The built LANGUAGE.RWC, the message file of the descendants report and the
// calendar: what a translator could break without noticing until a report
// came out wrong.  The file is read with the programs' own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/text.h"
#include "language_rwc_support.h"

namespace {

using rw::common::MessageTable;
using rw::common::trimRight;
using rw::common::upperAscii;

// The highest message number either report program reads.
constexpr int kHighestMessageRead = 662;

// An inclusive range of message numbers; role only appears in failure messages.
struct Span {
  int first, last;
  const char* role;
};

// Every message the report programs use, by role.  Any other number is an
// empty line.
const std::vector<Span> kUsed = {
    {2, 7, "output device corner and device names"},
    {8, 10, "choosing a person by name: prompts"},
    {11, 22, "surname prefixes"},
    {23, 24, "date captions of a found person"},
    {25, 33, "name suffixes"},
    {36, 41, "opening data files, missing options file"},
    {43, 44, "start-up line"},
    {48, 51, "sex letters, month abbreviations, return to the main program"},
    {57, 57, "no data files created"},
    {60, 60, "press Enter"},
    {63, 63, "yes letter of the calendar and of creating data files"},
    {66, 66, "printer not ready (field editor)"},
    {70, 71, "yes and no letters"},
    {82, 82, "left margin question"},
    {88, 88, "no-person name"},
    {91, 93, "invalid person; sideways printing"},
    {134, 134, "menu after a report"},
    {186, 187, "printed or shown"},
    {222, 222, "spouse notes question"},
    {233, 233, "top margin question"},
    {270, 309, "ordinal and removal words"},
    {310, 310, "report file name"},
    {315, 315, "header date question"},
    {321, 331, "report questions"},
    {333, 342, "search result, ruler, page heading, missing birth date, missing note file"},
    {344, 358, "spouse mark, file-link prefix, relationship words"},
    {363, 363, "calendar type prompt"},
    {382, 384, "generations question, printer prompts"},
    {391, 391, "no start person"},
    {406, 417, "month names"},
    {428, 428, "press a key"},
    {477, 477, "printing"},
    {481, 481, "calendar viewer keys"},
    {483, 486, "sideways character file"},
    {489, 490, "cancelled"},
    {566, 575, "relationship words"},
    {631, 660, "calendar menu, questions, weekdays, full cells"},
    {661, 662, "calendar entries file missing"},
};

// Returns true when n lies in any span. For example, 300 falls inside 270..309, while 1 lies in no
// span.
bool used(int n) {
  return std::any_of(kUsed.begin(), kUsed.end(), [n](const Span& s) { return n >= s.first && n <= s.last; });
}

class LanguageRwc : public ::testing::Test {
 protected:
  // The file is read once per test suite. A missing file leaves table_ empty, so SetUp fails each
  // test instead of the test dereferencing an empty optional.
  static void SetUpTestSuite() {
    file_ = rw::testdata::readDataFile("LANGUAGE.RWC");
    if (!file_) return;
    table_ = rw::testdata::loadMessages(*file_);
  }
  void SetUp() override { ASSERT_TRUE(table_) << "LANGUAGE.RWC missing from " << RW_DATA_DIR; }
  // msg gives the untrimmed line, so widths count trailing blanks. word trims them for texts that
  // the joins pad themselves.
  static const std::string& msg(int n) { return (*table_)(n); }
  static std::string word(int n) { return trimRight(msg(n)); }

  // These are static so every test in the suite shares one load, including tests of the derived
  // BuiltInRelationships fixture.
  static inline std::optional<std::string> file_;
  static inline std::optional<MessageTable> table_;
};

TEST_F(LanguageRwc, IsAPlainCodePage437FileOfCrLfLines) {
  const std::string& f = *file_;
  EXPECT_GE(f.size(), 200u) << "the report programs refuse a shorter file";
  rw::testdata::expectPlainCrLfLines(f);
}

TEST_F(LanguageRwc, CoversEveryNumberTheProgramsRead) {
  // With at least 662 lines, msg(n) is valid for every n up to kHighestMessageRead.
  EXPECT_GE(table_->count(), static_cast<size_t>(kHighestMessageRead));
}

// Used messages may not be blank even after trimming trailing blanks, but unused ones must be
// exactly empty, with not even a blank.
TEST_F(LanguageRwc, EveryUsedMessageHasTextAndNoOtherDoes) {
  for (const Span& s : kUsed)
    for (int n = s.first; n <= s.last; ++n)
      EXPECT_FALSE(trimRight(msg(n)).empty()) << "message " << n << " (" << s.role << ") is empty";
  for (int n = 1; n <= static_cast<int>(table_->count()); ++n) {
    if (!used(n)) {
      EXPECT_EQ(msg(n), "") << "message " << n << " is used by no screen";
    }
  }
}

// min and max bound the untrimmed length, inclusive on both ends. Equal bounds demand an exact
// length, as with the 3-character suffixes.
struct Width {
  int first, last;
  size_t min, max;
  const char* where;
};

TEST_F(LanguageRwc, TextsFitWhereTheyStand) {
  const std::vector<Width> widths = {
      {2, 2, 1, 28, "row 22 from column 53"},
      {3, 3, 1, 30, "row 24 from column 51"},
      {4, 7, 1, 26, "row 23 from column 55"},
      {8, 8, 1, 76, "row 24 before the answer at column 78"},
      {10, 10, 1, 76, "row 24 before the answer at column 78"},
      {23, 24, 1, 16, "from column 49, before a blank and a 15-character date"},
      {25, 33, 3, 3, "a suffix is compared as exactly 3 characters"},
      {36, 36, 1, 12, "row 25 from column 34, before the file name"},
      {38, 38, 1, 37, "before a data directory of up to 42 characters"},
      {43, 43, 1, 12, "row 25 from column 2, before the directory; message 44 follows at column 34"},
      {44, 44, 1, 32, "row 25 from column 34, followed by 15 blanks"},
      {48, 49, 1, 1, "a sex letter"},
      {50, 50, 36, 36, "twelve three-letter month abbreviations"},
      {63, 63, 1, 1, "an answer letter"},
      {70, 71, 1, 1, "an answer letter"},
      {82, 82, 1, 53, "a question answered at column 55"},
      {88, 88, 10, 10, "compared with the first 10 characters of a name"},
      {91, 91, 1, 46, "from column 35"},
      {134, 134, 1, 75, "row 2 before the answer at column 77"},
      {222, 222, 1, 53, "a question answered at column 55"},
      {233, 233, 1, 53, "a question answered at column 55"},
      {310, 310, 1, 24, "before the file name at column 26"},
      {315, 315, 1, 53, "a question answered at column 55"},
      {322, 323, 1, 53, "a question answered at column 55"},
      {326, 329, 1, 53, "a question answered at column 55"},
      {330, 330, 1, 39, "row 12 before the answer at column 41"},
      {336, 336, 1, 28, "row 18 before the answer at column 30"},
      {337, 337, 1, 20, "behind 30 blanks on a line of 50"},
      {341, 341, 11, 11, "stands for \"(date) - \"; the line's column count assumes 11"},
      {344, 344, 2, 2, "the line's column count assumes 2"},
      {345, 345, 2, 2, "the file-link prefix is the first two characters of a note line"},
      {382, 382, 1, 53, "a question answered at column 55"},
      {406, 417, 1, 12, "from the second column of the Sunday cell, clear of its day number in 16-wide cells"},
      {428, 428, 1, 41, "row 25 from column 40"},
      {481, 481, 1, 78, "row 25 from column 2"},
      {631, 631, 1, 75, "row 2 before the answer at column 77"},
      {651, 657, 1, 16, "a weekday is centred in 16 characters"},
      {658, 658, 1, 11, "inside a 16-wide day cell, before its day number"},
      {659, 659, 1, 38, "followed by a blank and an entry of up to 40 characters"},
  };
  // Each message in a range gets the same bounds, so message 341 must be exactly 11 characters,
  // blanks included.
  for (const Width& w : widths)
    for (int n = w.first; n <= w.last; ++n) {
      EXPECT_GE(msg(n).size(), w.min) << "message " << n << ": " << w.where;
      EXPECT_LE(msg(n).size(), w.max) << "message " << n << " \"" << msg(n) << "\": " << w.where;
    }
  // Messages listed above also meet this general bound of one 79-character screen line.
  for (int n = 1; n <= kHighestMessageRead; ++n)
    EXPECT_LE(msg(n).size(), 79u) << "message " << n << " is longer than a screen line";
}

// parts are message numbers printed together on one line.
struct Joined {
  std::vector<int> parts;
  size_t besides;  // characters the program puts between or around them
  size_t max;
  const char* where;
};

TEST_F(LanguageRwc, TextsJoinedOnOneLineFit) {
  const std::vector<Joined> joined = {
      {{186, 321}, 1, 23, "row 1 before the start person at column 26 (column 24 is cleared)"},
      {{187, 321}, 1, 23, "row 1 before the start person at column 26 (column 24 is cleared)"},
      {{186, 632}, 16, 79, "calendar heading after 15 blanks"},
      {{187, 632}, 16, 79, "calendar heading after 15 blanks"},
      {{324, 325}, 10, 53, "row 4 with the 9-character identification caption, answered at column 55"},
      {{333, 60}, 0, 79, "one line from column 1"},
      {{338, 339, 340}, 88, 120, "page heading with two names, the date and the page number on a 120 line"},
      {{338, 340}, 52, 80, "page heading without a relationship person on an 80 line"},
  };
  // The total is besides plus each part's untrimmed length. For {186, 321}, the two texts may
  // share 22 characters, since one character sits between them and the limit is 23.
  for (const Joined& j : joined) {
    size_t total = j.besides;
    std::string shown;
    for (int n : j.parts) {
      total += msg(n).size();
      // Brackets around each part make trailing blanks visible in the failure message.
      shown += "[" + msg(n) + "]";
    }
    EXPECT_LE(total, j.max) << shown << ": " << j.where;
  }
}

// An empty text passes here; the used-message test already reports it as empty.
TEST_F(LanguageRwc, TextsFollowedDirectlyByAnotherEndInABlank) {
  for (int n : {38, 43, 324, 333})
    EXPECT_EQ(msg(n).empty() ? ' ' : msg(n).back(), ' ') << "message " << n << " \"" << msg(n) << "\"";
}

// ASSERT stops at the first message that is not a single character, so later checks never index an
// empty string.
TEST_F(LanguageRwc, AnswerLettersAreCapitalsAndDistinct) {
  for (int n : {48, 49, 63, 70, 71}) {
    ASSERT_EQ(msg(n).size(), 1u) << n;
    EXPECT_TRUE(msg(n)[0] >= 'A' && msg(n)[0] <= 'Z') << "message " << n << " is compared upper-cased";
  }
  // The pairs that must differ are yes and no, male and female, and the calendar's yes against the
  // general no.
  const std::vector<std::pair<int, int>> differ = {{70, 71}, {48, 49}, {63, 71}};
  for (auto [a, b] : differ) EXPECT_NE(msg(a), msg(b)) << "messages " << a << " and " << b;
}

// The program reads a fixed answer letter or number; the text must offer it.
TEST_F(LanguageRwc, MenusOfferTheAnswersTheProgramsRead) {
  // Splits text into runs of letters and digits and keeps '*' as a token of its own. For example,
  // "All (Y) or starred (*)" yields All, Y, or, starred and *.
  auto tokens = [](const std::string& text) {
    std::set<std::string> out;
    std::string t;
    for (char c : text + " ") {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        t += c;
      } else {
        if (!t.empty()) out.insert(t);
        t.clear();
        if (c == '*') out.insert("*");
      }
    }
    return out;
  };
  // Message 327 must offer whatever yes letter message 70 holds, not a fixed letter.
  const std::vector<std::pair<int, std::vector<std::string>>> offers = {
      {134, {"2", "3"}},      // another report, stop
      {631, {"C", "S"}},      // another calendar, stop
      {327, {msg(70), "*"}},  // all note lines, starred ones
      {641, {"1", "2"}},      // PCL title modes
  };
  for (const auto& [n, answers] : offers)
    for (const std::string& a : answers)
      EXPECT_TRUE(tokens(msg(n)).count(a)) << "message " << n << " \"" << msg(n) << "\" does not offer " << a;
}

TEST_F(LanguageRwc, TextsTheProgramsEditKeepTheirAnchor) {
  // This text keeps the anchor the program edits: it must contain "21".
  EXPECT_NE(msg(382).find("21"), std::string::npos) << "its first \"21\" is replaced by the largest count, 31";
  ASSERT_GE(msg(309).size(), 3u);
  // The third character must not be a digit, so removal(n) can attach its number to the text from
  // position 2 onward.
  EXPECT_EQ(msg(309).substr(0, 2), "20") << "its first two characters are replaced by 21 .. 30";
  EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(msg(309)[2])));
  // Message 334 must be at least as long as message 331 so that writing it over 331 hides the
  // older text completely.
  EXPECT_GE(msg(334).size(), msg(331).size()) << "message 334 is written over message 331";
  for (int n = 5; n <= 7; ++n)
    EXPECT_EQ(msg(n).size(), msg(4).size()) << "device names overwrite each other when F9 cycles";
}

TEST_F(LanguageRwc, NameListsMatchUpperCasedNames) {
  // Prefixes must already be upper case and one word each, since they are matched against
  // upper-cased names.
  for (int n = 11; n <= 22; ++n) {
    EXPECT_EQ(msg(n), upperAscii(msg(n))) << "prefix " << n;
    EXPECT_EQ(msg(n).find(' '), std::string::npos) << "prefix " << n << " is compared as a whole word";
  }
  for (int n = 25; n <= 33; ++n) EXPECT_EQ(msg(n), upperAscii(msg(n))) << "suffix " << n;
  EXPECT_EQ(msg(88), upperAscii(msg(88)));
  std::set<std::string> months;
  // Message 50 holds twelve 3-character groups, and they must stay distinct after upper-casing.
  for (int m = 0; m < 12; ++m) months.insert(upperAscii(msg(50).substr(m * 3, 3)));
  EXPECT_EQ(months.size(), 12u) << "month abbreviations must tell the months apart";
}

// The words the descendants report joins when RELATION.RW5 is missing,
// joined the way the report joins them.
class BuiltInRelationships : public LanguageRwc {
 protected:
  // Degrees 1..20 come from messages 270..289; for example, c = 3 reads word(272). Degrees 21..30
  // use fixed English ordinals.
  static std::string ordinal(int c) {
    static const char* const fixed[] = {"21st", "22nd", "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th"};
    return c <= 20 ? word(269 + c) : fixed[c - 21];
  }
  static std::string removal(int n) {
    // Counts 1..20 come from messages 290..309.
    if (n <= 20) return word(289 + n);
    std::string w = word(309);
    return std::to_string(n) + w.substr(std::min<size_t>(2, w.size()));
  }
  // Numbers 21..23 get fixed ordinals. Any other number is followed by the given message and a
  // blank, so the message must supply the ordinal ending and the word.
  static std::string greatNumber(int number, int usual) {
    switch (number) {
      case 21: return "21st GREAT ";
      case 22: return "22nd GREAT ";
      case 23: return "23rd GREAT ";
      default: return std::to_string(number) + word(usual) + " ";
    }
  }
  // Concatenates the trimmed word times times; zero or negative times gives an empty string.
  static std::string repeat(int n, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += word(n);
    return s;
  }
  // For n = 1 the great-part is empty and no middle word is added, so "(father)" comes straight
  // from message 570, which therefore carries the closing parenthesis. Above 5 generations, a
  // numbered form with n - 2 replaces the repeated words.
  static std::string directLine(int n, bool older, bool male) {
    std::string s = "(";
    s += n > 5 ? greatNumber(n - 2, 348) : repeat(349, n - 2);
    if (n > 1) s += word(older ? 350 : 356) + " ";
    return s + msg(older ? (male ? 570 : 351) : (male ? 571 : 352));
  }
  static std::string uncleLine(int n, bool older, bool male) {
    std::string s = "(";
    s += n > 5 ? greatNumber(older ? n - 1 : n - 2, 353) : repeat(354, n - 2);
    if (n > 1 && (!older || n <= 5)) s += word(older ? 355 : 356) + " ";
    return s + msg(older ? (male ? 572 : 357) : (male ? 573 : 358));
  }
  // The list holds 5 standalone texts, 30 plain cousins, 406 removed cousins with c + n <= 29, and
  // 240 direct and uncle lines for 30 generations, both directions and both sexes.
  static std::vector<std::string> allPhrases() {
    std::vector<std::string> all = {msg(346), msg(347), msg(566), msg(567), msg(568)};
    for (int c = 1; c <= 30; ++c) all.push_back("(" + ordinal(c) + " " + msg(569));
    for (int c = 1; c <= 28; ++c)
      for (int n = 1; c + n <= 29; ++n)
        all.push_back("(" + ordinal(c) + " " + word(574) + " " + removal(n) + " " + msg(575));
    for (int n = 1; n <= 30; ++n)
      for (bool older : {true, false})
        for (bool male : {true, false}) {
          all.push_back(directLine(n, older, male));
          all.push_back(uncleLine(n, older, male));
        }
    return all;
  }
};

// Every problem is reported, and the test runs through all phrases instead of stopping at the
// first bad one.
TEST_F(BuiltInRelationships, EveryCombinationIsWellFormedEnglish) {
  for (const std::string& phrase : allPhrases())
    for (const std::string& problem : rw::testdata::englishProblems(phrase)) ADD_FAILURE() << problem;
}

TEST_F(BuiltInRelationships, NumberedWordsCountUpFromOne) {
  for (int k = 1; k <= 30; ++k) {
    for (const std::string& w : {ordinal(k), removal(k)}) {
      // Words that start with a letter, such as "once", are skipped; only numbered words must
      // parse to their position.
      if (w.empty() || !std::isdigit(static_cast<unsigned char>(w[0]))) continue;
      EXPECT_EQ(rw::common::parseNumber(w), k) << "word " << k << " is \"" << w << "\"";
    }
  }
}

// Each expectation pins one join, so a wrong word order shows up as a readable phrase.
TEST_F(BuiltInRelationships, CommonRelationshipsReadAsIntended) {
  // Spot checks of the joins a reader sees most often.
  EXPECT_EQ(directLine(1, true, true), "(father)");
  EXPECT_EQ(directLine(1, false, false), "(daughter)");
  EXPECT_EQ(uncleLine(1, true, false), "(aunt)");
  EXPECT_EQ(uncleLine(1, false, true), "(nephew)");
  EXPECT_EQ(uncleLine(2, true, true), "(great uncle)");
  EXPECT_EQ(uncleLine(6, true, true), "(5th great uncle)");
  EXPECT_EQ("(" + ordinal(2) + " " + msg(569), "(2nd cousin)");
  EXPECT_EQ("(" + ordinal(1) + " " + word(574) + " " + removal(1) + " " + msg(575), "(1st cousin once removed)");
  EXPECT_EQ("(" + ordinal(3) + " " + word(574) + " " + removal(21) + " " + msg(575), "(3rd cousin 21 times removed)");
}

// Texts the main program writes and the report programs read back.
TEST_F(LanguageRwc, AgreesWithTheMainProgramsLanguageFile) {
  auto rw5Bytes = rw::testdata::readDataFile("LANGUAGE.RW5");
  // The test is skipped, not failed, when the main program's file is absent.
  if (!rw5Bytes) GTEST_SKIP() << "LANGUAGE.RW5 not built";
  // The table is sized from the line count first and then filled by splitLines.
  MessageTable rw5(rw::common::countLines(*rw5Bytes));
  ASSERT_TRUE(rw::common::splitLines(*rw5Bytes, rw5));
  const std::vector<std::tuple<int, int, const char*>> same = {
      {48, 32, "male letter stored in person records"},
      {49, 33, "female letter stored in person records"},
      {88, 88, "no-person name"},
      {345, 345, "prefix of a note line that names a file"},
  };
  // Each tuple pairs a LANGUAGE.RWC number with the LANGUAGE.RW5 number whose text must match it
  // exactly, blanks included.
  for (auto [rwc, main, role] : same)
    EXPECT_EQ(msg(rwc), rw5(main)) << role << ": LANGUAGE.RWC " << rwc << ", LANGUAGE.RW5 " << main;
}

}  // namespace
