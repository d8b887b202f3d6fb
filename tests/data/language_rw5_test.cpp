// The built LANGUAGE.RW5, the message file of the main program and the
// converter: what a translator could break without noticing until a screen
// came out wrong.  The file is read with the programs' own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "language_support.h"
#include "common/language.h"
#include "common/text.h"

namespace {

using rw::common::MessageTable;
using rw::common::trim;
using rw::common::trimRight;
using rw::common::upperAscii;

// The main program reads messages up to this number.
constexpr int kHighestMessageRead = 991;

struct Span {
  int first, last;
};
using Spans = std::vector<Span>;

// Every message the main program and the converter use, by role.  Any other
// number is an empty line.
const Spans kStartUp = {{2, 7}, {9, 9}, {35, 35}, {38, 46}, {51, 57}, {59, 64}, {986, 986}};
const Spans kMenuStatus = {{10, 11}, {14, 19}, {65, 66}, {947, 947}};
const Spans kMenuLabels = {{153, 153}, {189, 194}, {197, 197}, {199, 206}, {214, 215}, {597, 604}};
const Spans kAnswerLetters = {{32, 33}, {70, 71}, {88, 89}, {230, 230}, {235, 235}, {385, 385}};
const Spans kMonthNames = {{37, 37}};
const Spans kCaptions = {{21, 29}, {34, 34}, {49, 50}, {98, 98}, {116, 116}, {119, 119}, {125, 126}, {129, 130},
                         {142, 142}, {147, 148}, {217, 217}, {223, 224}, {238, 238}, {245, 245}, {250, 252},
                         {515, 523}, {711, 711}, {733, 733}, {773, 778}, {937, 939}, {953, 955}, {961, 962}};
const Spans kFamilyPrompts = {{47, 47}, {86, 87}, {90, 94}, {96, 97}, {99, 99}, {101, 101}, {103, 106},
                              {108, 114}, {117, 118}, {120, 122}, {131, 133}, {135, 136}, {138, 138},
                              {140, 140}, {146, 146}, {150, 150}, {207, 209}, {212, 213}, {216, 216},
                              {218, 222}, {225, 229}, {231, 234}, {237, 237}, {239, 239}, {242, 244},
                              {247, 249}, {253, 253}, {714, 714}, {940, 946}, {956, 960}, {963, 968},
                              {976, 976}, {980, 980}};
const Spans kNameWords = {{258, 269}, {703, 706}, {716, 724}};
const Spans kNoteFilePrefix = {{345, 345}};
const Spans kRelationshipLabels = {{948, 952}};
const Spans kPrinterSetUp = {{67, 69}, {72, 85}, {984, 984}};
const Spans kPrinterTestPage = {{851, 859}};
const Spans kBackup = {{157, 157}, {162, 164}, {166, 168}, {170, 172}, {181, 185}, {987, 987}, {990, 990}};
const Spans kDataFiles = {{56, 56}, {428, 428}, {969, 969}, {971, 975}};
const Spans kFileViewer = {{725, 733}, {735, 738}, {979, 979}};
const Spans kOptionQuestions = {{772, 772}, {991, 991}};
const Spans kOptionPages = {{617, 623}, {781, 804}, {808, 832}, {837, 848}, {983, 983}, {988, 989}};
const Spans kFirstTimeInstructions = {{655, 676}};
const Spans kEmptyDatabaseInstructions = {{679, 696}};
const Spans kInformationPages = {{610, 616}, {913, 935}};
const Spans kUtilities = {{1001, 1055}, {1060, 1060}};  // RWUTIL5
const Spans kGedcomProgram = {{1101, 1130}};  // RWGED5

const std::vector<const Spans*> kAllRoles = {
    &kStartUp, &kMenuStatus, &kMenuLabels, &kAnswerLetters, &kMonthNames, &kCaptions, &kFamilyPrompts,
    &kNameWords, &kNoteFilePrefix, &kRelationshipLabels, &kPrinterSetUp, &kPrinterTestPage, &kBackup,
    &kDataFiles, &kFileViewer, &kOptionQuestions, &kOptionPages, &kFirstTimeInstructions,
    &kEmptyDatabaseInstructions, &kInformationPages, &kUtilities, &kGedcomProgram};

bool in(const Spans& spans, int n) {
  return std::any_of(spans.begin(), spans.end(), [n](const Span& s) { return n >= s.first && n <= s.last; });
}
bool used(int n) {
  return std::any_of(kAllRoles.begin(), kAllRoles.end(), [n](const Spans* s) { return in(*s, n); });
}

// The menu item n (1 to 26) takes its label from this message.
const int kMenuMessage[26] = {189, 190, 153, 194, 192, 193, 201, 200, 204, 205, 206, 191, 203,
                              199, 202, 599, 597, 598, 600, 603, 604, 602, 601, 214, 197, 215};

bool allBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
bool hasLowerCase(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}
// Columns first..last (1-based) of a text shown from column 1; past its end
// the text reads as blanks.
std::string columns(const std::string& text, int first, int last) {
  std::string padded = rw::common::fitText(text, static_cast<size_t>(std::max(last, 0)));
  return padded.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

class LanguageRw5 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = rw::testdata::readDataFile("LANGUAGE.RW5");
    if (!file_) return;
    table_ = rw::testdata::loadMessages(*file_);
  }
  void SetUp() override { ASSERT_TRUE(table_) << "LANGUAGE.RW5 missing from " << RW_DATA_DIR; }
  static const std::string& msg(int n) { return (*table_)(n); }

