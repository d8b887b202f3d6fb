// RWGED5: GEDCOM import and export, from the main menu or as
// "RWGED5 /E FILE" / "RWGED5 /I FILE".
#include <cstdlib>
#include <string>
#include <vector>

#include "gedcom/gedcom_program.h"
#include "programs/program_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const rw::gedcom::CommandLine commandLine = rw::gedcom::parseCommandLine(arguments);
  const bool fromScript = commandLine.action != rw::gedcom::CommandLine::Action::kMenu;
  // A transfer from the command line asks nothing and may run where there
  // is no terminal: the screen is kept in memory and the result goes to
  // stdout.  Should it stop to ask after all (data files missing, say), what
  // it asked is written out and it fails.
  if (fromScript && !std::getenv("ROOTWISE_SCRIPT")) setenv("ROOTWISE_BACKEND", "scripted", 1);
  int code = rw::programs::runProgram([&](rw::machine::Machine& m) {
    try {
      return rw::gedcom::runGedcomProgram(m, commandLine);
    } catch (const rw::machine::ProgramExit& e) {
      if (fromScript && e.code != 0) rw::programs::printLastScreen(m.screen());
      throw;
    } catch (const rw::machine::ScriptExhausted&) {
      if (!fromScript) throw;
      rw::programs::printLastScreen(m.screen());
      return 1;
    }
  });
  return fromScript && code != 0 ? 1 : code;
}
