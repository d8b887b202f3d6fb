// The main program RW5MAIN: its start-up and the state it keeps for the
// whole run.
#pragma once

#include <functional>
#include <string>

#include "common/language.h"
#include "machine/console.h"

namespace rw::shell {

// Start and end scan lines of the field editor's cursors.
struct CursorShapes {
  int overtypeStart = 6;
  int overtypeEnd = 7;
  int insertStart = 0;
  int insertEnd = 7;
};

struct MainProgram {
  MainProgram(machine::Machine& m, machine::Console& c, common::LanguageFileAccess& files, std::string line)
      : machine(m), con(c), languageFiles(files), commandLine(std::move(line)) {}

  machine::Machine& machine;
  machine::Console& con;
  common::LanguageFileAccess& languageFiles;
  // The command line as typed, upper-cased, with one blank appended.
  std::string commandLine;
  // Asks the record manager to stop (the failure endings do this).
  std::function<void()> stopRecordManager;

  bool monochrome = false;
  bool colour = true;
  CursorShapes cursor;
  common::MessageTable msg;
};

// The command line as the program reads it: upper-cased, one blank appended.
std::string commandLineOf(int argc, char** argv);

// Start-up: the screen is set up, the start-up picture shown, the language
// file read.  Ends the program (machine::ProgramExit) when the language file
// cannot be used.
void startMainProgram(MainProgram& p);

// Runs the main program until it ends; returns its exit code.
int runMainProgram(MainProgram& p);

}  // namespace rw::shell
