// RW5MAIN: the main program.
#include "common/language.h"
#include "programs/program_main.h"
#include "session/session.h"
#include "shell/main_program.h"

int main(int argc, char** argv) {
  // The command line is read before runProgram starts. The lambda captures it by reference, which
  // is safe because it lives until main returns.
  std::string commandLine = rw::shell::commandLineOf(argc, argv);
  return rw::programs::runProgram([&](rw::machine::Machine& m) {
    rw::machine::Console con(m);
    rw::common::DosLanguageFiles languageFiles(m.dos());
    // The session wraps the machine and console, and the main program is built on it with the
    // language files and command line.
    rw::session::Session session(m, con);
    rw::shell::MainProgram program(session, languageFiles, commandLine);
    return rw::shell::runMainProgram(program);
  });
}
