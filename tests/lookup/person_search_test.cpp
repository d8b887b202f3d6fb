// The person search over a small person file: which persons a typed text
// finds, in which order, with which found flags, and what it leaves on the
// screen when a read by position fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store/store_support.h"
#include "fieldedit/field_editor.h"
#include "lookup/person_search.h"
#include "store/name_code.h"

namespace rw::lookup {
namespace {

using store::PersonRecord;
using store::RecordStore;

// The exit keys a field edit can end with; personSearch takes one to choose between the exact name
// and the name code.
constexpr int kEnter = fieldedit::kExitEnter;
constexpr int kDown = fieldedit::kExitDown;
constexpr int kF8 = fieldedit::kExitF8;

// A fresh person file with name-code rules that take "[" and "]" as surname markers.
struct SearchRig : store::test::StoreRig {
  PersonSearch search;

  SearchRig() {
    openFresh();
    store->nameRules = store::nameCodeRules(messages, "[", "]");
  }

  // The insert's status is not checked; the returned number is the one taken before the insert.
  uint32_t add(std::string_view name, std::string_view id = "") {
    RecordStore& s = *store;
    const uint32_t n = store::takeNextNumber(s, store::DataFile::Person);
    s.person = PersonRecord{};
    s.person.set(PersonRecord::name, name);
    s.person.set(PersonRecord::idNumber, id);
    s.person.set(PersonRecord::sex, "M");
    // All five event locations are set to 0.
    for (size_t i = 1; i <= 5; ++i) s.person.set(PersonRecord::eventLocation(i), 0);
    store::insertPerson(s, n);
    return n;
  }

  // Nothing written: searches that find nothing say nothing.
  bool screenBlank() const {
    for (int r = 1; r <= 25; ++r)
      if (!row(r).empty()) return false;
    return true;
  }

  // first starts a search from the text and the exit key; next continues with an empty text,
  // relying only on the state kept in `search`.
  FoundFlag first(std::string_view text, int exitKey, SearchOptions options = {}) {
    return personSearch(*store, search, text, SearchMode::kFirst, exitKey, options);
  }
  FoundFlag next() { return personSearch(*store, search, "", SearchMode::kNext, kEnter, {}); }

  // The name of the person found, read again by number as the screens do.
  std::string foundName() {
    // This read overwrites the person buffer, so the next call must not depend on what the buffer
    // holds.
    store::getPersonByNumber(*store, search.foundNumber);
    return common::trimRight(store->person.get(PersonRecord::name));
  }

  // Every person a text finds: the first match, then next matches while
  // the search says more follow.  Each flag but the last must say so.
  std::vector<std::string> walk(std::string_view text, int exitKey, SearchOptions options = {}) {
    std::vector<std::string> names;
    // kNone ends the walk, and so does kLast; the cap of 100 names stops a search that never ends.
    for (FoundFlag f = first(text, exitKey, options); f != FoundFlag::kNone; f = next()) {
      EXPECT_NE(search.foundNumber, 0u);
      names.push_back(foundName());
      if (f == FoundFlag::kLast || names.size() > 100) return names;
    }
    // Reaching here with names means a kMore was followed by kNone; only a first search that finds
    // nothing passes.
    EXPECT_TRUE(names.empty()) << "a next match came back empty after " << names.back();
    return names;
  }
};

using Names = std::vector<std::string>;

struct Case {
  const char* what;
  std::string text;
  int exitKey;
  SearchOptions options;
  Names found;
};

void runCases(SearchRig& rig, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": \"" + c.text + "\"");
    EXPECT_EQ(rig.walk(c.text, c.exitKey, c.options), c.found);
  }
}

// The first field turns on the exact-name search; the second, set in kRjust below, makes
// identification numbers right-justified.
constexpr SearchOptions kExact{1, 0};   // Srch 1
constexpr SearchOptions kCodeOnly{0, 0};

