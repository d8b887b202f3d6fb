// The main menu.
//
//   drawMenu, status block     frame, labels, hot keys, counts, output device
//   readMenuKey                keys and mouse drift as menu codes, F9
//   information, printerCheck  the help pages; a printer that is not ready
//   launch, exitMainProgram    hand-over to another program; the way out
//   kMenuEntries               what each item does, in matching order
//   runMainMenu                the loop
#include "shell/main_menu.h"

#include "common/options_file.h"
#include "common/text.h"
#include "entry/family_entry.h"
#include "entry/family_group.h"
#include "lookup/picture_display.h"
#include "lookup/text_viewer.h"
#include "shell/backup.h"
#include "shell/option_pages.h"
#include "shell/printer_setup.h"

namespace rw::shell {

using common::blanks;
using machine::Key;
namespace scan = machine::scan;

namespace {

// Printed at row 2, column 24 over the frame on each redraw of the menu.
constexpr const char* kBanner = "Rootwise 5.1f  04-May-93";

// One launcher: the program file handed over to, and whether a printer that reports ready first
// gets the automatic printer strings.
struct Launch {
  const char* program;
  bool checksPrinter;
};
// Entry 0 is a blank placeholder, so launcher numbers 1 to 15 index the table directly;
// launcherProgram and launcherChecksPrinter never read it.
constexpr Launch kLaunchers[16] = {
    {"", false},
    {"RWUTIL5.EXE", false},  {"RWGED5.EXE", false},  {"RWREP5.EXE", true},    {"RWDRAW5.EXE", true},
    {"RWANC5.EXE", true},    {"RWSHEET5.EXE", true}, {"RWBOX5.EXE", true},    {"RWSPLIT5.EXE", false},
    {"RWAA5.EXE", true},     {"RWMERGE5.EXE", false}, {"RWBOX45.EXE", true},  {"RWCHART5.EXE", true},
    {"RWDESC5.EXE", true},   {"RWTIME5.EXE", true},  {"RWCUST5.EXE", true},
};

// The menu frame: a box on the form colours with a divider and a shadow.
void drawMenuFrame(MainProgram& p) {
  auto& s = p.s.machine.screen();
  const auto& c = p.s.colours;
  // The whole screen takes colour c[1] first; the box, its corners and the divider at column 40
  // are then drawn in c[3].
  s.fill(' ', c[1]);
  for (int r = 3; r <= 17; ++r)
    for (int col = 13; col <= 67; ++col) s.put(r, col, ' ', c[3]);
  for (int col = 14; col <= 66; ++col) {
    s.put(3, col, 196, c[3]);
    s.put(17, col, 196, c[3]);
  }
  for (int r = 4; r <= 16; ++r) {
    s.put(r, 13, 179, c[3]);
    s.put(r, 40, 179, c[3]);
    s.put(r, 67, 179, c[3]);
  }
  s.put(3, 13, 218, c[3]);
  s.put(3, 67, 191, c[3]);
  s.put(17, 13, 192, c[3]);
  s.put(17, 67, 217, c[3]);
  s.put(3, 40, 194, c[3]);
  s.put(17, 40, 193, c[3]);
  // The shadow sits one row down and two columns right of the box: columns 68 and 69 for rows 4 to
  // 17, then row 18 from column 15 to 69, all in c[7].
  for (int r = 4; r <= 17; ++r) {
    s.put(r, 68, ' ', c[7]);
    s.put(r, 69, ' ', c[7]);
  }
  for (int col = 15; col <= 69; ++col) s.put(18, col, ' ', c[7]);
}

void printHotKey(MainProgram& p, int item, int row, int labelCol) {
  // Hot keys are indexed from 0 while labels are indexed by item from 1, so item 5 reads
  // hotKeys[4] and menuLabels[5].
  char hot = p.hotKeys[static_cast<size_t>(item - 1)];
  const std::string& label = p.menuLabels[static_cast<size_t>(item)];
  auto at = label.find(hot);
  // A label without a hot key, or whose key is not in it, keeps its plain colouring.
  if (hot == ' ' || at == std::string::npos) return;
  p.s.con.color(4, 7);
  // find returns the first occurrence; because hotKeyOf took the first qualifying character, this
  // is the character it chose.
  p.s.con.locate(row, labelCol + static_cast<int>(at));
  p.s.con.print(std::string(1, hot));
}

void drawMenu(MainProgram& p) {
  drawMenuFrame(p);
  p.s.con.color(p.s.options.formF, p.s.options.formB);
  p.s.con.locate(2, 24);
  p.s.con.print(kBanner);
  for (int item = 1; item <= 26; ++item) {
    MenuPlace place = menuPlace(item);
    p.s.con.color(0, 7);
    p.s.con.locate(place.row, place.col + 1);
    p.s.con.print(p.menuLabels[static_cast<size_t>(item)]);
    // Hot keys are coloured only when the form background is not 0.
    if (p.s.options.formB != 0) printHotKey(p, item, place.row, place.col + 1);
  }
}

void printStatusBlock(MainProgram& p) {
  p.s.con.color(p.s.options.formF, p.s.options.formB);
  // A path of two characters or fewer is not shown.
  if (p.s.dataDirectory.path().size() > 2) {
    p.s.con.locate(22, 4);
    p.s.con.print(p.s.dataDirectory.path());
  }
  // Counted before the cursor goes to the count's line, so that a failure
  // the count reports never lands inside it.
  const uint32_t persons = p.s.data.countPersons();
  p.s.con.locate(23, 3);
  p.s.con.printNumber(persons);
  p.s.con.print(p.s.msg(msgno::kPersonsCaption));
  p.s.con.locate(24, 3);
  // Widened before subtracting so the unsigned counter cannot wrap: nextMarriage 1 prints 0
  // marriages.
  p.s.con.printNumber(static_cast<long long>(p.s.data.nextMarriage()) - 1);
  p.s.con.print(p.s.msg(msgno::kMarriagesCaption));
}

const std::string& destinationName(const MainProgram& p) {
  switch (p.s.options.destination) {
    case 'P':
      return p.s.msg(msgno::kDestinationPrinter);
    case 'D':
      return p.s.msg(msgno::kDestinationScreen);
    case 'A':
      return p.s.msg(msgno::kDestinationFileCodes);
    // Any other letter, the 'B' that F9 sets among them, reads as the plain file.
    default:
      return p.s.msg(msgno::kDestinationPlainFile);
  }
}

void printStatusCorner(MainProgram& p) {
  p.s.con.color(p.s.options.formF, p.s.options.formB);
  p.s.con.locate(22, 53);
  p.s.con.print(p.s.msg(msgno::kOutputToCaption));
  p.s.con.locate(23, 50);
  // Row 23 is blanked across 30 columns first, so a shorter destination name does not leave the
  // tail of a longer one.
  p.s.con.print(blanks(30));
  p.s.con.locate(23, 55);
  p.s.con.print(destinationName(p));
  p.s.con.locate(24, 51);
  p.s.con.print(p.s.msg(msgno::kMenuPrompt));
}

// code is a MenuCode; key holds the character only for typed keys and Enter.
struct MenuKey {
  int code = kMenuKey;
  uint8_t key = 0;
};

// Also used to find the highlight's hot position; unlike hotKeyOf it does not accept code 142.
bool isHotCharacter(uint8_t c) { return (c >= 48 && c <= 90) || c == '*' || c == '+'; }

// Reads one key for the menu, showing the highlight on the bar at (row, col).
MenuKey readMenuKey(MainProgram& p, int row, int col) {
  auto& s = p.s.machine.screen();
  std::string bar;
  int hotAt = -1;
  // The bar is read back from the screen, 26 cells from col: the blank at col and the 25-wide
  // label printed at col + 1.
  for (int i = 0; i < 26; ++i) {
    uint8_t ch = s.cell(row, col + i).ch;
    bar.push_back(static_cast<char>(ch));
    if (hotAt < 0 && isHotCharacter(ch)) hotAt = i;
  }
  // The bar is shown with colours 7 on 0 while waiting, then repainted in 0 on 7 at the end.
  p.s.con.color(7, 0);
  p.s.con.locate(row, col);
  p.s.con.print(bar);
  p.s.con.color(0, 7);

  auto& mouse = p.s.machine.mouse();
  if (p.s.mousePresent) {
    // The pointer is recentred on each call, and keys are drained until every button is released,
    // so one held click cannot choose twice.
    mouse.setPosition(150, 100);
    while (mouse.buttons() != 0) p.s.machine.inkey();
  }
  printStatusCorner(p);

  MenuKey result;
  bool done = false;
  while (!done) {
    std::string k = p.s.machine.inkey();
    if (k.empty()) {
      if (!p.s.mousePresent) continue;
      // With no key waiting, drift from the centre decides: y 104 gives down, x 145 with y at 100
      // gives left; a press of button 1 within x 147 to 153 at y 100 acts as Enter.
      if (mouse.y() < 100) {
        result.code = kMenuUp;
      } else if (mouse.y() > 100) {
        result.code = kMenuDown;
      } else if (mouse.x() < 147) {
        result.code = kMenuLeft;
      } else if (mouse.x() > 153) {
        result.code = kMenuRight;
      } else if (mouse.buttons() & 1) {
        result.code = kMenuEnter;
        result.key = machine::ascii::kEnter;
      } else {
        continue;
      }
      done = true;
      continue;
    }
    auto c = static_cast<uint8_t>(k[0]);
    // A two-character key is an extended key whose second byte is the scan code.
    if (k.size() == 2) {
      switch (static_cast<uint8_t>(k[1])) {
        case scan::kDown:
          result.code = kMenuDown;
          break;
        case scan::kUp:
        case scan::kShiftTab:
          result.code = kMenuUp;
          break;
        case scan::kHome:
          result.code = kMenuHome;
          break;
        case scan::kEnd:
          result.code = kMenuEnd;
          break;
        case scan::kF10:
          result.code = kMenuF10;
          break;
        case scan::kF1:
          // F1 acts like F10 only when the f1 option is 0; otherwise it is ignored.
          if (p.s.options.f1 != 0) continue;
          result.code = kMenuF10;
          break;
        case scan::kLeft:
          result.code = kMenuLeft;
          break;
        case scan::kRight:
          result.code = kMenuRight;
          break;
        case scan::kF9: {
          // F9 cycles the destination P, D, A, B and back to P, and any other letter goes to P;
          // the corner is redrawn and the wait goes on without returning.
          switch (p.s.options.destination) {
            case 'P': p.s.options.destination = 'D'; break;
            case 'D': p.s.options.destination = 'A'; break;
            case 'A': p.s.options.destination = 'B'; break;
            default: p.s.options.destination = 'P'; break;
          }
          printStatusCorner(p);
          continue;
        }
        default:
          continue;
      }
      done = true;
    } else if (c == machine::ascii::kEnter) {
      result.code = kMenuEnter;
      result.key = c;
      done = true;
    } else if (c == machine::ascii::kTab) {
      result.code = kMenuDown;
      done = true;
    } else if (c <= 30 || c >= 128) {
      continue;
    } else {
      result.code = kMenuKey;
      result.key = c;
      done = true;
    }
  }

  p.s.con.color(0, 7);
  p.s.con.locate(row, col);
  p.s.con.print(bar);
  // The repaint in 0 on 7 undoes the highlight; the hot character is then restored in colour 4, as
  // printHotKey does.
  if (hotAt >= 0 && p.s.options.formB != 0) {
    p.s.con.color(4, 7);
    p.s.con.locate(row, col + hotAt);
    p.s.con.print(std::string(1, bar[static_cast<size_t>(hotAt)]));
  }
  return result;
}

// A conflict is a background equal to either text colour or differing from it by exactly 8, e.g.
// background 1 with form text 9.
bool colourConflict(const common::Options& o) {
  int b = o.formB, f = o.formF, d = o.dataF;
  return b == f || b == d || std::abs(b - f) == 8 || std::abs(b - d) == 8;
}

// The information screens: two pages of help on a plain frame.
void drawInformationFrame(MainProgram& p) {
  auto& s = p.s.machine.screen();
  s.fill(' ', 7);
  for (int col = 2; col <= 79; ++col) {
    s.put(1, col, 196, 7);
    s.put(25, col, 196, 7);
  }
  for (int r = 2; r <= 24; ++r) {
    s.put(r, 1, 179, 7);
    s.put(r, 80, 179, 7);
  }
  s.put(1, 1, 218, 7);
  s.put(1, 80, 191, 7);
  s.put(25, 1, 192, 7);
  s.put(25, 80, 217, 7);
}

void showInformation(MainProgram& p) {
  drawInformationFrame(p);
  p.s.con.color(7, 0);
  // Page 1 prints its entries 2 to 24 on the same rows; page 2 prints its 7 lines on rows 9 to 15
  // at column 13. Each page waits for an input line.
  for (int n = 2; n <= 24; ++n) {
    p.s.con.locate(n, 2);
    p.s.con.print(p.texts.infoPage1[static_cast<size_t>(n)]);
  }
  p.s.con.locate(25, 49);
  p.s.con.print(p.s.msg(msgno::kPressEnter));
  p.s.con.lineInput();
  drawInformationFrame(p);
  p.s.con.color(7, 0);
  for (int n = 1; n <= 7; ++n) {
    p.s.con.locate(8 + n, 13);
    p.s.con.print(p.texts.infoPage2[static_cast<size_t>(n)]);
  }
  p.s.con.locate(25, 49);
  p.s.con.print(p.s.msg(msgno::kPressEnter));
  p.s.con.lineInput();
}

// Warns when the printer of the LPT option is not ready; the user confirms.
void printerCheck(MainProgram& p) {
  // An LPT option below 1 means port 1.
  int port = p.s.options.lpt < 1 ? 1 : p.s.options.lpt;
  int status = p.s.machine.dos().printers().status(port);
  p.s.con.color(p.s.options.formF, p.s.options.formB);
  // Status 2 names the port at row 19.
  if (status == 2) {
    p.s.con.locate(19, 13);
    p.s.con.print("LPT");
    p.s.con.printNumber(port);
  }
  // The status number and the warning stay until the user enters a line, then 50 blanks clear
  // them.
  if (!printerReady(p.s.options, status)) {
    p.s.con.locate(19, 20);
    p.s.con.printNumber(status);
    p.s.con.print(" ");
    p.s.con.print(p.s.msg(msgno::kPrinterNotReady));
    p.s.con.lineInput();
    p.s.con.locate(19, 20);
    p.s.con.print(blanks(50));
  }
}

}  // namespace

char hotKeyOf(const std::string& label) {
  for (char ch : label) {
    auto c = static_cast<uint8_t>(ch);
    // Scans left to right, so the first qualifying character wins: for a label beginning with a
    // space and then a letter, that letter.
    if ((c >= 48 && c <= 90) || c == '*' || c == '+' || c == 142) return ch;
  }
  return ' ';
}

MenuPlace menuPlace(int item) {
  // Items 1 to 12 take rows 4 to 15 at column 14, items 13 to 24 rows 4 to 15 at column 41, and 25
  // and 26 row 16.
  if (item >= 1 && item <= 12) return {item + 3, 14};
  if (item >= 13 && item <= 24) return {item - 9, 41};
  if (item == 25) return {16, 14};
  return {16, 41};
}

int menuItemAt(int row, int col) {
  // The inverse of menuPlace: row 7 at column 41 gives 7 + 9 = 16, and menuPlace(16) is {7, 41}.
  if (row == 16) return col == 14 ? 25 : 26;
  return col == 14 ? row - 3 : row + 9;
}

const char* launcherProgram(int n) { return n >= 1 && n <= 15 ? kLaunchers[n].program : ""; }
bool launcherChecksPrinter(int n) { return n >= 1 && n <= 15 && kLaunchers[n].checksPrinter; }

bool printerReady(const common::Options& o, int status) {
  // Ready is any fixed value here or either of the two ready values of the options, redy1 and
  // redy2.
  return status == 0 || status == 16 || status == 80 || status == 88 || status == 144 || status == o.redy1 ||
         status == o.redy2;
}

void launch(MainProgram& p, int n) {
  std::string program = launcherProgram(n);
  if (machine::Machine::findProgram(program).empty()) {
    // A program of the package that is not installed must not end the
    // session: say so and stay in the menu.
    p.s.machine.beep();
    p.s.con.color(p.s.options.formF, p.s.options.formB);
    p.s.con.locate(20, 14);
    p.s.con.print(common::fitText(program + " is not installed in this folder.", 53));
    p.s.machine.waitSecondsOrKey(4);
    p.s.machine.inkey();
    return;
  }
  // The automatic strings go out only for printer output, a launcher marked for it and a ready
  // printer; launcher 5 passes true.
  if (p.s.options.destination == 'P' && launcherChecksPrinter(n)) {
    int port = p.s.options.lpt < 1 ? 1 : p.s.options.lpt;
    int status = p.s.machine.dos().printers().status(port);
    if (printerReady(p.s.options, status)) sendAutomaticPrinterStrings(p.s, n == 5);
  }
  p.s.con.color(p.s.options.formF, p.s.options.formB);
  // Rows 22 to 24 hold the status block; they are blanked before the hand-over message.
  for (int r = 22; r <= 24; ++r) {
    p.s.con.locate(r, 2);
    p.s.con.print(blanks(78));
  }
  p.s.con.locate(20, 33);
  p.s.con.print("RUN " + program);
  // The data files are closed before the hand-over; the destination byte, and for launcher 15 the
  // report mode, are written to the options file as the session leaves it.
  p.s.data.close();
  common::writeOptionsByte(p.s.machine.dos(), common::kDestinationByte, p.s.options.destination);
  if (n == 15) common::writeOptionsByte(p.s.machine.dos(), common::kReportModeByte, p.reportMode);
  if (!p.s.machine.handOver(program)) {
    // Gone between the look and the start: carry on with the files open.
    openDataFiles(p);
  }
}

void exitMainProgram(MainProgram& p) {
  p.s.con.locate(19, 35);
  p.s.con.print(p.s.msg(msgno::kGoodbye));
  p.s.data.close();
  p.s.data.stopRecordManager();
  p.s.machine.waitSeconds(1);
  // The destination byte is left blank; openDataFiles turns a blank destination into D or P by the
  // outpt option.
  common::writeOptionsByte(p.s.machine.dos(), common::kDestinationByte, ' ');
  p.s.con.color(7, 0);
  p.s.machine.screen().setBorder(0);
  if (p.s.monochrome) p.s.machine.waitSeconds(3);
  p.s.con.locate(25, 1);
  // Ends by throwing rather than returning, so the close of the data files and the stop of the
  // record manager above come first.
  throw machine::ProgramExit{0};
}

namespace {

enum class MenuAction { kNotYet, kCoupleEntry, kSingleEntry, kFamilyGroup, kQuit, kInformation, kOptions, kViewFile, kBackup, kPrinterSetup, kLaunch };

// One menu item's action; program indexes kLaunchers, so the kUtilities entry's 1 hands over to
// launcher 1.
struct MenuEntry {
  int item;
  MenuAction action;
  int program = 0;              // kLaunch: the launcher's program number
  char reportMode = ' ';        // kLaunch of the custom report: its mode letter
  bool checksPrinterFirst = false;  // a report item: the printer is checked before
};

// What each menu item does, in the order a typed key is matched: when two
// labels share a hot key, the earlier entry wins.
constexpr MenuEntry kMenuEntries[] = {
    {kCoupleEntry, MenuAction::kCoupleEntry},
    {kFamilyGroupScreen, MenuAction::kFamilyGroup},
    {kSinglePersonEntry, MenuAction::kSingleEntry},
    {kQuitRootwise, MenuAction::kQuit},
    {kHelpAndInformation, MenuAction::kInformation},
    {kOptionsItem, MenuAction::kOptions},
    {kViewOrEditTextFile, MenuAction::kViewFile},
    {kUtilities, MenuAction::kLaunch, 1},
    {kImportExportGedcom, MenuAction::kLaunch, 2},
    {kBackupCopy, MenuAction::kBackup},
    {kExtractBranch, MenuAction::kLaunch, 8},
    {kJoinDatabases, MenuAction::kLaunch, 10},
    {kWallChart, MenuAction::kLaunch, 12, ' ', true},
    {kTimeline, MenuAction::kLaunch, 14, ' ', true},
    {kDescendantsReport, MenuAction::kLaunch, 13, ' ', true},
    {kCustomReportW, MenuAction::kLaunch, 15, 'W', true},
    {kReportsAndLists, MenuAction::kLaunch, 3, ' ', true},
    {kTreeDrawing, MenuAction::kLaunch, 4, ' ', true},
    {kAncestorsChart, MenuAction::kLaunch, 5, ' ', true},
    {kGroupSheets, MenuAction::kLaunch, 6, ' ', true},
    {kBoxChart, MenuAction::kLaunch, 7, ' ', true},
    {kKekuleList, MenuAction::kLaunch, 9, ' ', true},
    {kBoxChart45, MenuAction::kLaunch, 11, ' ', true},
    {kCustomReportN, MenuAction::kLaunch, 15, 'N', true},
    {kCustomReportL, MenuAction::kLaunch, 15, 'L', true},
    {kPrinterSetUp, MenuAction::kPrinterSetup, 0, ' ', true},
};

}  // namespace

// The two family screens hand the user to each other until one of them
// ends at the menu: the family entry screen's children area shows its
// family on the family-group screen, whose F6 continues a family there.
static void familyScreens(MainProgram& p, bool entryFirst) {
  bool entryNext = entryFirst;
  // Starting on the entry screen begins with no person; starting on the group screen begins from
  // the current person.
  uint32_t person = entryFirst ? 0 : p.currentPerson, marriage = 0;
  bool show = false;
  while (true) {
    if (entryNext) {
      const entry::FamilyEntryResult r =
          entry::familyEntryScreen(p.s, p.places, {entry::FamilyEntryMode::kCouple, person, marriage});
      if (r.next == entry::FamilyEntryNext::kMenu) return;
      person = p.currentPerson = r.person;
      show = true;
    } else {
      const entry::FamilyGroupResult r = entry::familyGroupScreen(
          p.s, p.places, {show ? entry::FamilyGroupStart::kShow : entry::FamilyGroupStart::kNormal, person});
      // Stored before the check, so the menu keeps the last person even when the group screen ends
      // at the menu.
      p.currentPerson = r.person;
      if (r.next == entry::FamilyGroupNext::kMenu) return;
      person = r.person;
      marriage = r.marriage;
    }
    entryNext = !entryNext;
  }
}

Resume runMainMenu(MainProgram& p) {
  while (true) {
    // The options' menu number picks the start row: 1 gives row 4, item 1, in the left column.
    int row = p.s.options.menu + 3, col = 14;

    // With clashing colours the menu would be unreadable, so the user is sent to the option pages;
    // kReadOptions rereads the options and comes back here, repeating while the clash remains.
    if (colourConflict(p.s.options)) {
      p.s.machine.beep();
      p.s.con.color(7, 0);
      p.s.machine.screen().setBorder(0);
      p.s.con.newline();
      for (int n = msgno::kColourConflictFirst; n <= msgno::kColourConflictLast; ++n) p.s.con.printLine(p.s.msg(n));
      p.s.machine.waitSeconds(3);
      p.s.con.print(p.s.msg(msgno::kColourConflictPrompt));
      p.s.con.lineInput(" ");
      p.s.data.close();
      runOptionPages(p.s, p.texts);
      return Resume::kReadOptions;
    }

    drawMenu(p);
    bool firstPass = true;
    bool redraw = false;
    while (!redraw) {
      if (firstPass) printStatusBlock(p);
      firstPass = false;
      MenuKey mk = readMenuKey(p, row, col);
      // Uppercased so a lower-case letter matches its hot key; navigation codes carry key 0.
      uint8_t key = static_cast<uint8_t>(common::upperAscii(std::string(1, static_cast<char>(mk.key)))[0]);
      if (mk.code == kMenuUp) {
        // The bar wraps between rows 4 and 16; right and left only switch the column, which also
        // moves between items 25 and 26 on row 16.
        row = row == 4 ? 16 : row - 1;
        continue;
      }
      if (mk.code == kMenuDown) {
        row = row == 16 ? 4 : row + 1;
        continue;
      }
      if (mk.code == kMenuRight) {
        col = 41;
        continue;
      }
      if (mk.code == kMenuLeft) {
        col = 14;
        continue;
      }
      // Codes above 9, Home (10) and End (11) among them, do nothing here.
      if (mk.code > 9) continue;
      // With the enter option at 1, a hot key only moves the bar to its item; Enter or F10 then
      // runs it. Otherwise a hot key runs its item directly.
      if (p.s.options.enter == 1 && mk.code == kMenuKey && key >= 33 && key <= 126) {
        auto at = p.hotKeys.find(static_cast<char>(key));
        if (at != std::string::npos) {
          MenuPlace place = menuPlace(static_cast<int>(at) + 1);
          row = place.row;
          col = place.col;
        }
        continue;
      }
      // Enter, F10, and F1 when the f1 option is 0, run the highlighted item through its hot key.
      if (mk.code == kMenuEnter || mk.code == kMenuF10)
        key = static_cast<uint8_t>(p.hotKeys[static_cast<size_t>(menuItemAt(row, col) - 1)]);

      auto hot = [&](int item) { return static_cast<uint8_t>(p.hotKeys[static_cast<size_t>(item - 1)]) == key; };
      const MenuEntry* chosen = nullptr;
      for (const MenuEntry& e : kMenuEntries)
        if (hot(e.item)) {
          chosen = &e;
          break;
        }
      if (!chosen) {
        p.s.machine.beep();
        continue;
      }
      // The check runs only for printer output and only when the key is also the hot key of an
      // item from kDescendantsReport to kImportExportGedcom (7 to 22).
      if (chosen->checksPrinterFirst && p.s.options.destination == 'P') {
        for (int item = kDescendantsReport; item <= kImportExportGedcom; ++item)
          if (hot(item)) {
            printerCheck(p);
            break;
          }
      }
      switch (chosen->action) {
        case MenuAction::kNotYet:
          // Items whose screens this program does not have yet answer with a beep.
          p.s.machine.beep();
          break;
        case MenuAction::kCoupleEntry:
        case MenuAction::kFamilyGroup:
          familyScreens(p, chosen->action == MenuAction::kCoupleEntry);
          redraw = true;
          break;
        case MenuAction::kSingleEntry:
          entry::familyEntryScreen(p.s, p.places, {entry::FamilyEntryMode::kSingle, 0});
          redraw = true;
          break;
        case MenuAction::kQuit:
          // exitMainProgram never returns, so this case needs no break.
          exitMainProgram(p);
        case MenuAction::kInformation:
          showInformation(p);
          redraw = true;
          break;
        case MenuAction::kOptions:
          p.s.data.close();
          runOptionPages(p.s, p.texts);
          // Data files are closed before the option pages; kReadOptions makes runMainProgram
          // reread the options and reopen the files.
          return Resume::kReadOptions;
        case MenuAction::kViewFile: {
          // A picture name is not for the editor: it is shown instead.
          const std::string picture = lookup::viewTextFile(p.s, common::blanks(45));
          if (!picture.empty()) lookup::showPicture(p.s, picture);
          redraw = true;
          break;
        }
        case MenuAction::kBackup:
          // The files are copied closed, so each copy is whole and consistent.
          p.s.data.close();
          backupDataFiles(p.s);
          // kOpenData reopens the files without rereading options, loading macros or showing the
          // first-start instructions.
          return Resume::kOpenData;
        case MenuAction::kPrinterSetup:
          printerSetup(p.s);
          redraw = true;
          break;
        case MenuAction::kLaunch:
          // Only the three custom report entries carry a mode letter; launch writes it to the
          // options file for launcher 15.
          if (chosen->reportMode != ' ') p.reportMode = chosen->reportMode;
          launch(p, chosen->program);
          redraw = true;
          break;
      }
    }
  }
}

}  // namespace rw::shell