  static inline std::optional<std::string> file_;
  static inline std::optional<MessageTable> table_;
};

TEST_F(LanguageRw5, IsAPlainCodePage437FileOfCrLfLines) {
  const std::string& f = *file_;
  EXPECT_GE(f.size(), 5000u) << "the main program and the converter refuse a shorter file";
  rw::testdata::expectPlainCrLfLines(f);
}

TEST_F(LanguageRw5, CoversEveryNumberTheProgramsRead) {
  EXPECT_GE(table_->count(), static_cast<size_t>(kHighestMessageRead));
}

TEST_F(LanguageRw5, EveryUsedMessageHasTextAndNoOtherDoes) {
  for (const Spans* role : kAllRoles)
    for (const Span& s : *role)
      for (int n = s.first; n <= s.last; ++n)
        EXPECT_FALSE(allBlank(msg(n))) << "message " << n << " is empty";
  for (int n = 1; n <= static_cast<int>(table_->count()); ++n)
    if (!used(n)) {
      EXPECT_EQ(msg(n), "") << "message " << n << " is read by no screen";
    }
}

struct Fit {
  std::vector<int> messages;
  size_t min, max;
  const char* where;
};

TEST_F(LanguageRw5, TextsFitWhereTheyStand) {
  const std::vector<Fit> fits = {
      // start-up and main menu
      {{2}, 1, 36, "start-up picture, row 10 from column 29"},
      {{35}, 1, 31, "start-up picture, row 11 from column 33"},
      {{3}, 1, 33, "start-up picture, row 18 from column 33"},
      {{4}, 1, 51, "start-up picture, row 22 from column 28"},
      {{5}, 1, 70, "row 24, then a typed line"},
      {{6}, 1, 40, "row 24 from column 30, then a typed line"},
      {{7}, 1, 35, "row 25 from column 2, before the data directory"},
      {{9}, 1, 32, "row 25 from column 34, followed by 15 blanks"},
      {{10, 11}, 1, 38, "after a count, before the status corner at column 50"},
      {{14}, 1, 28, "status corner, row 22 from column 53"},
      {{15}, 1, 30, "status corner, row 24 from column 51"},
      {{16, 17, 18, 19}, 1, 26, "status corner, row 23 from column 55"},
      {{65}, 1, 26, "row 25 from column 49, then a typed line"},
      {{66}, 1, 44, "row 19 after a status number, erased with 50 blanks"},
      {{947}, 1, 46, "row 19 from column 35"},
      {{54}, 1, 37, "before a blank and a data directory of up to 42 characters"},
      {{973}, 1, 38, "before a data directory of up to 42 characters"},
      {{971}, 1, 12, "row 25 from column 34, before a file name"},
      {{772, 991}, 1, 70, "row 24, then a typed line"},
      // captions: the field or the next caption follows at a fixed column
      {{23, 24, 25, 26, 27, 28, 34, 522, 523}, 1, 9, "caption at column 2, field at column 12"},
      {{773, 774, 775, 776, 778}, 1, 9, "user caption, kept as 9 characters"},
      {{777}, 1, 11, "user caption of the 25-character text, 11 characters"},
      {{29, 125}, 1, 5, "child caption at column 2, child number from column 7"},
      {{126}, 1, 4, "sex caption at column 70, field at column 75"},
      {{49, 50}, 1, 9, "after a marriage count at row 8, column 68"},
      {{250}, 1, 8, "age caption at row 8, column 67, before the age"},
      {{22}, 1, 21, "title on the top line from column 36, before the date at 58"},
      {{21}, 1, 29, "heading on the top line from column 50"},
      {{147, 148}, 1, 15, "heading from column 34, before the next at column 50"},
      {{98, 116}, 1, 30, "heading on the row-17 line from column 34"},
      {{142}, 8, 8, "heading from column 34; the child number follows at column 42"},
      {{937}, 1, 20, "caption at column 2, field at column 23"},
      {{938}, 1, 28, "caption at column 28, field at column 57"},
      {{939}, 1, 9, "caption at column 63, field at column 73"},
      {{217}, 1, 19, "row 16 from column 20, before a name"},
      {{711}, 1, 22, "row 17 from column 12, before the heading at column 35"},
      {{223}, 1, 8, "heading at column 56, before the order heading at column 65"},
      {{224}, 1, 9, "heading at column 30, before the second list at column 40"},
      {{238}, 1, 12, "list prefix: index, name and number stay left of column 65"},
      {{245}, 1, 19, "heading at column 49, covered by 20 line characters from 48"},
      {{961}, 1, 13, "caption at column 2, detail at column 16"},
      {{962}, 1, 38, "caption at column 38, code at column 77"},
      {{953, 954, 955}, 1, 15, "left of the address box at column 19"},
      {{733}, 1, 5, "row 3 from column 6, name field at column 12"},
      {{119}, 1, 28, "row 24 after 9 blanks, before a 40-character name"},
      {{980}, 1, 15, "row 25 from column 38, inside the gap of message 146"},
      // messages over a name field for a few seconds
      {{90}, 1, 34, "over the 40-character name field, after a blank, before 5 blanks"},
      {{91}, 1, 26, "over the name field from column 27, before the number at 53"},
      {{92, 104}, 1, 30, "over the name field, followed by 10 blanks"},
      {{108}, 1, 38, "row 10 from column 15, before the number at 53"},
      {{232}, 1, 22, "over the father's name from column 30"},
      {{958}, 1, 40, "in the 40-character spouse name"},
      // prompts with an answer field on the same row
      {{93, 94, 105, 106, 940, 97, 99, 101, 112, 113, 122, 131, 132, 133, 135, 138, 140, 227, 228, 229, 966},
       1, 76, "prompt before a one-character answer at column 79"},
      {{109, 216, 218, 221, 237, 244, 959}, 1, 75, "prompt before a one-character answer at column 78"},
      {{976}, 1, 71, "row 25, followed by 5 blanks and a two-character answer at column 78"},
      {{219}, 1, 66, "row 25 before an answer at column 68"},
      {{247}, 1, 68, "row 25 before an answer at column 70"},
      {{162}, 1, 67, "row 8 before an answer at column 70"},
      {{83}, 1, 34, "row 4 from column 2 before an answer at column 37"},
      {{946}, 1, 27, "row 25 from column 52, before an answer at column 79"},
      {{110}, 1, 58, "row 25 before message 111 at column 61"},
      {{111}, 1, 19, "row 25 from column 61"},
      {{136}, 1, 44, "row 25, followed by 34 blanks"},
      {{943}, 1, 26, "row 25 before the program's 52-character same-parents text"},
      {{945}, 1, 40, "row 25 after a parents' numbers"},
      // help lines and messages on one row
      {{87, 96, 114, 117, 118, 120, 121, 146, 150, 207, 208, 209, 212, 213, 220, 222, 225, 226, 231, 233,
        234, 239, 242, 243, 248, 249, 253, 714, 956, 957, 960, 963, 964, 967, 968},
       1, 78, "one row from column 2"},
      {{965}, 1, 77, "after a blank from column 2"},
      {{69}, 1, 34, "before \" 1: \" and a 42-character printer string"},
      {{85}, 1, 37, "before a 42-character value"},
      {{166}, 1, 40, "row 17 from column 5, before message 167"},
      {{167}, 1, 30, "after message 166, then a typed line"},
      {{164}, 1, 48, "row 19 from column 33"},
      {{725, 726, 727, 728, 729, 730, 731, 732, 735}, 1, 75, "from column 6"},
      {{736}, 1, 75, "row 25 from column 2, before the answer at column 78"},
      {{737}, 1, 47, "row 25 from column 33"},
      {{676}, 1, 36, "prompt on row 22 before the data directory field at column 38"},
      {{610, 611, 612, 613, 614, 615, 616}, 1, 58, "second information page, 58 characters"},
      {{848}, 1, 20, "option page 2, row 24 from column 61"},
      {{808}, 1, 68, "option page 2, row 1 after 10 blanks"},
      {{983}, 1, 63, "option page 3, row 1 after 15 blanks"},
      {{851}, 78, 78, "printed, then 78 backspaces and printed again over itself"},
      // letters and words the programs compare
      {{32, 33, 70, 71, 385}, 1, 1, "a one-letter answer"},
      {{88}, 10, 10, "compared with the first 10 characters of a name"},
      {{37}, 36, 36, "twelve three-letter month names"},
      {{703, 704, 705, 706}, 3, 3, "compared with the first 3 characters of a date"},
      {{716, 717, 718, 719, 720, 721, 722, 723, 724}, 3, 3, "compared with the first 3 characters of a word"},
      {{948, 949, 950, 951, 952}, 11, 11, "joined in pairs and split after 11 characters"},
      {{345}, 2, 2, "compared with the first 2 characters of a note line"},
      {{235}, 9, 9, "the nine command letters"},
  };
  for (const Fit& f : fits)
    for (int n : f.messages) {
      EXPECT_GE(msg(n).size(), f.min) << "message " << n << ": " << f.where;
      EXPECT_LE(msg(n).size(), f.max) << "message " << n << " \"" << msg(n) << "\": " << f.where;
    }
  for (int n = 1; n <= kHighestMessageRead; ++n)
    EXPECT_LE(msg(n).size(), 79u) << "message " << n << " is longer than a screen line";
}