TEST(PersonSearch, ExactNameFirstThenNameCodeAsTheOptionAndF8Decide) {
  SearchRig rig;
  rig.add("John Smith");
  rig.add("Mary Smith");
  rig.add("John Henry Smith");
  rig.add("JOHN SMITH");
  rig.add("Johnny Smithson");
  rig.add("john smith");
  rig.add("John Smith Jr.");
  // Seven persons; the cases show that letters a to z match in any case, and that a middle name or
  // " Jr." still gives the SMITHJOHN code.
  runCases(rig, {
      {"exact name, every letter case, in the order they were stored", "John Smith", kEnter, kExact,
       {"John Smith", "JOHN SMITH", "john smith"}},
      {"any key but F8 tries the exact name", "JOHN smith", kDown, kExact, {"John Smith", "JOHN SMITH", "john smith"}},
      {"a single exact match", "John Henry Smith", kEnter, kExact, {"John Henry Smith"}},
      {"F8 skips the exact name: every SMITHJOHN", "John Smith", kF8, kExact,
       {"John Smith", "John Henry Smith", "JOHN SMITH", "john smith", "John Smith Jr."}},
      {"Srch 0 skips it as well", "John Smith", kEnter, kCodeOnly,
       {"John Smith", "John Henry Smith", "JOHN SMITH", "john smith", "John Smith Jr."}},
      {"no one of that name: the name code", "John Q. Smith", kEnter, kExact,
       {"John Smith", "John Henry Smith", "JOHN SMITH", "john smith", "John Smith Jr."}},
      {"a longer first name is a different code", "Johnny Smithson", kF8, kExact, {"Johnny Smithson"}},
      {"no such name code", "Jon Smith", kEnter, kExact, {}},
      {"a blank text finds no one", "", kEnter, kExact, {}},
  });
}

TEST(PersonSearch, IdentificationNumberAfterASlashElseTheTextAsAName) {
  SearchRig rig;
  // Twelve blanks and "123": the number right-justified in 15 characters, found by "/123" only
  // when the option says so.
  rig.add("Ann Lee", std::string(12, ' ') + "123");
  rig.add("Bob Lee", "A-17");
  rig.add("Cy Lee", std::string(12, ' ') + "123");
  rig.add("Di Lee", std::string(12, ' ') + "123");
  // A person whose name is "/999", to show the exact name tried before any number.
  rig.add("/999");
  rig.add("Eve Lee", "123");
  constexpr SearchOptions kRjust{0, 1};
  // Without kRjust the typed "123" is compared as it stands and finds only Eve Lee's
  // left-justified number.
  runCases(rig, {
      {"right-justified numbers", "/123", kEnter, kRjust, {"Ann Lee", "Cy Lee", "Di Lee"}},
      {"trailing blanks of the typed number do not count", "/123     ", kEnter, kRjust, {"Ann Lee", "Cy Lee", "Di Lee"}},
      {"left-justified as typed", "/123", kEnter, {}, {"Eve Lee"}},
      {"a backslash as well, letter case ignored", "\\a-17", kF8, {}, {"Bob Lee"}},
      {"the exact name comes first", "/999", kEnter, kExact, {"/999"}},
      {"an unknown number is searched as a name, slash included", "/999", kF8, kRjust, {"/999"}},
      {"a slash alone matches no blank number", "/", kEnter, kRjust, {}},
      {"only characters 2 to 16 are the number", "/" + std::string(12, ' ') + "123xyz", kEnter, {},
       {"Ann Lee", "Cy Lee", "Di Lee"}},
  });
}

