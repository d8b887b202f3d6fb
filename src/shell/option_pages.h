// The three option pages, the default options writer and the printer test
// page.
#pragma once

#include "shell/main_program.h"

namespace rw::shell {

// Shows and edits the options on three pages, then writes them.
void runOptionPages(MainProgram& p);

// Writes a default options file, asking the two questions of a first start
// and letting the user set the data directory.
void writeDefaultOptions(MainProgram& p);

// Prints the printer test page on the printer of the LPT option.
void printTestPage(MainProgram& p);

// One editable field of the option pages.
struct OptionField {
  enum class Kind { kNumber, kCode, kCaption, kText, kCharacter };
  Kind kind;
  int page;
  int row;
  int col;
  int width;  // for characters: 0 = the stored text's length
  bool ranged;
  int low, high;
  int* number;        // number and code fields
  std::string* text;  // caption, text and character fields
};

// The fields of one page in the order the cursor visits them.
std::vector<OptionField> optionFields(common::Options& o, int page);

}  // namespace rw::shell