TEST_F(LanguageRw5, TextsJoinedOnOneRowFit) {
  // 47 + 86 (husband), 47 + 103 + 12 blanks (wife), from column 2.
  EXPECT_LE(msg(47).size() + msg(86).size(), 78u);
  EXPECT_LE(msg(47).size() + msg(103).size() + 12, 78u);
  // "No. 1 of 2 wives" at row 12, column 61, inside the frame (two numbers
  // of one digit print as three characters each).
  size_t partner = std::max(msg(129).size(), msg(130).size());
  EXPECT_LE(msg(251).size() + msg(252).size() + partner + 6, 19u);
  // Relationship labels on row 25: from column 5 the father caption, a blank
  // and 11 characters, clear of the mother caption at column 45.
  EXPECT_LE(4 + trim(msg(522)).size() + 1 + 11, 44u);
  EXPECT_LE(44 + trim(msg(523)).size() + 1 + 11, 80u);
  // Refusal of a child with two parents: message 946 stands at column 52.
  EXPECT_LE(1 + msg(943).size() + 7 + msg(944).size() + 7, 51u);
}

TEST_F(LanguageRw5, MenuLabelsHaveDistinctHotKeys) {
  std::set<char> keys;
  for (int item = 1; item <= 26; ++item) {
    const std::string& label = msg(kMenuMessage[item - 1]);
    EXPECT_LE(label.size(), 25u) << "item " << item << " \"" << label << "\" is cut to 25 characters";
    auto hot = std::find_if(label.begin(), label.end(), [](char c) {
      unsigned char u = static_cast<unsigned char>(c);
      return (u >= 48 && u <= 90) || u == '*' || u == '+' || u == 142;
    });
    ASSERT_NE(hot, label.end()) << "item " << item << " \"" << label << "\" has no hot key";
    EXPECT_TRUE(keys.insert(*hot).second) << "item " << item << " \"" << label << "\" repeats hot key " << *hot;
  }
}

