#include "shell/main_program.h"

#include "common/options_file.h"
#include "common/text.h"
#include "shell/main_menu.h"
#include "shell/option_pages.h"
#include "shell/startup_screen.h"

namespace rw::shell {

using common::blanks;
using common::trimRight;

std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return common::upperAscii(line) + " ";
}

fieldedit::FieldRegisters fieldAt(const MainProgram& p, int row, int col, const std::string& text) {
  fieldedit::FieldRegisters r;
  r.text = text;
  r.row = row;
  r.col = col;
  r.cursor = p.cursor;
  r.fieldFg = p.options.dataF;
  r.fieldBg = p.options.formB;
  r.statusFg = p.options.formB;
  r.statusBg = p.options.formF;
  r.escapeMode = p.options.esc;
  r.f1Mode = p.options.f1;
  r.printerNumber = p.options.lpt;
  r.labelLines = p.options.labelLines;
  r.labelHeight = p.options.label;
  r.extraReady = {p.options.redy1, p.options.redy2};
  r.last1 = p.options.last1;
  r.last2 = p.options.last2;
  return r;
}

namespace {

constexpr int kMenuMessages[27] = {0,   189, 190, 153, 194, 192, 193, 201, 200, 204, 205, 206, 191, 203,
                                   199, 202, 599, 597, 598, 600, 603, 604, 602, 601, 214, 197, 215};
constexpr const char* kAltKeysFile = "ALTKEYS.DT5";

// Text mode 80 x 25 in white on black with the cursor hidden; a monochrome
// display gets its own cursor shapes and no colour.
void setUpScreen(MainProgram& p) {
  p.monochrome = p.machine.videoMode() == 7;
  p.cursor = p.monochrome ? CursorShapes{12, 13, 0, 13} : CursorShapes{};
  auto& screen = p.machine.screen();
  screen.setCursorShape(p.cursor.normalStart, p.cursor.normalEnd);
  p.con.color(7, 0);
  screen.setCursorVisible(false);
  p.con.locate(1, 1);
}

void fillMenuLabels(MainProgram& p) {
  for (int item = 1; item <= 26; ++item)
    p.menuLabels[static_cast<size_t>(item)] = common::fitText(p.msg(kMenuMessages[item]), 25);
  for (int item = 1; item <= 26; ++item) p.msg.clear(kMenuMessages[item]);
  p.monthNames = p.msg(msgno::kMonthNames);
  p.msg.clear(msgno::kMonthNames);
  p.msg.clear(msgno::kMessage47);
  p.con.locate(15, 19);
  p.con.print(blanks(42));
}

void printStartupMessages(MainProgram& p) {
  p.con.locate(10, 29);
  p.con.print(p.msg(msgno::kStartupTitle));
  p.con.locate(11, 33);
  p.con.print(p.msg(msgno::kStartup35));
  p.con.locate(18, 33);
  p.con.print(p.msg(msgno::kStartup3));
  p.con.locate(22, 28);
  p.con.print(p.msg(msgno::kStartup4));
}

bool optionsFileExists(MainProgram& p) { return common::optionsFileSize(p.machine.dos()) >= 0; }

// Steps 6 and 7: the options file test, the command-line switches and the
// prompt that lets the user open the option pages first.
void checkOptions(MainProgram& p) {
  bool exists = optionsFileExists(p);
  bool prompt = false;
  if (!exists) {
    p.con.locate(24, 1);
    p.con.print(trimRight(p.msg(msgno::kNoOptionsFile)));
    prompt = true;
  } else if (p.commandLine.find("/H ") != std::string::npos) {
    p.con.locate(24, 30);
    p.con.print(p.msg(msgno::kPausePrompt));
    prompt = true;
  } else if (p.commandLine.find("/O") != std::string::npos) {
    runOptionPages(p);
  }
  if (!prompt) return;
  p.options.formF = 7, p.options.formB = 0, p.options.dataF = 7;
  p.con.color(7, 0);
  std::string answer = common::upperAscii(p.con.lineInput(" "));
  if (answer == "O" && optionsFileExists(p)) runOptionPages(p);
  p.con.locate(24, 1);
  p.con.color(7, 0);
  p.con.print(blanks(80));
}

}  // namespace

bool pathNamesFit(const std::string& path) {
  if (path.size() <= 9) return true;
  size_t previous = 0;  // one past the previous "\"
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    if (i - previous > 8 && path.find('.', previous) == std::string::npos) return false;
    previous = i + 1;
  }
  return true;
}

