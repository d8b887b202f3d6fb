// The three option pages, the default options writer and the printer test
// page.
#pragma once

#include <vector>

#include "fieldedit/form.h"
#include "session/session.h"
#include "shell/main_texts.h"

namespace rw::shell {

using session::Session;

// Shows and edits the options on three pages, then writes them.
void runOptionPages(Session& s, const MainTexts& texts);

// Writes a default options file, asking the two questions of a first start
// and letting the user set the data directory.  When the file cannot be
// written the reason is shown and the program ends with exit code 1.
void writeDefaultOptions(Session& s);

// Prints the printer test page on the printer of the LPT option.
void printTestPage(Session& s);

// The fields of one page (1..3) bound to the options, in the order the
// cursor visits them.
std::vector<fieldedit::FormField> optionFields(common::Options& o, int page);

}  // namespace rw::shell
