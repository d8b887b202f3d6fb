// Month pages: the day arithmetic, the page of every type against its
// committed picture, and where entries go when names are long, cells are
// full and the open box after the last week runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calendar_rig.h"

namespace rw::calendar::test {
namespace {

TEST(CalendarDays, FirstColumnAndLength) {
  struct Case {
    int64_t year;
    int month;
    int column;  // 1 = Sunday
    int days;
  } cases[] = {
      {1996, 2, 5, 29},   // a Thursday, leap year
      {1996, 3, 6, 31},   // a Friday: six week rows
      {1999, 12, 4, 31},  // December counts up to January of the next year
      {2000, 1, 7, 31},   // a Saturday
      {2000, 2, 3, 29},   // divisible by 400: leap
      {1900, 2, 5, 28},   // divisible by 100: no leap day
      {2100, 3, 2, 31},
      {1, 1, 2, 31},      // the first month of year 1 (proleptic Gregorian): a Monday
      {9999, 12, 4, 31},
      {10000, 1, 7, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstColumn(c.year, c.month), c.column) << c.year << "-" << c.month;
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

// Entries of February 1996 in every way a line can hold one.
std::vector<BirthEntry> februaryEntries() {
  std::vector<BirthEntry> out;
  for (const std::string& line : {
           birthLine("Alice Smith", 12, 2, 1),
           birthLine("Bob Jones", 3, 2, 1),
           birthLine("Johann Sebastian Wilhelm [Bachmann]", 7, 2, 14),  // a person, too long: fitted
           birthLine("Wedding day of Tom and Ann Green", 0, 2, 14),      // a text, too long: split
           birthLine("Leap Day", 0, 2, 29),
           birthLine("Not in February", 0, 3, 5),
       }) {
    if (auto e = readBirthLine(line)) out.push_back(*e);
  }
  return out;
}

std::string fixturePath(const std::string& name) { return std::string(RW_FIXTURES) + "/calendar/" + name; }

// Compares with the committed picture; RW_UPDATE_FIXTURES=1 writes it instead.
void expectPicture(const std::string& name, const std::string& text) {
  const std::string path = fixturePath(name);
  if (std::getenv("RW_UPDATE_FIXTURES")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing fixture " << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(text, want.str()) << "page differs from " << path;
}

TEST(CalendarPage, EveryTypeOfFebruary1996MatchesItsPicture) {
  const common::NameFitter names;
  const PageWords words = englishWords();
  struct Case {
    Layout layout;
    bool onScreen;
    const char* picture;
  } cases[] = {
      {layoutOfType(1), false, "feb1996_type1.txt"}, {layoutOfType(2), false, "feb1996_type2.txt"},
      {layoutOfType(3), false, "feb1996_type3.txt"}, {layoutOfType(4), false, "feb1996_type4.txt"},
      {layoutOfType(5), false, "feb1996_type5.txt"}, {ownLayout(5, 21, 0, 0), true, "feb1996_type8_screen.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    CalendarPage page(c.layout, words, 1996, 2, c.onScreen);
    for (const BirthEntry& e : februaryEntries())
      if (e.month == 2) page.place(e, names);
    expectPicture(c.picture, pageText(page));
  }
}

TEST(CalendarPage, SixWeekMonthOpensTheBoxAfterItsLastDays) {
  const common::NameFitter names;
  CalendarPage page(layoutOfType(1), englishWords(), 1996, 3);
  std::vector<CalendarPage::Placed> placed;
  for (int i = 1; i <= 8; ++i) placed.push_back(page.place(*readBirthLine(birthLine("Guest " + std::to_string(i), i, 3, 15)), names));
  placed.push_back(page.place(*readBirthLine(birthLine("Last of March", 0, 3, 31)), names));
  using P = CalendarPage::Placed;
  EXPECT_EQ(placed, (std::vector<P>{P::kInCell, P::kInCell, P::kInCell, P::kInCell, P::kInOverflow, P::kInOverflow,
                                    P::kInOverflow, P::kInOverflow, P::kInCell}))
      << "a cell of six rows holds four entries below its day number";
  expectPicture("mar1996_type1_overflow.txt", pageText(page));
}

TEST(CalendarPage, WhereEntriesCannotGo) {
  const common::NameFitter names;
  CalendarPage april(layoutOfType(1), englishWords(), 1996, 4);
  EXPECT_EQ(april.place(*readBirthLine(birthLine("Nobody", 0, 4, 31)), names), CalendarPage::Placed::kNoSuchDay);
  EXPECT_EQ(pageText(april), pageText(CalendarPage(layoutOfType(1), englishWords(), 1996, 4)));

  // February 1998 fits four weeks: the whole sixth week is the box, and it
  // fills column by column until no column is left.
  CalendarPage full(layoutOfType(1), englishWords(), 1998, 2);
  EXPECT_EQ(full.overflowColumn(), 3);
  int inOverflow = 0;
  CalendarPage::Placed last = CalendarPage::Placed::kInCell;
  for (int i = 0; i < 100 && last != CalendarPage::Placed::kNoRoom; ++i) {
    last = full.place(*readBirthLine(birthLine("Someone", 0, 2, 10)), names);
    inOverflow += last == CalendarPage::Placed::kInOverflow;
  }
  EXPECT_EQ(last, CalendarPage::Placed::kNoRoom);
  EXPECT_EQ(inOverflow, 3 * 5) << "three columns of the box, five rows each";
  for (int r = 1; r <= full.lastRow(); ++r)
    EXPECT_EQ(full.row(r).find_first_not_of(' ', static_cast<size_t>(full.pageWidth())), std::string::npos)
        << "row " << r << " is written past the page";
}

TEST(CalendarPage, WidestOwnLayoutKeepsItsSaturdays) {
  // Seven cells of 40 are wider than the usual rows: the page is not cut.
  const CalendarPage page(ownLayout(4, 40, 0, 0), englishWords(), 1996, 2);
  ASSERT_EQ(page.pageWidth(), 281);
  EXPECT_EQ(page.row(5)[280], '\xBF');
  EXPECT_EQ(page.row(page.lastRow())[280], '\xD9');
  EXPECT_EQ(page.row(6).substr(277, 2), " 3") << "Saturday the 3rd";
}

TEST(BirthFile, LinesThatAreNoEntry) {
  struct Case {
    std::string line;
    bool entry;
    int month, day;
  } cases[] = {
      {birthLine("Ann", 1, 12, 31), true, 12, 31},
      {birthLine("Ann", 1, 13, 1), false, 0, 0},
      {birthLine("Ann", 1, 1, 0), false, 0, 0},
      {birthLine("Ann", 1, 1, 99), false, 0, 0},
      {"Ann", false, 0, 0},                                       // short
      {std::string(49, ' ') + " 7 5", true, 7, 5},                // blanks before the digits
      {std::string("A\x1b" "B\x0c", 4) + std::string(45, ' ') + "0102", true, 1, 2},
  };
  for (const Case& c : cases) {
    const auto e = readBirthLine(c.line);
    ASSERT_EQ(e.has_value(), c.entry) << c.line;
    if (!e) continue;
    EXPECT_EQ(e->month, c.month);
    EXPECT_EQ(e->day, c.day);
    EXPECT_EQ(e->text.find_first_of("\x1b\x0c"), std::string::npos) << "control bytes would reach the printer";
  }
}

}  // namespace
}  // namespace rw::calendar::test