TEST(PersonSearch, WildcardHalvesWalkTheirIndexFromTheTypedPart) {
  SearchRig rig;
  rig.add("Mary Smith");
  rig.add("Albert King");
  rig.add("John Smithson");
  rig.add("Bob Al");
  rig.add("alice Brown");
  rig.add("Adam Smit");
  rig.add("Al Jones");
  rig.add("Zoe Smythe");
  // In name-code order: AL   BOB, BROWNALICE, JONESAL, KING ALBER, SMIT ADAM, SMITHJOHN, SMITHMARY, SMYTHZOE.
  const Names all = {"Bob Al", "alice Brown", "Al Jones", "Albert King", "Adam Smit", "John Smithson", "Mary Smith",
                     "Zoe Smythe"};
  // A surname wildcard matches every name code starting with the typed part; a given-name wildcard
  // matches given names starting with it, in any case.
  runCases(rig, {
      {"a surname: every name code beginning with it", "? Smith", kEnter, kExact, {"John Smithson", "Mary Smith"}},
      {"a short surname keeps its blank", "? Smit", kF8, {}, {"Adam Smit"}},
      {"a given name: every name beginning with it, any case", "Al ?", kEnter, kExact,
       {"Al Jones", "Albert King", "alice Brown"}},
      {"a one-letter given name", "Z ?", kEnter, {}, {"Zoe Smythe"}},
      {"a question mark alone: everyone in name-code order", "?", kEnter, kExact, all},
      {"two question marks", "? ?", kF8, {}, all},
      {"two question marks, more blanks", "?   ?", kEnter, {}, all},
      {"no surname from there on", "? Zz", kEnter, {}, {}},
      {"a surname after every stored one", "? Zzzzz", kEnter, {}, {}},
      {"no given name from there on", "Ax ?", kEnter, {}, {}},
      {"a given name after every stored one", "Zzz ?", kEnter, {}, {}},
      {"question marks without a blank are no wildcard", "??", kEnter, {}, {}},
  });
}

// Each text runs with both Enter and F8 and both options on; none may find anyone, write to the
// screen or pause.
TEST(PersonSearch, EveryFormOfSearchOnAnEmptyPersonFileFindsNoOneQuietly) {
  SearchRig rig;
  for (const char* text : {"John Smith", "/123", "\\123", "? Smith", "Al ?", "?", "? ?", ""}) {
    for (int exitKey : {kEnter, kF8}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(rig.first(text, exitKey, {1, 1}), FoundFlag::kNone);
      EXPECT_EQ(rig.search.foundNumber, 0u);
    }
  }
  EXPECT_TRUE(rig.screenBlank()) << rig.screen();
  EXPECT_EQ(rig.pausedSeconds(), 0u);
}

// Names in code page 437 fill the whole field; accented letters are not
// folded (only a to z are), as the file's collating sequence orders them.
TEST(PersonSearch, FullWidthNamesWithAccentedLettersAreFoundByTheirExactBytes) {
  // Only bytes a to z are folded, so an accented capital and its small form are different letters
  // for the search.
  SearchRig rig;
  // "Ärne Öberg" and a name of exactly 40 characters with ü and é.
  const std::string arne = "\x8E" "rne \x99" "berg";
  const std::string full = "Hans-J\x81rgen Friedrich Wilhelmus L\x82vesque";
  // The name fills the whole 40-character field, so the case typed past it shows the text being
  // cut to 40.
  ASSERT_EQ(full.size(), 40u);
  rig.add(arne);
  rig.add(full);
  rig.add("Arne Oberg");
  runCases(rig, {
      {"accented capitals as stored", "\x8E" "RNE \x99" "BERG", kEnter, kExact, {arne}},
      {"a small accented letter is another letter", "\x84" "rne \x94" "berg", kEnter, kExact, {}},
      {"nor does it match the plain letters", "Arne Oberg", kEnter, kExact, {"Arne Oberg"}},
      {"the whole 40 characters, a-z in any case", common::upperAscii(full), kEnter, kExact, {full}},
      {"typed past the field: cut to 40", full + "XYZ", kEnter, kExact, {full}},
      {"its name code", "Hans-J\x81rgen L\x82vesque", kF8, {}, {full}},
      {"an accented given-name start", "\x8E" "r ?", kEnter, {}, {arne}},
      {"the small form of it", "\x84" "r ?", kEnter, {}, {}},
      {"a surname with an accented capital", "? \x99" "berg", kEnter, {}, {arne}},
  });
}

