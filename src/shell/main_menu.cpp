#include "shell/main_menu.h"

#include "common/options_file.h"
#include "common/text.h"
#include "shell/backup.h"
#include "shell/option_pages.h"
#include "shell/printer_setup.h"

namespace rw::shell {

using common::blanks;
using machine::Key;
namespace scan = machine::scan;

namespace {

constexpr const char* kBanner = "Rootwise 5.1f  04-May-93";

struct Launch {
  const char* program;
  bool checksPrinter;
};
constexpr Launch kLaunchers[16] = {
    {"", false},
    {"RWUTIL5.EXE", false},  {"RWGED5.EXE", false},  {"RWREP5.EXE", true},    {"RWDRAW5.EXE", true},
    {"RWANC5.EXE", true},    {"RWSHEET5.EXE", true}, {"RWBOX5.EXE", true},    {"RWSPLIT5.EXE", false},
    {"RWAA5.EXE", true},     {"RWMERGE5.EXE", false}, {"RWBOX45.EXE", true},  {"RWCHART5.EXE", true},
    {"RWDESC5.EXE", true},   {"RWTIME5.EXE", true},  {"RWCUST5.EXE", true},
};

// The menu frame: a box on the form colours with a divider and a shadow.
void drawMenuFrame(MainProgram& p) {
  auto& s = p.machine.screen();
  const auto& c = p.colours;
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
  for (int r = 4; r <= 17; ++r) {
    s.put(r, 68, ' ', c[7]);
    s.put(r, 69, ' ', c[7]);
  }
  for (int col = 15; col <= 69; ++col) s.put(18, col, ' ', c[7]);
}

void printHotKey(MainProgram& p, int item, int row, int labelCol) {
  char hot = p.hotKeys[static_cast<size_t>(item - 1)];
  const std::string& label = p.menuLabels[static_cast<size_t>(item)];
  auto at = label.find(hot);
  if (hot == ' ' || at == std::string::npos) return;
  p.con.color(4, 7);
  p.con.locate(row, labelCol + static_cast<int>(at));
  p.con.print(std::string(1, hot));
}

void drawMenu(MainProgram& p) {
  drawMenuFrame(p);
  p.con.color(p.options.formF, p.options.formB);
  p.con.locate(2, 24);
  p.con.print(kBanner);
  for (int item = 1; item <= 26; ++item) {
    MenuPlace place = menuPlace(item);
    p.con.color(0, 7);
    p.con.locate(place.row, place.col + 1);
    p.con.print(p.menuLabels[static_cast<size_t>(item)]);
    if (p.options.formB != 0) printHotKey(p, item, place.row, place.col + 1);
  }
}

void printStatusBlock(MainProgram& p) {
  p.con.color(p.options.formF, p.options.formB);
  if (p.dataPath.size() > 2) {
    p.con.locate(22, 4);
    p.con.print(p.dataPath);
  }
  p.con.locate(23, 3);
  p.con.printNumber(countPersons(p));
  p.con.print(p.msg(msgno::kPersonsCaption));
  p.con.locate(24, 3);
  p.con.printNumber(static_cast<long long>(p.data.nextMarriage) - 1);
  p.con.print(p.msg(msgno::kMarriagesCaption));
}

const std::string& destinationName(const MainProgram& p) {
  switch (p.destination) {
    case 'P':
      return p.msg(msgno::kDestinationPrinter);
    case 'D':
      return p.msg(msgno::kDestinationScreen);
    case 'A':
      return p.msg(msgno::kDestinationFileCodes);
    default:
      return p.msg(msgno::kDestinationPlainFile);
  }
}

void printStatusCorner(MainProgram& p) {
  p.con.color(p.options.formF, p.options.formB);
  p.con.locate(22, 53);
  p.con.print(p.msg(msgno::kMenuStatus14));
  p.con.locate(23, 50);
  p.con.print(blanks(30));
  p.con.locate(23, 55);
  p.con.print(destinationName(p));
  p.con.locate(24, 51);
  p.con.print(p.msg(msgno::kMenuStatus15));
}

struct MenuKey {
  int code = kMenuKey;
  uint8_t key = 0;
};

bool isHotCharacter(uint8_t c) { return (c >= 48 && c <= 90) || c == '*' || c == '+'; }

// Reads one key for the menu, showing the highlight on the bar at (row, col).
MenuKey readMenuKey(MainProgram& p, int row, int col) {
  auto& s = p.machine.screen();
  std::string bar;
  int hotAt = -1;
  for (int i = 0; i < 26; ++i) {
    uint8_t ch = s.cell(row, col + i).ch;
    bar.push_back(static_cast<char>(ch));
    if (hotAt < 0 && isHotCharacter(ch)) hotAt = i;
  }
  p.con.color(7, 0);
  p.con.locate(row, col);
  p.con.print(bar);
  p.con.color(0, 7);

  auto& mouse = p.machine.mouse();
  if (p.mousePresent) {
    mouse.setPosition(150, 100);
    while (mouse.buttons() != 0) p.machine.inkey();
  }
  printStatusCorner(p);

  MenuKey result;
  bool done = false;
  while (!done) {
    std::string k = p.machine.inkey();
    if (k.empty()) {
      if (!p.mousePresent) continue;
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
          if (p.options.f1 != 0) continue;
          result.code = kMenuF10;
          break;
        case scan::kLeft:
          result.code = kMenuLeft;
          break;
        case scan::kRight:
          result.code = kMenuRight;
          break;
        case scan::kF9: {
          switch (p.destination) {
            case 'P': p.destination = 'D'; break;
            case 'D': p.destination = 'A'; break;
            case 'A': p.destination = 'B'; break;
            default: p.destination = 'P'; break;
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

  p.con.color(0, 7);
  p.con.locate(row, col);
  p.con.print(bar);
  if (hotAt >= 0 && p.options.formB != 0) {
    p.con.color(4, 7);
    p.con.locate(row, col + hotAt);
    p.con.print(std::string(1, bar[static_cast<size_t>(hotAt)]));
  }
  return result;
}

bool colourConflict(const common::Options& o) {
  int b = o.formB, f = o.formF, d = o.dataF;
  return b == f || b == d || std::abs(b - f) == 8 || std::abs(b - d) == 8;
}

// The information screens: two pages of help on a plain frame.
void drawInformationFrame(MainProgram& p) {
  auto& s = p.machine.screen();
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
  p.con.color(7, 0);
  for (int n = 2; n <= 24; ++n) {
    p.con.locate(n, 2);
    p.con.print(p.texts.infoPage1[static_cast<size_t>(n)]);
  }
  p.con.locate(25, 49);
  p.con.print(p.msg(msgno::kPressEnter));
  p.con.lineInput();
  drawInformationFrame(p);
  p.con.color(7, 0);
  for (int n = 1; n <= 7; ++n) {
    p.con.locate(8 + n, 13);
    p.con.print(p.texts.infoPage2[static_cast<size_t>(n)]);
  }
  p.con.locate(25, 49);
  p.con.print(p.msg(msgno::kPressEnter));
  p.con.lineInput();
}

// Warns when the printer of the LPT option is not ready; the user confirms.
void printerCheck(MainProgram& p) {
  int port = p.options.lpt < 1 ? 1 : p.options.lpt;
  int status = p.machine.dos().printers().status(port);
  p.con.color(p.options.formF, p.options.formB);
  if (status == 2) {
    p.con.locate(19, 13);
    p.con.print("LPT");
    p.con.printNumber(port);
  }
  if (!printerReady(p.options, status)) {
    p.con.locate(19, 20);
    p.con.printNumber(status);
    p.con.print(" ");
    p.con.print(p.msg(msgno::kPrinterNotReady));
    p.con.lineInput();
    p.con.locate(19, 20);
    p.con.print(blanks(50));
  }
}

}  // namespace

char hotKeyOf(const std::string& label) {
  for (char ch : label) {
    auto c = static_cast<uint8_t>(ch);
    if ((c >= 48 && c <= 90) || c == '*' || c == '+' || c == 142) return ch;
  }
  return ' ';
}

MenuPlace menuPlace(int item) {
  if (item >= 1 && item <= 12) return {item + 3, 14};
  if (item >= 13 && item <= 24) return {item - 9, 41};
  if (item == 25) return {16, 14};
  return {16, 41};
}

int menuItemAt(int row, int col) {
  if (row == 16) return col == 14 ? 25 : 26;
  return col == 14 ? row - 3 : row + 9;
}

const char* launcherProgram(int n) { return n >= 1 && n <= 15 ? kLaunchers[n].program : ""; }
bool launcherChecksPrinter(int n) { return n >= 1 && n <= 15 && kLaunchers[n].checksPrinter; }

bool printerReady(const common::Options& o, int status) {
  return status == 0 || status == 16 || status == 80 || status == 88 || status == 144 || status == o.redy1 ||
         status == o.redy2;
}

void launch(MainProgram& p, int n) {
  std::string program = launcherProgram(n);
  if (machine::Machine::findProgram(program).empty()) {
    // A program of the package that is not installed must not end the
    // session: say so and stay in the menu.
    p.machine.beep();
    p.con.color(p.options.formF, p.options.formB);
    p.con.locate(20, 14);
    p.con.print(common::fitText(program + " is not installed in this folder.", 53));
    p.machine.waitSecondsOrKey(4);
    p.machine.inkey();
    return;
  }
  if (p.destination == 'P' && launcherChecksPrinter(n)) {
    int port = p.options.lpt < 1 ? 1 : p.options.lpt;
    int status = p.machine.dos().printers().status(port);
    if (printerReady(p.options, status)) sendAutomaticPrinterStrings(p, n == 5);
  }
  p.con.color(p.options.formF, p.options.formB);
  for (int r = 22; r <= 24; ++r) {
    p.con.locate(r, 2);
    p.con.print(blanks(78));
  }
  p.con.locate(20, 33);
  p.con.print("RUN " + program);
  closeDataFiles(p);
  common::writeOptionsByte(p.machine.dos(), common::kDestinationByte, p.destination);
  if (n == 15) common::writeOptionsByte(p.machine.dos(), common::kReportModeByte, p.reportMode);
  if (!p.machine.handOver(program)) {
    // Gone between the look and the start: carry on with the files open.
    openDataFiles(p);
  }
}

void exitMainProgram(MainProgram& p) {
  p.con.locate(19, 35);
  p.con.print(p.msg(msgno::kGoodbye));
  closeDataFiles(p);
  stopRecordManager(p);
  p.machine.waitSeconds(1);
  common::writeOptionsByte(p.machine.dos(), common::kDestinationByte, ' ');
  p.con.color(7, 0);
  p.machine.screen().setBorder(0);
  if (p.monochrome) p.machine.waitSeconds(3);
  p.con.locate(25, 1);
  throw machine::ProgramExit{0};
}

Resume runMainMenu(MainProgram& p) {
  while (true) {
    p.childPerson = 0;
    int row = p.options.menu + 3, col = 14;

    if (colourConflict(p.options)) {
      p.machine.beep();
      p.con.color(7, 0);
      p.machine.screen().setBorder(0);
      p.con.newline();
      for (int n = msgno::kColourConflictFirst; n <= msgno::kColourConflictLast; ++n) p.con.printLine(p.msg(n));
      p.machine.waitSeconds(3);
      p.con.print(p.msg(msgno::kColourConflictPrompt));
      p.con.lineInput(" ");
      closeDataFiles(p);
      runOptionPages(p);
      return Resume::kReadOptions;
    }

    drawMenu(p);
    bool firstPass = true;
    bool redraw = false;
    while (!redraw) {
      if (firstPass) printStatusBlock(p);
      firstPass = false;
      MenuKey mk = readMenuKey(p, row, col);
      uint8_t key = static_cast<uint8_t>(common::upperAscii(std::string(1, static_cast<char>(mk.key)))[0]);
      if (mk.code == kMenuUp) {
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
      if (mk.code > 9) continue;
      if (p.options.enter == 1 && mk.code == kMenuKey && key >= 33 && key <= 126) {
        auto at = p.hotKeys.find(static_cast<char>(key));
        if (at != std::string::npos) {
          MenuPlace place = menuPlace(static_cast<int>(at) + 1);
          row = place.row;
          col = place.col;
        }
        continue;
      }
      if (mk.code == kMenuEnter || mk.code == kMenuF10)
        key = static_cast<uint8_t>(p.hotKeys[static_cast<size_t>(menuItemAt(row, col) - 1)]);

      auto hot = [&](int item) { return static_cast<uint8_t>(p.hotKeys[static_cast<size_t>(item - 1)]) == key; };
      // Items whose screens this program does not have yet answer with a beep.
      auto notYet = [&] { p.machine.beep(); };

      if (hot(1) || hot(2) || hot(3)) {
        notYet();
      } else if (hot(25)) {
        exitMainProgram(p);
      } else if (hot(6)) {
        showInformation(p);
        redraw = true;
      } else if (hot(5)) {
        closeDataFiles(p);
        runOptionPages(p);
        return Resume::kReadOptions;
      } else if (hot(4)) {
        notYet();
      } else if (hot(23) || hot(22)) {
        launch(p, hot(23) ? 1 : 2);
        redraw = true;
      } else if (hot(12)) {
        // The files are copied closed, so each copy is whole and consistent.
        closeDataFiles(p);
        backupDataFiles(p);
        return Resume::kOpenData;
      } else if (hot(21) || hot(20)) {
        launch(p, hot(21) ? 8 : 10);
        redraw = true;
      } else {
        bool checked = false;
        if (p.destination == 'P') {
          for (int item = 7; item <= 22 && !checked; ++item)
            if (hot(item)) {
              printerCheck(p);
              checked = true;
            }
        }
        constexpr int kOrder12[][2] = {{24, 12}, {26, 14}, {7, 13}};
        constexpr int kOrder14[][2] = {{16, 3}, {13, 4}, {14, 5}, {15, 6}, {17, 7}, {19, 9}, {18, 11}};
        int program = 0;
        for (auto [item, n] : kOrder12)
          if (!program && hot(item)) program = n;
        if (!program && hot(10)) {
          p.reportMode = 'W';
          program = 15;
        }
        for (auto [item, n] : kOrder14)
          if (!program && hot(item)) program = n;
        if (!program && (hot(9) || hot(8))) {
          p.reportMode = hot(9) ? 'N' : 'L';
          program = 15;
        }
        if (program) {
          launch(p, program);
          redraw = true;
        } else if (hot(11)) {
          printerSetup(p);
          redraw = true;
        } else {
          p.machine.beep();
        }
      }
    }
  }
}

}  // namespace rw::shell
