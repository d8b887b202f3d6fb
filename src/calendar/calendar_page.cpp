/*
 * Builds one month as rows of text and writes entries into its cells. The constructor fills blank
 * rows, draws the frame, the title, the weekday names and the right-aligned two-digit day numbers,
 * and then opens the unused part of the sixth week as a box. place() finds a day's cell by
 * searching the week rows for its day number, so nothing may overwrite those numbers. It fills a
 * cell from the lowest free row upward; when the cell is full it marks it and hands the entry to
 * placeInOverflow(), whose column only moves right.
 */
#include "calendar/calendar_page.h"

#include <algorithm>

#include "common/text.h"

namespace rw::calendar {

namespace {

// Code page 437 line characters of the frame.
constexpr char kTopLeft = '\xDA', kHorizontal = '\xC4', kTopRight = '\xBF', kTeeDown = '\xC2';
constexpr char kVertical = '\xB3', kTeeRight = '\xC3', kCross = '\xC5', kTeeLeft = '\xB4';
constexpr char kBottomLeft = '\xC0', kBottomRight = '\xD9', kTeeUp = '\xC1';

constexpr int kOverflowStep = 40;    // the next column of the open box
constexpr int kOverflowRoom = 65;    // what a column of the box needs before the page's end
constexpr int kOverflowCheck = 15;   // blanks that make a row of the box free
constexpr int kFreeRowCheck = 5;     // blanks that make a row of a cell free

int64_t daysBeforeYear(int64_t year) {
  const int64_t y = year - 1;
  // Days in years 1 to year-1 under the Gregorian rule; year 2 gives 365.
  return y * 365 + y / 4 - y / 100 + y / 400;
}
bool leapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool isCalendarType(int type) { return (type >= 1 && type <= 5) || type == 8; }

Layout layoutOfType(int type) {
  switch (type) {
    case 2: return {2, 9, 22, 7, -1};
    case 3: return {3, 4, 22, 7, -1};
    case 4: return {4, 8, 24, 0, 4};
    case 5: return {5, 8, 28, 2, 2};
    case 8: return ownLayout(6, 18, 0, 0);
    default: return {1, 6, 18, 3, 0};
  }
}

Layout ownLayout(int cellHeight, int cellWidth, int leftMargin, int topBlankLines) {
  Layout l;
  l.type = 8;
  l.cellHeight = std::clamp(cellHeight, 4, 20);
  // Clamped, then rounded down to an even width: 33 becomes 32 and 17 becomes 16.
  l.cellWidth = std::clamp(cellWidth, 16, 40) / 2 * 2;
  l.leftMargin = std::max(leftMargin, 0);
  l.topBlankLines = std::max(topBlankLines, 0);
  return l;
}

int64_t firstDayNumber(int64_t year, int month) {
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month == 13) return daysBeforeYear(year + 1);
  // kBefore holds the days before each month of a common year; from March on, a leap year adds
  // one, so 1 March 2000 is 59 + 1 days into the year.
  return daysBeforeYear(year) + kBefore[month - 1] + (month > 2 && leapYear(year) ? 1 : 0);
}

// Example: 1 January 2000 is day 730119, and (730119 + 1) % 7 = 6, which gives column 7, Saturday.
int firstColumn(int64_t year, int month) {
  // Day 0 (1 January of year 1) was a Monday.
  return static_cast<int>((firstDayNumber(year, month) + 1) % 7) + 1;
}

int daysInMonth(int64_t year, int month) {
  // Month 13 in firstDayNumber lets December work; February 2000 gives 60 - 31 = 29.
  return static_cast<int>(firstDayNumber(year, month + 1) - firstDayNumber(year, month));
}

CalendarPage::CalendarPage(const Layout& layout, const PageWords& words, int64_t year, int month, bool onScreen)
    : layout_(layout), moreBelow_(common::trimRight(words.moreBelow)), rows_(static_cast<size_t>(6 * layout.cellHeight + 6),
            std::string(static_cast<size_t>(std::max(kRowWidth, 7 * layout.cellWidth + 1)), ' ')) {
  const int w = layout_.cellWidth, h = layout_.cellHeight;
  drawFrame();

  const std::string monthName = common::trimRight(words.months[static_cast<size_t>(month - 1)]);
  title_ = monthName + " " + " " + std::to_string(year);
  // Centred on the month name's length plus 5, not on the whole title.
  const int indent = std::max(0, pageWidth() / 2 - (static_cast<int>(monthName.size()) + 5) / 2);
  put(2, indent + 1, title_, rowWidth());

  // Each name is centred in 16 columns; with the (w - 16) / 2 lead and w - 16 blanks after each
  // name, every field is w wide and starts just right of a border (columns 2, 20, ... for w = 18).
  std::string names(static_cast<size_t>((w - 16) / 2), ' ');
  for (const std::string& day : words.weekdays) {
    const std::string name = common::trimRight(day).substr(0, 16);
    const size_t before = (16 - name.size()) / 2;
    names += std::string(before, ' ') + name + std::string(16 - before - name.size(), ' ');
    names += std::string(static_cast<size_t>(w - 16), ' ');
  }
  put(4, 1, names, rowWidth());
  if (onScreen) put(6, 2, monthName, pageWidth() - 1);

  const int days = daysInMonth(year, month);
  int week = 1, column = firstColumn(year, month);
  for (int day = 1; day <= days; ++day) {
    // The day goes into the week's top row, two columns left of the cell's right border: for w =
    // 18 and column 1, that is columns 16-17.
    put(6 + (week - 1) * h, w * column - 2, dayText(day), rowWidth());
    if (++column > 7) {
      column = 1;
      ++week;
    }
  }
  // These are the cells the sixth week uses. If the month ended in that week, it is column - 1; if
  // it ended on that week's Saturday (week became 7), all 7; with five weeks or fewer, 0. A 31-day
  // month starting on a Saturday gives 2.
  const int cellsInSixthWeek = week == 6 ? column - 1 : (week > 6 ? 7 : 0);
  openOverflowBox(cellsInSixthWeek);
}

std::string CalendarPage::dayText(int day) const {
  return day < 10 ? " " + std::to_string(day) : std::to_string(day);
}

void CalendarPage::put(int row, int col, const std::string& text, int lastCol) {
  // Rows out of range and columns below 1 are ignored; text is clipped at lastCol and at the row's
  // width.
  if (row < 1 || row > static_cast<int>(rows_.size()) || col < 1) return;
  std::string& r = rows_[static_cast<size_t>(row - 1)];
  lastCol = std::min(lastCol, rowWidth());
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= lastCol; ++i)
    r[static_cast<size_t>(col - 1) + i] = text[i];
}