namespace {

void deriveDates(MainProgram& p) {
  machine::Date today = p.machine.today();
  p.sortableDate = common::dateStamp(today, 11);
  p.monthNames = common::fitText(p.monthNames, 36);
  if (p.options.month == 0) p.monthNames = common::upperAscii(p.monthNames);
  p.dayFill = p.options.month == 0 ? '0' : ' ';
}

// Step 14: the data path does not lead anywhere; the user goes to the
// option pages to mend it.
void pathErrorEnding(MainProgram& p, bool longForm, int result) {
  if (longForm) {
    p.con.color(7, 0);
    p.con.cls();
    p.con.printLine(p.msg(msgno::kPathErrorFirst));
    p.con.print(p.msg(msgno::kPathErrorCode));
    p.con.printNumber(result);
    p.con.newline();
    p.con.printLine(p.msg(msgno::kPathError53));
    p.con.printLine(p.msg(msgno::kPathErrorPath) + " " + p.dataPath);
    p.con.printLine(p.msg(msgno::kPathErrorFile) + " " + kAltKeysFile);
    p.con.printLine(p.msg(msgno::kQuitOrOptions));
  }
  p.con.print(p.msg(msgno::kPathErrorPrompt));
  p.con.lineInput("   ");
  runOptionPages(p);
}

// Step 20: the attributes of the colour classes of the stored screens.
common::ColourTable colourTableFor(const common::Options& o) {
  auto dim = [](int c) { return c >= 8 ? c - 8 : c; };
  int b = dim(o.formB), f = dim(o.formF), d = dim(o.dataF);
  common::ColourTable t = common::plainColourTable();
  t[1] = machine::textAttribute(o.formF, b);
  t[2] = machine::textAttribute(o.formB, f);
  t[3] = machine::textAttribute(0, 7);
  t[5] = machine::textAttribute(o.dataF, b);
  t[6] = machine::textAttribute(o.formB, d);
  t[13] = o.formB != 0 ? machine::textAttribute(4, 7) : machine::textAttribute(0, 7);
  return t;
}

void emptyDatabaseInstructions(MainProgram& p) {
  if (p.data.nextPerson == 1 && !p.msg(msgno::kEmptyDbFirst).empty()) {
    p.con.color(7, 0);
    p.con.cls();
    for (int n = msgno::kEmptyDbFirst; n <= msgno::kEmptyDbLast; ++n) p.con.printLine(p.msg(n));
    auto r = fieldAt(p, 23, 70, " ");
    fieldedit::editField(p.con, r, p.macros, p.msg);
    std::string answer = common::upperAscii(r.text);
    std::string alternative = common::upperAscii(p.msg(msgno::kEmptyDbAnswer));
    if (common::trim(answer) != "C" && answer != alternative) {
      p.machine.beep();
      p.con.color(7, 0);
      p.con.locate(22, 1);
      p.con.print(p.msg(msgno::kEmptyAnswerWrong));
      p.machine.waitSeconds(5);
    }
  }
  p.msg.clearRange(msgno::kEmptyDbFirst, msgno::kEmptyDbLast);
}

}  // namespace

void startMainProgram(MainProgram& p) {
  setUpScreen(p);
  drawStartupScreen(p.machine.screen(), p.monochrome);
  p.con.color(7, 0);
  p.msg = common::loadLanguageFile(p.con, p.languageFiles, common::mainProgramLanguage(),
                                   [&p] { stopRecordManager(p); });
  fillMainTexts(p.msg, p.texts);
}

int runMainProgram(MainProgram& p) {
  startMainProgram(p);
  fillMenuLabels(p);
  printStartupMessages(p);

  Resume resume = Resume::kCheckOptions;
  while (true) {
    if (resume == Resume::kCheckOptions) checkOptions(p);
    if (resume != Resume::kOpenData) {
      auto& dos = p.machine.dos();
      while (!common::readOptionsFile(dos, p.options, p.destination)) writeDefaultOptions(p);
      p.destination = p.options.destination;
      if (p.options.f1 == 1) applyF1Mode(p.msg, p.texts);
      p.reportMode = ' ';
      p.mousePresent = p.options.mouse == 0 && p.machine.mouse().reset();
      if (!p.mousePresent) p.machine.mouse().off();

      p.msg.clearRange(654, 678);
      p.dataPath = common::dataPathOf(p.options.pathF);
      if (!p.dataPath.empty()) {
        p.con.color(7, 0);
        p.con.locate(25, 2);
        p.con.print(trimRight(p.msg(msgno::kDataPathCaption)) + " " + p.dataPath);
      }
      deriveDates(p);

      if (!pathNamesFit(p.dataPath)) {
        p.machine.beep();
        p.con.locate(23, 1);
        p.con.print(p.msg(msgno::kLongPathName));
        pathErrorEnding(p, false, 0);
        resume = Resume::kCheckOptions;
        continue;
      }
      int found = dos.existenceTest(p.dataPath + kAltKeysFile);
      // A drive that is not there, or not ready, leads nowhere either.
      if (found == 259 || found == 271 || (found > 0 && found < 256)) {
        pathErrorEnding(p, true, found);
        resume = Resume::kCheckOptions;
        continue;
      }
      if (found != 0) {
        p.con.color(7, 0);
        p.con.cls();
        p.con.locate(7, 1);
        for (int n = msgno::kAltKeysMissingFirst; n <= msgno::kAltKeysMissingLast; ++n) p.con.printLine(p.msg(n));
        p.machine.waitSeconds(2);
      }

      p.hotKeys.clear();
      for (int item = 1; item <= 26; ++item) p.hotKeys += hotKeyOf(p.menuLabels[static_cast<size_t>(item)]);
      p.marriageLabels[1] = p.msg(msgno::kOneMarriage);
      for (int n = 2; n <= 8; ++n) p.marriageLabels[static_cast<size_t>(n)] = p.msg(msgno::kSeveralMarriages);
      p.places = PlaceMemory{};
      for (auto& s : p.places.slots) s = blanks(40);
      for (auto& s : p.places.recall) s = blanks(40);
    }

    openDataFiles(p);
    p.macros.fileName = p.dataPath + kAltKeysFile;
    if (resume != Resume::kOpenData) {
      p.con.color(7, 0);
      p.con.locate(25, 34);
      p.con.print(p.msg(msgno::kLoadingMacros) + blanks(15));
      fieldedit::loadAltKeyMacros(p.machine.dos(), p.macros);
      emptyDatabaseInstructions(p);
      p.colours = colourTableFor(p.options);
    }
    resume = runMainMenu(p);
  }
}

}  // namespace rw::shell
