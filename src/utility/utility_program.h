// RWUTIL5, the utilities the main menu's "Utilities" item starts: a small
// menu that makes the birthday and anniversary entries of the calendar
// program and hands over to it, checks the data files, or goes back to
// RW5MAIN.  Its start-up is the report programs' (language file, options,
// data files opened as they open them, Alt keys), on the main program's
// language file.
#pragma once

#include <string>
#include <vector>

#include "common/language.h"
#include "session/session.h"
#include "utility/calendar_entries.h"
#include "utility/data_check.h"

namespace rw::utility {

// Messages of the program (LANGUAGE.RW5).
namespace msgno {
constexpr int kTitle = 1001;
constexpr int kCalendarItem = 1002, kCheckItem = 1003, kBackItem = 1004, kStopItem = 1005;
constexpr int kChoice = 1006, kMenuHelp = 1007, kReturning = 1008, kStopLetter = 1009;
constexpr int kCalendarTitle = 1010, kAskBirthdays = 1011, kAskAnniversaries = 1012, kAskDeceased = 1013;
constexpr int kReading = 1014, kWritten = 1015, kStartCalendar = 1016, kStartingCalendar = 1017;
constexpr int kNoCalendarProgram = 1018, kNotWritten = 1019, kReadFailed = 1020;
constexpr int kChecking = 1021, kCheckHeading = 1022, kSummaryProblems = 1023, kSummaryClean = 1024,
              kSummaryOneProblem = 1055;
constexpr int kMoreProblems = 1025, kNothingChanged = 1026;
constexpr int kViewerHelp = 1027, kReportFileName = 1028, kReportWritten = 1029;
// 1030 .. 1030 + Finding::kCount - 1: the findings of the check.
constexpr int kReportNotWritten = 1060;
constexpr int kLast = 1060;
// Of the main program's messages: the month names and the yes letter.
constexpr int kMonthNames = 37;
constexpr int kYes = 70;
}  // namespace msgno

// The store as this program uses it: opened like the descendants report
// opens it, with the main program's messages, no audit file, and no offer
// to correct the data directory.
store::StoreProfile utilityStore();

// The report of a check as lines of at most 78 characters: the heading,
// the findings, the counts and the assurance that nothing was changed.
std::vector<std::string> checkReportLines(const common::MessageTable& msg, const CheckResult& r,
                                          const std::string& dataDirectory, const std::string& date);

class UtilityProgram {
 public:
  UtilityProgram(session::Session& s, common::LanguageFileAccess& languageFiles);

  // Start-up and the menu; ends with machine::ProgramExit or a hand-over.
  int run();

  // --- the parts, for tests ---
  void startUp();
  // One round of the menu; false when the program has handed over or ends.
  bool menu();
  void calendar();
  void check();
  // The scrolling list of `lines`; F2 writes them to a file.
  void showReport(const std::vector<std::string>& lines);

 private:
  void drawMenu();
  void say(int row, const std::string& text, int seconds);
  void endProgram(bool toMainProgram);
  void writeReport(const std::vector<std::string>& lines);

  session::Session& s_;
  common::LanguageFileAccess& languageFiles_;
};

// main() of RWUTIL5.
int runUtilityProgram(machine::Machine& m);

}  // namespace rw::utility
