#include "shell/main_program.h"

#include "common/text.h"
#include "shell/startup_screen.h"

namespace rw::shell {

std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return common::upperAscii(line) + " ";
}

namespace {

// Text mode 80 x 25 in white on black with the cursor hidden; a monochrome
// display gets its own cursor shapes and no colour.
void setUpScreen(MainProgram& p) {
  p.monochrome = p.machine.videoMode() == 7;
  p.colour = !p.monochrome;
  p.cursor = p.monochrome ? CursorShapes{12, 13, 0, 13} : CursorShapes{};
  auto& screen = p.machine.screen();
  screen.setCursorShape(p.cursor.overtypeStart, p.cursor.overtypeEnd);
  p.con.color(7, 0);
  screen.setCursorVisible(false);
  p.con.locate(1, 1);
}

}  // namespace

void startMainProgram(MainProgram& p) {
  setUpScreen(p);
  drawStartupScreen(p.machine.screen(), p.monochrome);
  p.con.color(7, 0);
  p.msg = common::loadLanguageFile(p.con, p.languageFiles, common::mainProgramLanguage(), p.stopRecordManager);
}

int runMainProgram(MainProgram& p) {
  startMainProgram(p);
  return 0;
}

}  // namespace rw::shell
