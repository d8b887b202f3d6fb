// The main program RW5MAIN: the state it keeps for the whole run, and its
// start-up.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "common/language.h"
#include "common/options.h"
#include "common/stored_screen.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "machine/console.h"
#include "shell/data_files.h"
#include "shell/main_texts.h"

namespace rw::shell {

using fieldedit::CursorShapes;

// Place texts remembered between entry screens: the slots on the screen
// and the recall list.
struct PlaceMemory {
  std::array<std::string, 15> slots;
  std::array<std::string, 7> recall;
};

struct MainProgram {
  MainProgram(machine::Machine& m, machine::Console& c, common::LanguageFileAccess& files, std::string line)
      : machine(m), con(c), languageFiles(files), commandLine(std::move(line)) {}

  machine::Machine& machine;
  machine::Console& con;
  common::LanguageFileAccess& languageFiles;
  // The command line as typed, upper-cased, with one blank appended.
  std::string commandLine;

  bool monochrome = false;
  CursorShapes cursor;
  bool mousePresent = false;
  common::MessageTable msg;
  MainTexts texts;

  common::Options options;
  char destination = ' ';  // output destination letter for the report programs
  char reportMode = ' ';   // mode letter of the customised-report program
  std::string dataPath;

  // Menu labels 1..26 (25 characters each) and their hot keys (index 0 = item 1).
  std::array<std::string, 27> menuLabels;
  std::string hotKeys;
  // Labels shown after a count of marriages: entry 1 for one, 2..8 for more.
  std::array<std::string, 9> marriageLabels;
  // Today: YYYYMMDD and three blanks; month abbreviations; the day's pad.
  std::string sortableDate;
  std::string monthNames;
  char dayFill = ' ';
  common::ColourTable colours = common::plainColourTable();
  PlaceMemory places;
  int childPerson = 0;  // person number of the child working copy

  fieldedit::AltKeyMacros macros;
  DataFiles data;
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

// The field-editor registers for a field in the form colours of the options.
fieldedit::FieldRegisters fieldAt(const MainProgram& p, int row, int col, const std::string& text);

}  // namespace rw::shell
