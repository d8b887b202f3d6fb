// RW5MAIN's start-up and its loop of menu and screens.
//
//   commandLineOf, pathNamesFit       the command line, the data path check
//   set-up and messages               screen, language file, menu labels
//   checkOptions                      the options file test and the prompt
//   pathErrorEnding                   a data path that leads nowhere
//   openDataFiles                     the data files, with the user's say
//   emptyDatabaseInstructions         the first words to a new user
//   runMainProgram                    the loop: options, files, menu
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

constexpr int kMenuMessages[27] = {0,   189, 190, 153, 194, 192, 193, 201, 200, 204, 205, 206, 191, 203,
                                   199, 202, 599, 597, 598, 600, 603, 604, 602, 601, 214, 197, 215};

// Text mode 80 x 25 in white on black with the cursor hidden; a monochrome
// display gets its own cursor shapes and no colour.
void setUpScreen(Session& s) {
  s.setDisplay(s.machine.videoMode() == 7);
  const fieldedit::CursorShapes& cursor = s.editor.style.cursor;
  auto& screen = s.machine.screen();
  screen.setCursorShape(cursor.normalStart, cursor.normalEnd);
  s.con.color(7, 0);
  screen.setCursorVisible(false);
  s.con.locate(1, 1);
}

void fillMenuLabels(MainProgram& p) {
  Session& s = p.s;
  for (int item = 1; item <= 26; ++item)
    p.menuLabels[static_cast<size_t>(item)] = common::fitText(s.msg(kMenuMessages[item]), 25);
  for (int item = 1; item <= 26; ++item) s.msg.clear(kMenuMessages[item]);
  p.monthNames = s.msg(msgno::kMonthNames);
  s.msg.clear(msgno::kMonthNames);
  // The name-or-number prompt stays in the table: the family entry screen
  // shows it, and emptying it here would only have saved its memory.
  s.con.locate(15, 19);
  s.con.print(blanks(42));
}

void printStartupMessages(Session& s) {
  s.con.locate(10, 29);
  s.con.print(s.msg(msgno::kStartupTitle));
  s.con.locate(11, 33);
  s.con.print(s.msg(msgno::kPleaseWait));
  s.con.locate(18, 33);
  s.con.print(s.msg(msgno::kGettingReady));
  s.con.locate(22, 28);
  s.con.print(s.msg(msgno::kReadingOptions));
}

bool optionsFileExists(Session& s) { return common::optionsFileSize(s.dos()) >= 0; }

// The options file test, the command-line switches and the prompt that lets
// the user open the option pages first.
void checkOptions(MainProgram& p) {
  Session& s = p.s;
  bool exists = optionsFileExists(s);
  bool prompt = false;
  if (!exists) {
    s.con.locate(24, 1);
    s.con.print(trimRight(s.msg(msgno::kNoOptionsFile)));
    prompt = true;
  } else if (p.commandLine.find("/H ") != std::string::npos) {
    s.con.locate(24, 30);
    s.con.print(s.msg(msgno::kPausePrompt));
    prompt = true;
  } else if (p.commandLine.find("/O") != std::string::npos) {
    runOptionPages(s, p.texts);
  }
  if (!prompt) return;
  s.options.formF = 7, s.options.formB = 0, s.options.dataF = 7;
  s.con.color(7, 0);
  std::string answer = common::upperAscii(s.con.lineInput(" "));
  if (answer == "O" && optionsFileExists(s)) runOptionPages(s, p.texts);
  s.con.locate(24, 1);
  s.con.color(7, 0);
  s.con.print(blanks(80));
}

// The data path does not lead anywhere; the user goes to the option pages
// to mend it.
void pathErrorEnding(MainProgram& p, bool longForm, int result) {
  Session& s = p.s;
  if (longForm) {
    s.con.color(7, 0);
    s.con.cls();
    s.con.printLine(s.msg(msgno::kPathErrorFirst));
    s.con.print(s.msg(msgno::kPathErrorCode));
    s.con.printNumber(result);
    s.con.newline();
    s.con.printLine(s.msg(msgno::kPathErrorHint));
    s.con.printLine(s.msg(msgno::kPathErrorPath) + " " + s.dataDirectory.path());
    s.con.printLine(s.msg(msgno::kPathErrorFile) + " " + common::kAltKeyFileName);
    s.con.printLine(s.msg(msgno::kQuitOrOptions));
  }
  s.con.print(s.msg(msgno::kPathErrorPrompt));
  s.con.lineInput("   ");
  runOptionPages(s, p.texts);
}

// A file just written that does not read back (another program changed
// it, a disk that lies): asking the first-start questions again would not
// help, so the program ends saying so.
[[noreturn]] void optionsUnreadable(Session& s) {
  s.machine.beep();
  s.con.color(7, 0);
  s.con.locate(24, 1);
  const auto size = common::optionsFileSize(s.dos());
  s.con.print(common::fitText(std::string(common::kOptionsFileName) + " was written but reads back as " +
                                  std::to_string(size < 0 ? 0 : size) + " bytes, not " +
                                  std::to_string(common::kOptionsFileSize) + ".",
                              79));
  s.machine.waitSecondsOrKey(4);
  throw machine::ProgramExit{1};
}