TEST_F(LanguageRw5, AnswerLettersCanBeTypedAndTold) {
  // Sex letters are compared after folding to upper case and sit beside the
  // fixed values "?", "0", "1" and "2".
  for (int n : {32, 33, 70})
    EXPECT_TRUE(msg(n).size() == 1 && msg(n)[0] >= 'A' && msg(n)[0] <= 'Z') << "message " << n;
  EXPECT_NE(msg(32), msg(33));
  EXPECT_FALSE(hasLowerCase(msg(71) + msg(385)));
  // The command letters: nine distinct capitals, clear of the fixed commands.
  const std::string& commands = msg(235);
  EXPECT_EQ(std::set<char>(commands.begin(), commands.end()).size(), commands.size()) << commands;
  for (char c : commands) {
    EXPECT_TRUE(c >= 'A' && c <= 'Z') << "command letter " << c;
    EXPECT_EQ(std::string("NP").find(c), std::string::npos) << "N and P step through numbers";
  }
  // Child selectors: distinct, typed in upper case, clear of every command.
  const std::string& children = msg(230);
  EXPECT_LE(children.size(), 24u);
  EXPECT_EQ(std::set<char>(children.begin(), children.end()).size(), children.size()) << children;
  EXPECT_FALSE(hasLowerCase(children));
  for (char c : children)
    EXPECT_EQ((commands + "NP+-/<: ").find(c), std::string::npos) << "child selector " << c << " is a command";
}

