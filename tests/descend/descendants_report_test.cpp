// The descendants report over a small family made through the store: the
// exact text for each setting that changes it (expected files under
// tests/fixtures/descend; RW_UPDATE_FIXTURES=1 writes them anew), and the
// damaged data that must still end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "descend_rig.h"

namespace rw::descend::test {
namespace {

using common::Destination;

std::string fixturePath(const std::string& name) { return std::string(RW_FIXTURES) + "/descend/" + name; }

// Compares with a fixture; line ends made visible so that a wrong
// terminator shows in the failure.
void expectFixture(const std::string& name, const std::string& got) {
  if (std::getenv("RW_UPDATE_FIXTURES") != nullptr) {
    std::ofstream(fixturePath(name), std::ios::binary) << got;
    return;
  }
  const std::string want = store::test::readHostFile(fixturePath(name));
  ASSERT_FALSE(want.empty()) << "missing fixture " << name;
  EXPECT_EQ(got, want) << "fixture " << name;
}

struct Case {
  const char* fixture;
  Destination where;
  ReportSettings settings;
  uint32_t relationPerson = 0;
  std::function<void(common::Options&)> options = {};
};

ReportSettings base() {
  ReportSettings s;
  s.lineWidth = 80;
  return s;
}

template <typename F>
ReportSettings with(F change) {
  ReportSettings s = base();
  change(s);
  return s;
}

TEST(DescendantsReport, TextForEachSetting) {
  const std::vector<Case> cases = {
      {"plain.txt", Destination::kPlainFile, base()},
      {"numbers_ids_blank_lines.txt", Destination::kPlainFile, with([](ReportSettings& s) {
         s.numbers = true;
         s.idNumbers = true;
         s.blankAfterFamily = true;
       })},
      {"all_notes_spouse_notes.txt", Destination::kPlainFile, with([](ReportSettings& s) {
         s.notes = NotesMode::kAll;
         s.spouseNotes = true;
         s.lineWidth = 100;
       })},
      {"starred_notes.txt", Destination::kPlainFile, with([](ReportSettings& s) { s.notes = NotesMode::kStarred; })},
      {"relationship.txt", Destination::kPlainFile, base(), 11},
      {"two_generations.txt", Destination::kPlainFile, with([](ReportSettings& s) { s.generations = 2; })},
      {"print_file_bold_margins_pages.txt", Destination::kPrintFile,
       with([](ReportSettings& s) {
         s.leftMargin = 4;
         s.topMargin = 1;
         s.linesPerPage = 9;
       }),
       0,
       [](common::Options& o) {
         o.boldNames = 1;
         o.showGenerations = 1;
       }},
      {"print_file_overstrike_lf.txt", Destination::kPrintFile, with([](ReportSettings& s) { s.headerDate = false; }), 11,
       [](common::Options& o) {
         o.backspace = 1;
         o.crWithoutLf = 0;
         o.lineEnding = 3;
       }},
      {"narrow_spouse_wrap.txt", Destination::kPlainFile, with([](ReportSettings& s) {
         s.lineWidth = 50;  // below 50 would read as 132
         s.numbers = true;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    DescendRig rig;
    rig.smallFamily();
    std::ofstream(rig.file("JOHN.TXT"), std::ios::binary) << "Letter of 1871:\r\n#a hidden line\r\nDear brother\r\n";
    if (c.options) c.options(rig.options);
    expectFixture(c.fixture, rig.reportToFile(c.where, 1, c.settings, c.relationPerson));
    EXPECT_EQ(rig.last, Outcome::kDone);
  }
}

TEST(DescendantsReport, AppendsToAnExistingFile) {
  DescendRig rig;
  rig.smallFamily();
  std::ofstream(rig.file("OUT.TXT"), std::ios::binary) << "kept\r\n";
  const std::string text = rig.reportToFile(Destination::kPlainFile, 4, base());
  EXPECT_EQ(text.rfind("kept\r\n", 0), 0u);
  EXPECT_NE(text.find("Robert Smith"), std::string::npos);
}

TEST(DescendantsReport, StartPersonWithoutFamilyOrUnreadable) {
  DescendRig rig;
  rig.smallFamily();
  EXPECT_EQ(rig.reportToFile(Destination::kPlainFile, 8, base()), "(no family)");
  EXPECT_EQ(rig.reportToFile(Destination::kPlainFile, 999, base()), "(no family)");
}

// A person listed as a child of his own descendant, a child listed twice in
// one family, a child and a spouse that are not in the person file: the
// report ends, prints everyone once, and skips what cannot be read.
TEST(DescendantsReport, DamagedDataEnds) {
  DescendRig rig;
  rig.smallFamily();
  // Peter's family lists his grandfather John and a missing person 77; Eve's
  // has her own mother Alice as a child, twice, and a missing husband.
  const uint32_t wifeOfPeter = rig.person("Zoe Ray", "F");
  rig.marry(8, wifeOfPeter, {1, 77, 9});
  rig.marry(0, 11, {5, 5});
  for (int generations : {5, 31}) {
    SCOPED_TRACE(generations);
    ReportSettings s = base();
    s.generations = generations;
    const std::string text = rig.reportToFile(Destination::kPlainFile, 1, s);
    EXPECT_EQ(rig.last, Outcome::kDone);
    auto count = [&](const std::string& what) {
      size_t n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("* John Henry Smith"), 1u);
    EXPECT_EQ(count("* Alice Smith"), 1u);
    EXPECT_EQ(count("* Eve White"), 1u);
    EXPECT_EQ(count("* Lucy Smith"), 2u) << "under her parents and again as Peter's listed child";
    std::remove(rig.file("OUT.TXT").c_str());
  }
}

TEST(DescendantsReport, ThirtyOneGenerationsMarkTheLastLevel) {
  DescendRig rig;
  uint32_t parent = rig.person("Adam Line", "M");
  for (int g = 1; g <= 31; ++g) {
    const uint32_t child = rig.person("Child" + std::to_string(g) + " Line", "M");
    rig.marry(parent, 0, {child});
    parent = child;
  }
  ReportSettings s = base();
  s.generations = 31;
  s.lineWidth = 132;
  const std::string text = rig.reportToFile(Destination::kPlainFile, 1, s);
  EXPECT_NE(text.find("Child30 Line"), std::string::npos);
  EXPECT_EQ(text.find("Child31 Line"), std::string::npos);
  EXPECT_NE(text.find(". . * Child30 Line \r\n" + std::string(30, ' ') + "(31 generations max)\r\n"), std::string::npos);
}

TEST(DescendantsReport, RelationshipSearchStopsAtTheDeepestLevel) {
  // Adam and 32 generations below him: the 30th is found, the 31st lies
  // beyond what the report can print and is not found; the walk says so
  // and ends.
  DescendRig rig;
  uint32_t parent = rig.person("Adam Line", "M");
  std::vector<uint32_t> line{parent};
  for (int g = 1; g <= 32; ++g) {
    const uint32_t child = rig.person("Child" + std::to_string(g) + " Line", "M");
    rig.marry(parent, 0, {child});
    line.push_back(child);
    parent = child;
  }
  for (const auto& [generation, want] : {std::pair{30, Found::kFound}, std::pair{31, Found::kNotFound}}) {
    SCOPED_TRACE(generation);
    auto opened = common::ReportOutput::open(Destination::kPlainFile, rig.options, *rig.console, rig.messages, "OUT.TXT");
    ASSERT_TRUE(opened.ok());
    ReportContext ctx(*rig.store, rig.messages, rig.options, *rig.console);
    DescendantsReport report(ctx, base(), opened.value);
    ASSERT_TRUE(report.setStart(1));
    std::vector<std::string> notices;
    int deepest = 0;
    EXPECT_EQ(report.findRelationPerson(line[static_cast<size_t>(generation)],
                                        [&](int level, int) { deepest = std::max(deepest, level); },
                                        [&](const std::string& t) { notices.push_back(t); }),
              want);
    EXPECT_LE(deepest, 30);
    if (want == Found::kNotFound) {
      EXPECT_EQ(notices, std::vector<std::string>{"problem xlevel too big"});
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
}

// The chart on the screen, page by page: each page as it stands at its
// pause (the prompt on the bottom row), with a line of "^" under the cells
// shown in the highlight colour.  Short pages, so that the pause comes
// several times, and relationship names to Eve.
TEST(DescendantsReport, ScreenPagesWithTheirPause) {
  std::string keys;
  for (int page = 0; page < 8; ++page) keys += "{Wait 1}{Snap}x";
  DescendRig rig(keys);
  rig.smallFamily();
  rig.backend->setDumpFile(rig.file("screens.txt").string());
  rig.backend->setDumpAttributes(true);
  auto opened = common::ReportOutput::open(Destination::kScreen, rig.options, *rig.console, rig.messages);
  ASSERT_TRUE(opened.ok());
  ReportContext ctx(*rig.store, rig.messages, rig.options, *rig.console);
  ReportSettings s = base();
  s.linesPerPage = 8;
  DescendantsReport report(ctx, s, opened.value);
  ASSERT_TRUE(report.setStart(1));
  ASSERT_EQ(report.findRelationPerson(11), Found::kFound);
  EXPECT_EQ(report.print(), Outcome::kDone);

  // The dump holds per snap its label, 25 rows of text and 25 rows of
  // attributes (two hex digits a cell).
  std::istringstream dump(store::test::readHostFile(rig.file("screens.txt")));
  std::string line, pages;
  int page = 0;
  while (std::getline(dump, line)) {
    if (line.rfind("==== snap", 0) != 0) continue;
    std::vector<std::string> rows(25), attributes(25);
    for (auto& r : rows) std::getline(dump, r);
    for (auto& a : attributes) std::getline(dump, a);
    pages += "---- pause " + std::to_string(++page) + "\n";
    for (size_t r = 0; r < 25; ++r) {
      pages += common::trimRight(rows[r]) + "\n";
      std::string marks;
      for (size_t c = 0; c + 1 < attributes[r].size(); c += 2)
        marks += attributes[r][c + 1] == 'F' ? '^' : ' ';
      if (!common::trimRight(marks).empty()) pages += common::trimRight(marks) + "\n";
    }
  }
  EXPECT_GE(page, 3);
  expectFixture("screen_pages.txt", pages);
}

}  // namespace
}  // namespace rw::descend::test