TEST(PersonSearch, NextMatchReturnsToTheSavedPlaceWhateverWasReadByNumberMeanwhile) {
  SearchRig rig;
  const uint32_t ann = rig.add("Ann Lee");
  rig.add("Ann Lee");
  const uint32_t third = rig.add("Ann Lee");
  const uint32_t bob = rig.add("Bob Lee");

  // kMore after the first of three equal names: foundNumber is the first, and the buffer already
  // holds the match that follows.
  ASSERT_EQ(rig.first("Ann Lee", kEnter, kExact), FoundFlag::kMore);
  EXPECT_EQ(rig.search.foundNumber, ann);
  EXPECT_NE(rig.store->person.get(PersonRecord::number), ann) << "the buffer holds the following match";
  // Reading another person by number between calls must not move the point where next continues.
  store::getPersonByNumber(*rig.store, bob);
  ASSERT_EQ(rig.next(), FoundFlag::kMore);
  EXPECT_EQ(rig.search.foundNumber, ann + 1);
  store::getPersonByNumber(*rig.store, ann);
  ASSERT_EQ(rig.next(), FoundFlag::kLast);
  EXPECT_EQ(rig.search.foundNumber, third);

  // A new first match starts a new search: the next one follows it.
  ASSERT_EQ(rig.first("Ann Lee", kEnter, kExact), FoundFlag::kMore);
  // A new first search on "? Lee" replaces the one still running: three Ann Lees, then Bob Lee
  // last in name-code order.
  ASSERT_EQ(rig.first("? Lee", kEnter, kExact), FoundFlag::kMore);
  EXPECT_EQ(rig.search.foundNumber, ann);
  EXPECT_EQ(rig.next(), FoundFlag::kMore);
  EXPECT_EQ(rig.next(), FoundFlag::kMore);
  EXPECT_EQ(rig.next(), FoundFlag::kLast);
  EXPECT_EQ(rig.search.foundNumber, bob);
  EXPECT_TRUE(rig.screenBlank()) << rig.screen();
}

TEST(PersonSearch, AFollowingMatchThatIsGoneIsReportedAndEndsTheWalk) {
  SearchRig rig;
  rig.add("Ann Lee");
  const uint32_t second = rig.add("Ann Lee");
  ASSERT_EQ(rig.first("Ann Lee", kEnter, kExact), FoundFlag::kMore);
  // The second match is deleted after the first call has already saved it as the following match.
  store::getPersonByNumber(*rig.store, second);
  store::deletePerson(*rig.store);

  // The cursor is put on row 1 so the error line lands there.
  rig.console->locate(1, 1);
  EXPECT_EQ(rig.next(), FoundFlag::kNone);
  EXPECT_EQ(rig.search.foundNumber, 0u);
  // The failed read is shown with its status, followed by a 3-second pause, and the walk ends with
  // foundNumber 0.
  EXPECT_EQ(rig.row(1), "error GET DIRECT STAT= 43");
  EXPECT_EQ(rig.pausedSeconds(), 3u);
}

TEST(PersonSearch, ANextMatchWithoutAFirstIsAReportedFailureNotACrash) {
  SearchRig rig;
  rig.add("Ann Lee");
  // No first search has run, so next has no saved place; the call must report a failed read and
  // return kNone.
  rig.console->locate(1, 1);
  EXPECT_EQ(rig.next(), FoundFlag::kNone);
  EXPECT_EQ(rig.row(1).rfind("error GET DIRECT STAT=", 0), 0u) << rig.row(1);
}

}  // namespace
}  // namespace rw::lookup
