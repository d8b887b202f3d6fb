// The main menu: its frame, labels and hot keys, the key reader, the
// dispatch, the information screens, the printer check, the launcher and
// the exit.
#pragma once

#include <optional>

#include "shell/main_program.h"

namespace rw::shell {

// The items of the menu, by their place: 1..12 in the left column, 13..24
// in the right one, 25 and 26 on the bottom row.
enum MenuItem : int {
  kCoupleEntry = 1, kFamilyGroupScreen, kSinglePersonEntry, kViewOrEditTextFile, kOptionsItem,
  kHelpAndInformation, kDescendantsReport, kCustomReportL, kCustomReportN, kCustomReportW, kPrinterSetUp,
  kBackupCopy, kTreeDrawing, kAncestorsChart, kGroupSheets, kReportsAndLists, kBoxChart, kBoxChart45,
  kKekuleList, kJoinDatabases, kExtractBranch, kImportExportGedcom, kUtilities, kWallChart, kQuitRootwise,
  kTimeline,
};
static_assert(kTimeline == 26);

// Hot key of a label: its first character with a code of 48 to 90, or "*",
// "+" or code 142; a blank when it has none.
char hotKeyOf(const std::string& label);

// Screen row and bar column of menu item n (1..26).
struct MenuPlace {
  int row;
  int col;
};
MenuPlace menuPlace(int item);
// The item at a row and bar column.
int menuItemAt(int row, int col);

// Navigation codes of the menu key reader.
enum MenuCode : int { kMenuKey = 0, kMenuUp = 1, kMenuDown = 2, kMenuF10 = 3, kMenuLeft = 4, kMenuRight = 6,
                      kMenuEnter = 7, kMenuHome = 10, kMenuEnd = 11 };

// Draws the menu and runs its key loop until an item ends the program or
// sends the start-up back to one of its re-entry points.
Resume runMainMenu(MainProgram& p);

// The launcher table: program file names by number 1..15.
const char* launcherProgram(int n);
bool launcherChecksPrinter(int n);

// Ready values of a printer status: 0, 16, 80, 88, 144 and the two options.
bool printerReady(const common::Options& o, int status);

// Ends the main program and starts launcher program n; returns only when
// that program cannot be started (after telling the user).
void launch(MainProgram& p, int n);

// The exit of menu item 25.
[[noreturn]] void exitMainProgram(MainProgram& p);

}  // namespace rw::shell
