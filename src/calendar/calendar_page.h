// One month of the calendar as a page of text rows: the title, the weekday
// names, the frame of day cells drawn with code page 437 line characters,
// the day numbers, and the entries of BIRTH2.DTA written into their cells
// (and into the open box after the last week when a cell is full).
//
//   CalendarPage page(layoutOfType(1), words, 1996, 2);
//   for (const BirthEntry& e : entries) page.place(e, fitter);
//   page.rows()  ... row r is rows()[r - 1], pageWidth() characters used of rowWidth()
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/birth_file.h"
#include "common/name_fit.h"

namespace rw::calendar {

// The width of a page's rows: room for the title and the cells of the usual
// layouts; a page of wider cells (own layout, up to 40) gets rows of its width.
constexpr int kRowWidth = 230;

struct Layout {
  int type = 1;
  int cellHeight = 6;     // rows of a week, its separator included
  int cellWidth = 18;     // columns of a day, its left border included; even
  int leftMargin = 3;     // blanks before every printed row
  int topBlankLines = 0;  // line ends before the title (-1: none are sent)
};

// The fixed layouts of types 1 to 5; type 8 is asked, and any other type
// ends the run (nullopt).  A width is rounded down to an even number.
bool isCalendarType(int type);
Layout layoutOfType(int type);
// Type 8 from the answers: height 4..20, width 16..40 (even).
Layout ownLayout(int cellHeight, int cellWidth, int leftMargin, int topBlankLines);

// Days since 1 January of year 1 of the first of a month (proleptic
// Gregorian), for any year from 1 on; month 13 is January of the next year.
int64_t firstDayNumber(int64_t year, int month);
// 1 = Sunday .. 7 = Saturday: the day column of the first of the month.
int firstColumn(int64_t year, int month);
int daysInMonth(int64_t year, int month);

// The texts the page takes from the language file.
struct PageWords {
  std::array<std::string, 7> weekdays;  // Sunday first
  std::array<std::string, 12> months;
  std::string moreBelow;                // written into a full cell
};

class CalendarPage {
 public:
  // `onScreen` also writes the month name into the first week's row.
  CalendarPage(const Layout& layout, const PageWords& words, int64_t year, int month, bool onScreen = false);

  enum class Placed {
    kInCell,
    kInOverflow,  // the cell was full: into the box after the last week
    kNoSuchDay,   // the day is not in this month: written nowhere
    kNoRoom,      // cell and box full: dropped
  };
  // Writes one entry of this page's month into its day cell.
  Placed place(const BirthEntry& entry, const common::NameFitter& names);

  const std::vector<std::string>& rows() const { return rows_; }
  std::vector<std::string>& rows() { return rows_; }
  const std::string& row(int r) const { return rows_[static_cast<size_t>(r - 1)]; }
  int lastRow() const { return 6 * layout_.cellHeight + 5; }
  int pageWidth() const { return 7 * layout_.cellWidth + 1; }
  int rowWidth() const { return static_cast<int>(rows_.front().size()); }
  const Layout& layout() const { return layout_; }
  // The title as it stands in row 2, without its leading blanks.
  const std::string& title() const { return title_; }
  int overflowColumn() const { return overflowColumn_; }

 private:
  void put(int row, int col, const std::string& text, int lastCol);
  bool blankAt(int row, int col, int width) const;
  std::string dayText(int day) const;
  void drawFrame();
  void openOverflowBox(int cellsInSixthWeek);
  bool placeInOverflow(const BirthEntry& entry);

  Layout layout_;
  std::string moreBelow_;
  std::vector<std::string> rows_;
  std::string title_;
  int overflowColumn_ = 0;
};

}  // namespace rw::calendar