TEST_F(LanguageRw5, NamesAndWordsMatchTheWayTheyAreCompared) {
  // The no-person name and the always-new name are compared in upper case.
  EXPECT_FALSE(hasLowerCase(msg(88)) || allBlank(msg(88))) << msg(88);
  EXPECT_FALSE(hasLowerCase(msg(89))) << msg(89);
  // Month names: twelve different abbreviations, found again in upper case.
  std::set<std::string> months;
  for (int m = 0; m < 12; ++m) {
    std::string month = upperAscii(msg(37).substr(static_cast<size_t>(3 * m), 3));
    EXPECT_EQ(month.find(' '), std::string::npos) << "month " << m + 1;
    months.insert(month);
  }
  EXPECT_EQ(months.size(), 12u) << msg(37);
  // Date qualifiers stand before a date: capitals, never a number's start.
  for (int n = 703; n <= 706; ++n) {
    EXPECT_FALSE(hasLowerCase(msg(n))) << "message " << n;
    EXPECT_EQ(std::string("0123456789+- ").find(msg(n)[0]), std::string::npos) << "message " << n;
  }
  // Suffixes and prefixes are compared with upper-cased words.
  for (int n = 716; n <= 724; ++n) EXPECT_TRUE(!hasLowerCase(msg(n)) && msg(n)[0] != ' ') << "message " << n;
  for (int n = 258; n <= 269; ++n)
    EXPECT_TRUE(!hasLowerCase(msg(n)) && msg(n).find(' ') == std::string::npos) << "message " << n;
  // Place captions are trimmed at load ("Fa:" keeps "Fa") and must leave the
  // place field at column 31 clear when shown from column 28.
  for (int n = 515; n <= 521; ++n) {
    std::string shown = trim(msg(n));
    if (shown.size() == 3 && shown[2] == ':') shown.resize(2);
    EXPECT_LE(shown.size(), 3u) << "message " << n;
  }
}

