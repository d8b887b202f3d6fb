// The surname of a name text: markers, suffixes, prefixes.
#include "common/surname.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace rw::common {
namespace {

MessageTable surnameMessages() {
  MessageTable msg(1000);
  const char* suffixes[] = {"JR.", "SR.", "JR ", "SR ", "II ", "III", "IV ", "MD ", "PHD"};
  for (int i = 0; i < 9; ++i) msg.set(kFirstSuffixMessage + i, suffixes[i]);
  const char* prefixes[] = {"VAN", "VON", "DE", "DER", "DEN", "DI", "DA", "DU", "LA", "LE", "DEL", "ST."};
  for (int i = 0; i < 12; ++i) msg.set(kFirstPrefixMessage + i, prefixes[i]);
  return msg;
}

struct Case {
  const char* name;
  const char* expect;  // nullptr: the whole 40-character name
  const char* last1 = "[";
  const char* last2 = "]";
};

TEST(SurnameExtraction, ReadsTheSurnameOfANameText) {
  const MessageTable msg = surnameMessages();
  const Case cases[] = {
      // The last word.
      {"John Smith", "Smith"},
      {"John Henry Smith", "Smith"},
      {"A Smith", "Smith"},
      {"John Smith,", "Smith"},  // a trailing comma is not part of it
      // Markers.
      {"Anna [de la Cruz] Ortega", "de la Cruz"},
      {"[Smith] John", "Smith"},
      {"Anna [] Ortega", ""},
      {"Anna ]Cruz[ Ortega", "Ortega"},  // closing before opening: no marked surname
      {"Anna [Cruz Ortega", "Ortega"},   // no closing marker
      {"Anna <Cruz> Ortega", "Cruz", "<", ">"},
      {"Anna |Cruz| Ortega", "Cruz", "|", "|"},  // one character for both markers
      {"Anna |Cruz Ortega", "Ortega", "|", "|"},
      {"John [Smith] Jr.", "Smith"},
      // Suffixes: a word ending in "." or whose first three letters are one.
      {"John Smith Jr.", "Smith"},
      {"John Smith jr", "Smith"},
      {"John Smith, Jr.", "Smith"},
      {"John Smith III", "Smith"},
      {"John Smith PhD", "Smith"},
      {"John Smith Phdson", "Smith"},  // only three letters are compared
      {"John Smith Iverson", "Iverson"},
      {"John Smith Jr. MD", "Smith"},
      {"John Smith Esq.", "Smith"},
      // One prefix word in front of the last word, never the first word.
      {"Ludwig van Beethoven", "van Beethoven"},
      {"Anna de Vries", "de Vries"},
      {"Anna Maria De Vries Jr.", "De Vries"},
      {"Anna la de Vries", "de Vries"},  // only the word directly in front
      {"van Beethoven", "Beethoven"},
      {"Van Morrison", "Morrison"},
      {"Anna st. Clair", "st. Clair"},
      // Nothing to tell apart: the whole name.
      {"Smith", nullptr},
      {"Smith Jr.", nullptr},
      {"", ""},  // all blank: nothing after the scan's blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = fitText(c.name, 40);
    std::string expect = c.expect ? c.expect : name;
    EXPECT_EQ(extractSurname(name, c.last1, c.last2, msg), expect);
  }
}

TEST(SurnameExtraction, UsesTheWholeFortyCharacterField) {
  const MessageTable msg = surnameMessages();
  // A name that fills the field: its last character is the last word's end.
  std::string full = "Maximilian Alexander Fitzgerald-Worthing";
  ASSERT_EQ(full.size(), 40u);
  EXPECT_EQ(extractSurname(full, "[", "]", msg), "Fitzgerald-Worthing");
  // A longer text is cut to 40 characters first; a shorter one padded.
  EXPECT_EQ(extractSurname(full + " Jr.", "[", "]", msg), "Fitzgerald-Worthing");
  EXPECT_EQ(extractSurname("Ann Lee", "[", "]", msg), "Lee");
  // A marker in the last two places opens nothing.
  std::string late = fitText("Ann Lee", 38) + "[]";
  EXPECT_EQ(extractSurname(late, "[", "]", msg), "[]");
}

TEST(SurnameExtraction, EmptyMarkersAndAnEmptyTableAreHarmless) {
  const MessageTable none;
  EXPECT_EQ(extractSurname("John Smith Jr.", "", "", none), "Smith");  // "." still marks a suffix
  EXPECT_EQ(extractSurname("John Smith III", "", "", none), "III");
  EXPECT_EQ(extractSurname("Ludwig van Beethoven", "[", "]", none), "Beethoven");
}

}  // namespace
}  // namespace rw::common