// Columns past the row's end count as blank; the row must lie within 1 to rows_.size().
bool CalendarPage::blankAt(int row, int col, int width) const {
  const std::string& r = rows_[static_cast<size_t>(row - 1)];
  for (int c = col; c < col + width && c <= rowWidth(); ++c)
    if (r[static_cast<size_t>(c - 1)] != ' ') return false;
  return true;
}

void CalendarPage::drawFrame() {
  const int w = layout_.cellWidth, h = layout_.cellHeight;
  auto line = [&](char left, char join, char right, char fill) {
    std::string s(1, left);
    for (int c = 1; c <= 7; ++c) {
      s += std::string(static_cast<size_t>(w - 1), fill);
      s += c == 7 ? right : join;
    }
    return s;
  };
  put(5, 1, line(kTopLeft, kTeeDown, kTopRight, kHorizontal), rowWidth());
  // Every inner row gets its borders first; the separators drawn next overwrite rows k * h + 5.
  for (int r = 6; r <= 6 * h + 4; ++r) put(r, 1, line(kVertical, kVertical, kVertical, ' '), rowWidth());
  for (int k = 1; k <= 5; ++k) put(k * h + 5, 1, line(kTeeRight, kCross, kTeeLeft, kHorizontal), rowWidth());
  put(6 * h + 5, 1, line(kBottomLeft, kTeeUp, kBottomRight, kHorizontal), rowWidth());
}

void CalendarPage::openOverflowBox(int k) {
  const int w = layout_.cellWidth, h = layout_.cellHeight;
  // Blanks the sixth week's inner rows right of the k used cells and turns the joins between the
  // unused cells into plain lines, leaving the box open; entries start one column inside it.
  const std::string blank(static_cast<size_t>(std::max(0, pageWidth() - k * w - 3)), ' ');
  for (int r = 5 * h + 6; r <= 6 * h + 4; ++r) put(r, k * w + 2, blank, rowWidth());
  for (int c = k + 1; c <= 6; ++c) {
    put(5 * h + 5, c * w + 1, std::string(1, kTeeUp), rowWidth());
    put(6 * h + 5, c * w + 1, std::string(1, kHorizontal), rowWidth());
  }
  overflowColumn_ = k * w + 3;
}