// True when `word` stands in `text` on its own, not inside a longer word.
bool containsWord(const std::string& text, const std::string& word) {
  auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool before = at == 0 || !letter(text[at - 1]);
    bool after = at + word.size() == text.size() || !letter(text[at + word.size()]);
    if (before && after) return true;
  }
  return false;
}

TEST_F(LanguageRw5, PromptsNameTheAnswersTheProgramsTakeFromOtherMessages) {
  struct Told {
    std::vector<int> prompts;
    int answer;
  };
  const std::vector<Told> told = {
      {{109, 167, 218, 221, 237, 244, 974, 976}, 70},  // the yes letter
      {{136}, 32},                                       // the sex letters
      {{136}, 33},
      {{108, 690}, 88},  // the no-person name
      {{714}, 345},      // the prefix of a note line that names a file
  };
  for (const Told& t : told)
    for (int n : t.prompts)
      EXPECT_TRUE(containsWord(msg(n), trimRight(msg(t.answer))))
          << "message " << n << " \"" << msg(n) << "\" does not name message " << t.answer;
}

TEST_F(LanguageRw5, TheDoneKeyIsNamedSoThatTheF1OptionCanRenameIt) {
  // The option pages' bottom lines turn their first " F1 " into " F10".
  for (int n : {804, 832}) EXPECT_NE(msg(n).find(" F1  "), std::string::npos) << "message " << n;
  // The F1 option's own caption names the F1 key and is left alone.
  EXPECT_NE(msg(618).find("F1 "), std::string::npos);
  // Elsewhere only the first "F1 " of a message becomes "F10", and the blank
  // after it is lost: one per message, followed by a blank.
  for (int n = 1; n <= kHighestMessageRead; ++n) {
    if (n == 618) continue;
    const std::string& m = msg(n);
    size_t at = m.find("F1 ");
    if (at == std::string::npos) continue;
    EXPECT_TRUE(at + 3 == m.size() || m[at + 3] == ' ') << "message " << n << " would read \"F10" << m.substr(at + 3);
    EXPECT_EQ(m.find("F1 ", at + 1), std::string::npos) << "message " << n << " names F1 twice";
  }
  // Texts shown before the options are read, and texts copied into the
  // page tables, are never renamed: they must name F10 themselves.
  const Spans neverRenamed = {{2, 7}, {35, 35}, {610, 617}, {619, 623}, {655, 676}, {772, 772}, {781, 803},
                              {808, 831}, {837, 848}, {913, 935}, {983, 983}, {988, 989}, {991, 991}};
  for (const Span& s : neverRenamed)
    for (int n = s.first; n <= s.last; ++n)
      EXPECT_EQ(msg(n).find("F1 "), std::string::npos) << "message " << n << " would keep naming F1";
}

TEST_F(LanguageRw5, NameHelpLeavesRoomForTheNameHint) {
  // Message 980 is shown at row 25, column 38 over message 146 (shown from
  // column 2) only when characters 43 to 52 of 146 are blank.
  ASSERT_GE(msg(146).size(), 52u);
  EXPECT_TRUE(allBlank(msg(146).substr(36, 16))) << "characters 37 to 52 of message 146: \"" << msg(146) << "\"";
}

// One field of an option page: the row it stands on and the last column its
// value uses (the number is printed one column left of the field and is
// followed by a blank).  Columns 34 to `lastCol` stay blank in the page text,
// and the caption stands in columns 1 to 33.
struct OptionField {
  int page, row, lastCol;
  const char* option;
};

