// Relationship names for a table of (printed person, relationship person)
// pairs: both given by their lines of descent from the start person (the
// slot chosen at each level), with the words built from the language file
// and with the shipped RELATION.RW5.
#include <gtest/gtest.h>

#include <vector>

#include "descend/relationship.h"
#include "descend_rig.h"

namespace rw::descend::test {
namespace {

using Line = std::vector<int>;  // slot chosen at levels 1, 2, ...

// A person's number from his line: distinct for distinct lines.
uint32_t keyOf(const Line& line) {
  uint32_t k = 1;
  for (int s : line) k = k * 31 + static_cast<uint32_t>(s);
  return k;
}

// The path a line gives: every level holds three children of the person
// above, the chosen one current.
GenerationPath pathOf(const Line& line) {
  GenerationPath p;
  p.setStart(keyOf({}));
  Line prefix;
  for (size_t l = 1; l <= line.size(); ++l) {
    for (int s = 1; s <= 3; ++s) {
      Line child = prefix;
      child.push_back(s);
      p.entries[l][static_cast<size_t>(s)] = keyOf(child);
    }
    p.current[l] = line[l - 1];
    prefix.push_back(line[l - 1]);
  }
  return p;
}

// Parents' marriage and father from the line (each couple one marriage).
Relative relativeOf(const Line& line) {
  Relative r;
  r.level = static_cast<int>(line.size());
  r.key = keyOf(line);
  if (!line.empty()) {
    Line parent(line.begin(), line.end() - 1);
    r.parents = keyOf(parent) + 7'000'000;
    r.father = keyOf(parent);
  }
  return r;
}

Line ones(int n, int first = 1) {
  Line l(static_cast<size_t>(n), 1);
  if (n > 0) l[0] = first;
  return l;
}

struct Pair {
  Line printed, target;
  bool female;
  const char* builtIn;
  const char* fromFile;
};

TEST(RelationshipNames, TableOfPairs) {
  const common::MessageTable msg = rwcMessages();
  const WordTables words = WordTables::from(msg);
  const auto bytes = store::test::readHostFile(std::string(RW_SOURCE_DIR) + "/data/RELATION.RW5");
  ASSERT_GT(bytes.size(), 47380u);
  const RelationFile file(bytes);
  const std::vector<Pair> pairs = {
      {{1, 2, 1}, {1, 2, 1}, false, "(self)", "(self)"},
      {{1, 2}, {1, 3}, false, "(brother)", "(brother)"},
      {{1, 2}, {1, 3}, true, "(sister)", "(sister)"},
      {{}, {1}, false, "(father)", "(father)"},
      {{}, {1, 1}, true, "(grand mother)", "(grandmother)"},
      {{}, ones(6), false, "(4th great grand father)", "(4th great-grandfather)"},
      {{}, ones(25), false, "(23rd GREAT grand father)", "(23rd great-grandfather)"},
      {ones(30), {}, false, "(28th great grand son)", "(28th great-grandson)"},
      {ones(23), {}, true, "(21st GREAT grand daughter)", "(21st great-granddaughter)"},
      {{1}, {2, 1}, false, "(uncle)", "(uncle)"},
      {{1}, {2, 1, 1}, true, "(great aunt)", "(great-aunt)"},
      {{1}, ones(7, 2), false, "(5th great uncle)", "(5th great-uncle)"},
      {ones(3, 2), {1}, false, "(grand nephew)", "(grandnephew)"},
      {ones(7, 2), {1}, true, "(4th great grand niece)", "(4th great-grandniece)"},
      {{2, 1}, {1, 1}, false, "(1st cousin)", "(1st cousin)"},
      {{1, 2, 1}, {1, 3, 2}, true, "(1st cousin)", "(1st cousin)"},
      {{2, 1, 1}, {1, 1, 1}, false, "(2nd cousin)", "(2nd cousin)"},
      {ones(30, 2), ones(30, 1), false, "(29th cousin)", "(29th cousin)"},
      {{2, 1, 1}, {1, 1}, false, "(1st cousin once removed)", "(1st cousin once removed)"},
      {{2, 1}, {1, 1, 1}, false, "(1st cousin once removed)", "(1st cousin once removed)"},
      {ones(30, 2), {1, 1}, false, "(1st cousin 28 times removed)", "(1st cousin 28 times removed)"},
      {{1, 2, 1, 1, 1}, {1, 1, 1}, true, "(1st cousin twice removed)", "(1st cousin twice removed)"},
      {ones(25, 2), ones(4, 1), false, "(3rd cousin 21 times removed)", "(3rd cousin 21 times removed)"},
  };
  for (const Pair& p : pairs) {
    const Relationship r = classify(relativeOf(p.printed), pathOf(p.printed), relativeOf(p.target), pathOf(p.target));
    Sex sex;
    sex.female = p.female;
    sex.male = !p.female;
    EXPECT_EQ(relationText(r, sex, words, msg, nullptr).text, p.builtIn)
        << "printed at level " << p.printed.size() << ", target at level " << p.target.size();
    EXPECT_EQ(relationText(r, sex, words, msg, &file).text, p.fromFile)
        << "printed at level " << p.printed.size() << ", target at level " << p.target.size();
  }
}

TEST(RelationshipNames, HalfSiblingsAndUnknownSex) {
  const common::MessageTable msg = rwcMessages();
  const WordTables words = WordTables::from(msg);
  Relative a = relativeOf({1, 2}), b = relativeOf({1, 3});
  b.parents = 99;  // another marriage of the same father
  const Relationship r = classify(a, pathOf({1, 2}), b, pathOf({1, 3}));
  EXPECT_EQ(r.kind, Kind::kHalfSibling);
  EXPECT_EQ(relationText(r, Sex::of("2", msg), words, msg, nullptr).text, "(half-sister)");
  // No sex: the male sibling word, the female final word.
  EXPECT_EQ(relationText({Kind::kSibling}, Sex::of(" ", msg), words, msg, nullptr).text, "(brother)");
  EXPECT_EQ(relationText({Kind::kDirect, 1, 0, true}, Sex::of(" ", msg), words, msg, nullptr).text, "(mother)");
  EXPECT_TRUE(Sex::of("1", msg).male);
  EXPECT_TRUE(Sex::of("M", msg).male);
  EXPECT_TRUE(Sex::of("F", msg).female);
}

TEST(RelationshipNames, RecordMapAndDamagedFiles) {
  // The extended block only for the older generation of a long file.
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 1, 1, true}, false), 151);
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 1, 1, true}, true), 586);
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 1, 1, false}, true), 151);
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 1, 28, false}, false), 583);
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 28, 1, true}, true), 991);
  EXPECT_EQ(relationRecord({Kind::kRemovedCousin, 1, 2, false}, false), 180);

  std::string bytes(81 * 2, ' ');
  bytes.replace(0, 8, "(papa)\x1b\x0c");
  bytes.replace(39, 6, "(mama)");
  bytes.replace(81, 5, "(son)");
  bytes.resize(81 + 42);  // record 2 cut inside its female text
  const RelationFile file(bytes);
  EXPECT_TRUE(file.tooShort());
  EXPECT_EQ(file.text(1, false), "(papa)") << "control bytes become blanks";
  EXPECT_EQ(file.text(1, true), "(mama)");
  EXPECT_EQ(file.text(2, false), "(son)");
  EXPECT_EQ(file.text(2, true), "");
  EXPECT_EQ(file.text(500, false), "") << "records past the end print nothing";
  const common::MessageTable msg = rwcMessages();
  EXPECT_EQ(WordTables::from(msg).removal[30], "30 times");
  EXPECT_EQ(WordTables::from(msg).ordinal[22], "22nd");
}

}  // namespace
}  // namespace rw::descend::test
