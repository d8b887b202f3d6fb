// RWCAL5, the calendar: month pages with the entries of BIRTH2.DTA in their
// day cells, one month or a whole year, on the screen (a page viewer), a
// printer or a file; plain text, two PCL landscape layouts, and sideways
// bit images for 8-pin dot-matrix printers.  Started by the main program or
// the utilities program; goes back to RW5MAIN, makes another calendar, or
// stops.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "calendar/calendar_page.h"
#include "calendar/sideways.h"
#include "common/language.h"
#include "common/name_fit.h"
#include "common/report_destination.h"
#include "common/report_output.h"
#include "common/text_file.h"
#include "session/session.h"

namespace rw::calendar {

// How the text of a run goes to paper.
struct PrintSettings {
  Layout layout;
  int pclMode = 0;          // 0: no PCL; 1 or 2 (type 1 on a PCL printer, type 4)
  bool largeTitle = false;  // type 4 in PCL mode 1, when asked for
};

class CalendarProgram {
 public:
  CalendarProgram(session::Session& s, common::LanguageFileAccess& languageFiles);

  // Start-up and the run loop; ends with machine::ProgramExit or by handing
  // over to RW5MAIN.
  int run();

  // --- the parts, for tests ---
  void startUp();
  void oneRun();
  // The question after a calendar; true: another one.
  bool afterRun();

  common::Destination destination() const { return destination_; }

 private:
  enum class Flow { kGoOn, kEndRun, kEscape };
  bool openOutput(common::ReportOutput& out);
  std::string ask(const std::string& prompt, size_t width);
  Flow fill(CalendarPage& page, int month);
  Flow view(const CalendarPage& page);
  Flow printText(common::ReportOutput& out, const CalendarPage& page, const PrintSettings& set);
  Flow printSideways(common::ReportOutput& out, CalendarPage& page, const PrintSettings& set);
  bool loadGlyphs();
  void stopped(common::ReportOutput* out);
  void endProgram(bool toMainProgram);
  void showFor(int row, int col, const std::string& text, int seconds);

  session::Session& s_;
  common::LanguageFileAccess& languageFiles_;
  common::Destination destination_ = common::Destination::kScreen;
  std::string defaultFileName_;
  PageWords words_;
  common::NameFitter names_;
  GlyphTable glyphs_;
};

// Fills a page from the lines of BIRTH2.DTA: the entries of its month in file
// order.  `escape` is asked before each line and ends the filling when it
// answers true (kEscape); `noRoom` hears of each entry that found no room.
enum class FillFlow { kDone, kEscape };
FillFlow fillPage(CalendarPage& page, int month, common::TextLineReader& lines, const common::NameFitter& names,
                  const std::function<bool()>& escape, const std::function<void(const BirthEntry&)>& noRoom);

// The text printing of one month (top lines, the title with its printer
// codes, the rows of the page, a form feed); `escape` is asked before each
// row and stops the printing when it answers true.
enum class PrintFlow { kDone, kStopped, kFailed };
PrintFlow printTextMonth(common::ReportOutput& out, const CalendarPage& page, const PrintSettings& set,
                         const common::Options& options, const std::function<bool()>& escape);
// What ends a run on paper after its last month.
void printRunEnd(common::ReportOutput& out, const PrintSettings& set);
// Row 2 as the sideways pages print it: the title spread over every second column.
void spreadTitle(CalendarPage& page);

// main() of RWCAL5.
int runCalendarProgram(machine::Machine& m);

}  // namespace rw::calendar
