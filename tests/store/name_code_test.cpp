// The name code of a name: the examples, the surname markers, suffix and
// prefix words from the language file, and the edge cases of the scan.
#include <gtest/gtest.h>

#include "common/text.h"
#include "store/name_code.h"
#include "store_support.h"

namespace rw::store {
namespace {

NameCodeRules plainRules() {
  NameCodeRules r;
  r.markers = {"[", "]"};
  return r;
}

NameCodeRules languageRules(std::string_view last1 = "[", std::string_view last2 = "]") {
  return nameCodeRules(test::storeMessages(), last1, last2);
}

struct Example {
  const char* name;
  const char* code;
};

void expectCodes(const NameCodeRules& rules, const std::vector<Example>& examples) {
  for (const auto& e : examples) EXPECT_EQ(nameCode(e.name, rules), e.code) << '"' << e.name << '"';
}

TEST(NameCode, GivesTheCodesOfTheExamples) {
  expectCodes(plainRules(), {
                                {"John Henry Smith", "SMITHJOHN "},
                                {"Mary Ann Lee", "LEE  MARY "},
                                {"Jo [Smithson] Kay", "SMITHJO   "},
                                {"Smith", "SMITHSMITH"},
                                {"John Smith Jr.", "SMITHJOHN "},
                            });
}

TEST(NameCode, ReadsTheScanOfTheSurnameAndGivenNameToTheLetter) {
  expectCodes(plainRules(), {
                                // A first word of 2-4 letters keeps its blank; 1 letter or 5+ gives 5 characters.
                                {"Al Bundy", "BUNDYAL   "},
                                {"J Edgar Hoover", "HOOVEJ    "},
                                {"Elizabeth Taylor", "TAYLOELIZA"},
                                // Only a-z are folded; accented letters stay as they are.
                                {"\x82mile Zola", "ZOLA \x82MILE"},
                                // A comma after a short surname does not stay in the code.
                                {"Mary Ann Lee,", "LEE  MARY "},
                                // Trailing blanks and a name of one letter.
                                {"Ann Lee      ", "LEE  ANN  "},
                                {"X", "     X    "},
                                {"", "          "},
                                // A one-letter name: the scan stops on the blank after it.
                                // A surname starting at position 4 or earlier is never skipped.
                                {"Ed Jr.", "JR.  ED   "},
                                // Words ending in a period are skipped until the scan reaches the front.
                                {"Dr. A. B.", "A.   DR.  "},
                            });
}

TEST(NameCode, TakesTheSurnameBetweenTheMarkers) {
  const std::string at38 = common::fitText("John", 37) + "[Z]";
  const std::string at39 = common::fitText("John", 38) + "[]";
  expectCodes(plainRules(), {
                                {"[Smith] John", "SMITH[SMIT"},
                                {"Anna [de la Cruz] Lopez", "DE LAANNA "},
                                {"Jo [] Kay", "     JO   "},
                                {"Jo [Li] Kay", "LI   JO   "},
                                // Closing marker before the opening one: read as unmarked.
                                {"Jo ]Smith[ Kay", "KAY  JO   "},
                                // No closing marker at all.
                                {"Jo [Smith Kay", "KAY  JO   "},
                                {at38.c_str(), "Z    JOHN "},
                                // Opening marker at position 39: read as unmarked.
                                {at39.c_str(), "[]   JOHN "},
                            });
}

TEST(NameCode, WithEqualMarkersLooksForTheClosingMarkerAfterTheOpeningOne) {
  NameCodeRules r = plainRules();
  r.markers = {"|", "|"};
  expectCodes(r, {
                     {"Jo |Smithson| Kay", "SMITHJO   "},
                     {"Jo |Smithson Kay", "KAY  JO   "},
                 });
}

TEST(NameCode, SkipsSuffixWordsAndJoinsPrefixWordsFromTheLanguageFile) {
  expectCodes(languageRules(), {
                                   {"John Smith III", "SMITHJOHN "},
                                   {"John Smith Jr", "SMITHJOHN "},
                                   {"John Smith jr", "SMITHJOHN "},
                                   {"John Smith PhD", "SMITHJOHN "},
                                   {"John Smith Junior", "JUNIOJOHN "},  // "JUN" is no suffix
                                   {"Ludwig van Beethoven", "VAN BLUDWI"},
                                   {"Anna de Groot", "DE GRANNA "},
                                   // A prefix that is the first word is not joined.
                                   {"Van Halen", "HALENVAN  "},
                                   // Only the word directly in front is looked at.
                                   {"Maria de la Cruz", "LA CRMARIA"},
                               });
  // Without the language file's words the same names read differently.
  expectCodes(plainRules(), {
                                {"John Smith III", "III  JOHN "},
                                {"Ludwig van Beethoven", "BEETHLUDWI"},
                            });
}

TEST(NameCodeRules, TakeMarkersFromTheOptionsAndWordsFromTheMessages) {
  common::MessageTable m(1000);
  m.set(716, "jr.");
  m.set(718, "JR ");
  m.set(258, "van ");
  m.set(259, "");
  const NameCodeRules r = nameCodeRules(m, "<", ">");
  EXPECT_EQ(r.markers.open, "<");
  EXPECT_EQ(r.markers.close, ">");
  EXPECT_EQ(r.suffixes, (std::vector<std::string>{"JR.", "JR "}));
  EXPECT_EQ(r.prefixes, (std::vector<std::string>{"VAN"}));
  EXPECT_EQ(nameCode("Jo <Smith> Kay", r), "SMITHJO   ");
  EXPECT_EQ(nameCode("Jo [Smith] Kay", r), "KAY  JO   ");
}

}  // namespace
}  // namespace rw::store