const std::vector<OptionField> kOptionFields = {
    {1, 3, 46, "FormF"}, {1, 4, 46, "DataF"}, {1, 5, 46, "FormB"}, {1, 6, 46, "Date"},
    {1, 7, 46, "Month"}, {1, 8, 46, "Othr1"}, {1, 9, 46, "Othr2"}, {1, 10, 46, "Othr3"},
    {1, 11, 46, "Othr4"}, {1, 12, 46, "Othr5"}, {1, 13, 46, "OthrM"}, {1, 14, 46, "Menu"},
    {1, 15, 46, "Efcts"}, {1, 16, 46, "Outpt"}, {1, 17, 46, "Enter"}, {1, 18, 46, "NUMBR"},
    {1, 19, 78, "PathF"}, {2, 3, 46, "Vert"}, {2, 4, 46, "Horz"}, {2, 5, 46, "Cor."},
    {2, 6, 46, "Right"}, {2, 7, 46, "Down"}, {2, 8, 46, "ShoGN"}, {2, 9, 46, "LPT"},
    {2, 10, 46, "HEAD"}, {2, 11, 46, "Pause"}, {2, 12, 76, "Comp1-7"}, {2, 13, 76, "Reg1-7"},
    {2, 14, 76, "Bold1-7"}, {2, 15, 76, "Boff1-7"}, {2, 16, 46, "Bo/cm"}, {2, 17, 46, "Bcksp"},
    {2, 18, 46, "CRw/o"}, {2, 19, 46, "Grfsp"}, {2, 20, 46, "CR&LF"}, {2, 21, 78, "Init1"},
    {2, 22, 78, "Init2"}, {2, 23, 78, "Init3"}, {3, 3, 46, "Last1"}, {3, 4, 46, "Last2"},
    {3, 5, 46, "Label"}, {3, 6, 68, "Labl1-6"}, {3, 7, 46, "Audit"}, {3, 8, 46, "DateM"},
    {3, 9, 46, "NoMes"}, {3, 10, 46, "Vbar"}, {3, 11, 46, "Srch"}, {3, 12, 76, "Supr1-7"},
    {3, 13, 76, "SupX1-7"}, {3, 14, 46, "Esc"}, {3, 15, 46, "F1"}, {3, 16, 46, "Rjust"},
    {3, 17, 46, "Wlast"}, {3, 18, 46, "Mouse"}, {3, 19, 46, "Redy1-2"}, {3, 20, 46, "NRed1-2"},
    {3, 21, 46, "NBstr"}, {3, 22, 46, "NAstr"},
};

class OptionPages : public LanguageRw5 {
 protected:
  // The text of a page row as the option pages show it (the 78-character
  // table lines, or the messages of page 3's lower rows), or nullopt for a
  // row that shows no page text.
  static std::optional<std::string> rowText(int page, int row) {
    auto line = [](int k) {  // option-screen text line k
      int n = k <= 24 ? 780 + k : k <= 49 ? 783 + k : 787 + k;
      return rw::common::fitText(msg(n), 78);
    };
    if (page == 1 && row >= 1 && row <= 24) return line(row);
    if (page == 2 && row >= 2 && row <= 25) return line(row + 24);
    if (page == 3 && row >= 3 && row <= 13) return line(row + 47);
    if (page == 3 && row >= 14 && row <= 20) return msg(603 + row);
    if (page == 3 && (row == 21 || row == 22)) return msg(967 + row);
    if (page == 3 && row == 24) return line(24);
    return std::nullopt;
  }
};

TEST_F(OptionPages, EachCaptionStandsOnItsRowWithTheValueColumnsFree) {
  for (const OptionField& f : kOptionFields) {
    std::optional<std::string> text = rowText(f.page, f.row);
    ASSERT_TRUE(text) << f.option;
    EXPECT_FALSE(allBlank(columns(*text, 1, 33))) << f.option << ": no caption on page " << f.page << ", row " << f.row;
    EXPECT_TRUE(allBlank(columns(*text, 34, f.lastCol)))
        << f.option << ": page " << f.page << ", row " << f.row << " covers its value: \"" << *text << "\"";
  }
  // Page 3, row 16: the ID number's caption is shown over columns 18 to 26.
  EXPECT_TRUE(allBlank(columns(*rowText(3, 16), 18, 26))) << msg(619);
}