void emptyDatabaseInstructions(Session& s) {
  if (s.data.nextPerson() == 1 && !s.msg(msgno::kEmptyDbFirst).empty()) {
    s.con.color(7, 0);
    s.con.cls();
    for (int n = msgno::kEmptyDbFirst; n <= msgno::kEmptyDbLast; ++n) s.con.printLine(s.msg(n));
    fieldedit::Field answerField = s.editor.edit(23, 70, " ");
    std::string answer = common::upperAscii(answerField.text);
    std::string alternative = common::upperAscii(s.msg(msgno::kEmptyDbAnswer));
    if (common::trim(answer) != "C" && answer != alternative) {
      s.machine.beep();
      s.con.color(7, 0);
      s.con.locate(22, 1);
      s.con.print(s.msg(msgno::kEmptyAnswerWrong));
      s.machine.waitSeconds(5);
    }
  }
  s.msg.clearRange(msgno::kEmptyDbFirst, msgno::kEmptyDbLast);
}

}  // namespace

void openDataFiles(MainProgram& p) {
  Session& s = p.s;
  while (true) {
    const store::NameCodeRules rules = store::nameCodeRules(s.msg, s.options.last1, s.options.last2);
    const store::OpenResult result = s.data.open(s.dataDirectory, s.today.stamp, rules);
    if (result == store::OpenResult::kCorrectDirectory) {
      runOptionPages(s, p.texts);
      s.dataDirectory = common::DataDirectory(s.options.pathF);
      continue;
    }
    if (result == store::OpenResult::kDeclined || result == store::OpenResult::kNotLoaded)
      throw machine::ProgramExit{0};
    break;
  }
  char& destination = s.options.destination;
  if (destination == ' ' || destination == '\0') destination = s.options.outpt == 2 ? 'D' : 'P';
}

void startMainProgram(MainProgram& p) {
  Session& s = p.s;
  setUpScreen(s);
  drawStartupScreen(s.machine.screen(), s.monochrome);
  s.con.color(7, 0);
  s.msg = common::loadLanguageFile(s.con, p.languageFiles, common::mainProgramLanguage(),
                                   [&s] { s.data.stopRecordManager(); });
  fillMainTexts(s.msg, p.texts);
}

int runMainProgram(MainProgram& p) {
  Session& s = p.s;
  startMainProgram(p);
  fillMenuLabels(p);
  printStartupMessages(s);

  Resume resume = Resume::kCheckOptions;
  while (true) {
    if (resume == Resume::kCheckOptions) checkOptions(p);
    if (resume != Resume::kOpenData) {
      auto& dos = s.dos();
      // The letter chosen before (with F9, say) outlives a new reading.
      const char chosen = s.options.destination;
      if (!common::readOptionsFile(dos, s.options, chosen)) {
        writeDefaultOptions(s);
        if (!common::readOptionsFile(dos, s.options, chosen)) optionsUnreadable(s);
      }
      if (s.options.f1 == 1) applyF1Mode(s.msg, p.texts);
      p.reportMode = ' ';
      s.mousePresent = s.options.mouse == 0 && s.machine.mouse().reset();
      if (!s.mousePresent) s.machine.mouse().off();

      s.msg.clearRange(654, 678);
      s.applyOptions(p.monthNames);
      if (!s.dataDirectory.current()) {
        s.con.color(7, 0);
        s.con.locate(25, 2);
        s.con.print(trimRight(s.msg(msgno::kDataPathCaption)) + " " + s.dataDirectory.path());
      }

      if (!pathNamesFit(s.dataDirectory.path())) {
        s.machine.beep();
        s.con.locate(23, 1);
        s.con.print(s.msg(msgno::kLongPathName));
        pathErrorEnding(p, false, 0);
        resume = Resume::kCheckOptions;
        continue;
      }
      int found = dos.existenceTest(s.dataDirectory.file(common::kAltKeyFileName));
      // A drive that is not there, or not ready, leads nowhere either.
      if (found == 259 || found == 271 || (found > 0 && found < 256)) {
        pathErrorEnding(p, true, found);
        resume = Resume::kCheckOptions;
        continue;
      }
      if (found != 0) {
        s.con.color(7, 0);
        s.con.cls();
        s.con.locate(7, 1);
        for (int n = msgno::kAltKeysMissingFirst; n <= msgno::kAltKeysMissingLast; ++n) s.con.printLine(s.msg(n));
        s.machine.waitSeconds(2);
      }

      p.hotKeys.clear();
      for (int item = 1; item <= 26; ++item) p.hotKeys += hotKeyOf(p.menuLabels[static_cast<size_t>(item)]);
    }

    openDataFiles(p);
    s.macros.fileName = s.dataDirectory.file(common::kAltKeyFileName);
    if (resume != Resume::kOpenData) {
      s.con.color(7, 0);
      s.con.locate(25, 34);
      s.con.print(s.msg(msgno::kLoadingMacros) + blanks(15));
      fieldedit::loadAltKeyMacros(s.dos(), s.macros);
      emptyDatabaseInstructions(s);
      s.applyColours();
    }
    resume = runMainMenu(p);
  }
}

}  // namespace rw::shell
