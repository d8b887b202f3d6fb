// RWGED5, the GEDCOM program: its start-up (language file, options, data
// files opened for writing, Alt keys), the choice of export or import, the
// file name, the work with its progress line and the result; back to
// RW5MAIN, or to DOS.  `RWGED5 /E FILE` and `RWGED5 /I FILE` do one transfer
// without a question and end with exit code 0 when it succeeded, 1 when not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/language.h"
#include "gedcom/gedcom_transfer.h"
#include "session/session.h"

namespace rw::gedcom {

using TransferFunction =
    std::function<TransferResult(session::Session& s, const std::string& dosPath, const Progress& progress)>;

// What the command line asks for.
struct CommandLine {
  enum class Action { kMenu, kExport, kImport, kWrong } action = Action::kMenu;
  std::string file;
};
// The program's arguments: "/E FILE" or "/I FILE" (either case), nothing
// for the menu; anything else is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

class GedcomProgram {
 public:
  GedcomProgram(session::Session& s, common::LanguageFileAccess& languageFiles, CommandLine commandLine = {});

  // Start-up, then the menu or the one transfer of the command line; ends
  // with machine::ProgramExit or by handing over to RW5MAIN.
  int run();

  // The transfers; tests put their own in.
  TransferFunction exportFunction = exportGedcom;
  TransferFunction importFunction = importGedcom;

  // --- the parts, for tests ---
  void startUp();
  // The choices; false when the program is to end.
  bool menu();
  // Asks the file and does the transfer (import or export).
  void transfer(bool import);
  // The result shown from row 12 on; the lines as shown, for stdout too.
  std::vector<std::string> showResult(bool import, const std::string& file, const TransferResult& r);
  std::string defaultExportFile() const;

 private:
  TransferResult runTransfer(bool import, const std::string& file);
  std::string askFile(bool import);
  void title();
  void help(int message);
  [[noreturn]] void endProgram(bool toMainProgram);
  int commandLineTransfer();

  session::Session& s_;
  common::LanguageFileAccess& languageFiles_;
  CommandLine commandLine_;
};

// main() of RWGED5.
int runGedcomProgram(machine::Machine& m, const CommandLine& commandLine);

}  // namespace rw::gedcom