CalendarPage::Placed CalendarPage::place(const BirthEntry& entry, const common::NameFitter& names) {
  const int w = layout_.cellWidth, h = layout_.cellHeight;
  const std::string day = dayText(entry.day);
  int top = 0, cell = 0;
  // The top row of each week is searched for the two-character day text, and the first match wins.
  for (int week = 1; week <= 6 && top == 0; ++week) {
    const int r = 6 + (week - 1) * h;
    for (int c = 1; c <= 7; ++c)
      if (row(r).compare(static_cast<size_t>(w * c - 3), 2, day) == 0) {
        top = r;
        cell = c;
        break;
      }
  }
  if (top == 0) return Placed::kNoSuchDay;

  const int inner = (cell - 1) * w + 2;          // the cell's first inner column
  // Cells wider than 20 keep one blank column on the left; both kinds end just left of the right
  // border (for w = 18, cellEnd is 18 * cell).
  const bool wide = w > 20;
  const int at = wide ? inner + 1 : inner;       // where the text goes
  const int room = wide ? w - 2 : w - 1;
  const int cellEnd = at + room - 1;             // nothing is written past it
  const int dayColumn = w * cell - 2;

  // This takes the lowest row whose first five columns are blank, from just above the separator up
  // to the row under the day number, so entries stack upward; for h = 6 and top = 6 it tries rows
  // 10 to 7.
  int free = 0;
  for (int r = top + h - 2; r >= top + 1; --r)
    if (blankAt(r, inner, kFreeRowCheck)) {
      free = r;
      break;
    }
  if (free == 0) {
    // Clipped at dayColumn - 2, so one blank stays before the day number.
    put(top, at, moreBelow_, dayColumn - 2);
    return placeInOverflow(entry) ? Placed::kInOverflow : Placed::kNoRoom;
  }

  const std::string& text = entry.text;
  // A text fits when it is shorter than w, counting a wide cell's margin: for w = 18, up to 17
  // characters.
  const int length = static_cast<int>(text.size()) + (wide ? 1 : 0);
  if (length < w) {
    put(free, at, text, cellEnd);
  } else if (entry.number > 0) {
    // A positive number marks a person; the NameFitter shortens the text to the room.
    put(free, at, names.fit(text, room), cellEnd);
  } else {
    // A plain text is broken at a blank into two rows: the end in the free
    // row, the beginning in the row above.
    int split = 0;
    // Example: with room 17, in "Wedding of the year" the last blank at or before position 17 is
    // at 15, so " year" goes into the free row and "Wedding of the" above it. With no blank at
    // position 6 or later, the first four characters go above.
    for (int p = std::min(static_cast<int>(text.size()), room); p >= 6 && split == 0; --p)
      if (text[static_cast<size_t>(p - 1)] == ' ') split = p;
    if (split == 0) split = 5;
    put(free, at, text.substr(static_cast<size_t>(split - 1)), cellEnd);
    // Above the top entry row is the day number, which must stay readable:
    // the cell is found by it.
    put(free - 1, at, text.substr(0, static_cast<size_t>(split - 1)), free - 1 == top ? dayColumn - 2 : cellEnd);
  }
  return Placed::kInCell;
}

// Each entry goes into the first sixth-week row that has 15 blanks at the box column, as the day
// text, a blank and the text. When there is none, the column moves 40 right while 65 columns still
// fit: for w = 18 (page 127) and a box at 39, it tries 39, then 79, then gives up.
bool CalendarPage::placeInOverflow(const BirthEntry& entry) {
  const int h = layout_.cellHeight;
  const std::string text = dayText(entry.day) + " " + entry.text;
  while (true) {
    for (int r = 5 * h + 6; r <= 6 * h + 4; ++r)
      if (blankAt(r, overflowColumn_, kOverflowCheck)) {
        put(r, overflowColumn_, text, pageWidth() - 1);
        return true;
      }
    if (overflowColumn_ + kOverflowRoom >= pageWidth()) return false;
    overflowColumn_ += kOverflowStep;
  }
}

}  // namespace rw::calendar
