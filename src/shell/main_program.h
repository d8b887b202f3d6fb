// The main program RW5MAIN: its start-up, and the state the menu keeps
// beside the session (the command line, the menu's labels and hot keys,
// the texts copied out of the language file, the report mode).
#pragma once

#include <array>
#include <string>

#include "common/language.h"
#include "entry/places.h"
#include "session/session.h"
#include "shell/main_texts.h"

namespace rw::shell {

using session::Session;

struct MainProgram {
  MainProgram(Session& session, common::LanguageFileAccess& files, std::string line)
      : s(session), languageFiles(files), commandLine(std::move(line)) {}

  Session& s;
  common::LanguageFileAccess& languageFiles;
  // The command line as typed, upper-cased, with one blank appended.
  std::string commandLine;

  MainTexts texts;
  // Menu labels 1..26 (25 characters each) and their hot keys (index 0 = item 1).
  std::array<std::string, 27> menuLabels;
  std::string hotKeys;
  // The month abbreviations as the language file gives them (the session
  // derives their shown form from the options).
  std::string monthNames;
  char reportMode = ' ';  // mode letter of the customised-report program
  // The places typed on the entry screens, kept for the whole run so that
  // the ditto and recall shortcuts reach across screens.
  entry::PlaceMemory places;
  // The person the entry screens last left shown (0: none).
  uint32_t currentPerson = 0;
};

// The command line as the program reads it: upper-cased, one blank appended.
std::string commandLineOf(int argc, char** argv);

// Start-up up to the language file: the screen is set up, the start-up
// picture shown, the language file read.  Ends the program
// (machine::ProgramExit) when the language file cannot be used.
void startMainProgram(MainProgram& p);

// Runs the main program until it ends; returns its exit code.
int runMainProgram(MainProgram& p);

// Where the start-up goes on after a screen of the menu.
enum class Resume {
  kCheckOptions,  // the options file test and the prompt (after a path error)
  kReadOptions,   // read the options again (after the option pages or a colour conflict)
  kOpenData,      // reopen the data files (after a backup)
};

// A data path longer than 9 characters must keep to DOS names: a folder
// name of more than 8 characters needs a dot somewhere after it.
bool pathNamesFit(const std::string& path);

// Opens the data files of the session's data directory.  When the user
// would rather correct the directory than create files there, the option
// pages let them, and the opening starts again there.  Ends the program
// where the user or the record manager's absence ends it.  A blank output
// destination then takes the default of the options.
void openDataFiles(MainProgram& p);

}  // namespace rw::shell