TEST_F(OptionPages, TextsLeaveThePromptsFree) {
  // Page lines are cut to 78 characters.
  for (const Span& s : Spans{{781, 804}, {808, 832}, {837, 847}})
    for (int n = s.first; n <= s.last; ++n) EXPECT_LE(msg(n).size(), 78u) << "message " << n;
  EXPECT_EQ(rowText(1, 24)->at(77), ' ') << "page 1 and 3 prompt at row 24, column 78";
  EXPECT_EQ(rowText(2, 25)->at(77), ' ') << "page 2 prompt at row 25, column 78";
  EXPECT_TRUE(allBlank(columns(*rowText(2, 24), 61, 78))) << "page 2 shows message 848 at row 24, column 61";
  for (int n : {617, 618, 619, 620, 621, 622, 623, 988, 989}) EXPECT_LE(msg(n).size(), 78u) << "message " << n;
}

// RWUTIL5's texts: where they stand, the letters it compares, and the
// values it puts into them.
TEST_F(LanguageRw5, UtilityTextsFitAndKeepTheirPlaceholders) {
  const std::vector<Fit> fits = {
      {{1001}, 1, 78, "menu title, centred on row 2"},
      {{1002, 1003, 1004, 1005}, 1, 48, "menu items inside the frame from column 18"},
      {{1006}, 1, 58, "row 17 from column 18, before the answer"},
      {{1007}, 1, 78, "row 25 from column 2"},
      {{1008}, 1, 50, "row 20 from column 30"},
      {{1009}, 1, 1, "the stop letter"},
      {{1010, 1014, 1017, 1018, 1021}, 1, 79, "one row from column 1"},
      {{1011, 1012, 1013}, 1, 68, "question before the answer at column 70"},
      {{1016}, 1, 76, "row 12 before a one-character answer"},
      {{1027}, 1, 77, "row 25 after a blank"},
      {{1028}, 1, 56, "row 25 from column 2, before the 21-character file name"},
  };
  for (const Fit& f : fits)
    for (int n : f.messages) {
      EXPECT_GE(msg(n).size(), f.min) << "message " << n << ": " << f.where;
      EXPECT_LE(msg(n).size(), f.max) << "message " << n << " \"" << msg(n) << "\": " << f.where;
    }
  // The menu answers: the digits 1 to 3 and the stop letter, each named first.
  const std::string stop = msg(1009);
  EXPECT_TRUE(stop.size() == 1 && stop[0] >= 'A' && stop[0] <= 'Z') << stop;
  EXPECT_EQ(msg(1002).substr(0, 1), "1");
  EXPECT_EQ(msg(1003).substr(0, 1), "2");
  EXPECT_EQ(msg(1004).substr(0, 1), "3");
  EXPECT_EQ(msg(1005).substr(0, 1), stop);
  // Every value the program puts in has its place, and no place is left empty.
  struct Values {
    std::vector<int> messages;
    int count;
  };
  const std::vector<Values> values = {
      {{1015}, 3}, {{1019, 1022}, 2}, {{1020, 1025, 1029, 1031, 1037}, 1}, {{1023}, 6}, {{1024, 1055}, 5},
      {{1030}, 2}, {{1032, 1034, 1035}, 2}, {{1033, 1036}, 3}, {{1060}, 2},
  };
  for (const Values& v : values)
    for (int n : v.messages) {
      for (int k = 1; k <= 9; ++k) {
        const bool has = msg(n).find("%" + std::to_string(k)) != std::string::npos;
        EXPECT_EQ(has, k <= v.count) << "message " << n << " \"" << msg(n) << "\" and %" << k;
      }
    }
  for (int n = 1038; n <= 1054; ++n) {
    EXPECT_NE(msg(n).find("%1"), std::string::npos) << "message " << n;
    EXPECT_NE(msg(n).find("%2"), std::string::npos) << "message " << n;
    EXPECT_EQ(msg(n).find("%3"), std::string::npos) << "message " << n;
  }
}

}  // namespace
