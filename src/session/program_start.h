// What the programs the main menu starts do alike: the name on the first
// screen, the options file read or the program ended, the output letter the
// main program left for them, the Alt-key texts, and the way out: back to
// RW5MAIN or to DOS.
#pragma once

#include <string>
#include <string_view>

#include "common/report_destination.h"
#include "session/session.h"

namespace rw::session {

// Clears the screen and shows the program's name at row 8, column 38.
void showProgramName(Session& s, std::string_view name);

// Reads RWOPTION.DT5 into the session's options.  A missing file is first
// said with `missingMessage` on row 24 and a wait for Enter (0: not said);
// a file of the wrong size, or one that does not read, beeps, shows
// `invalidText` on row 24 for 2 seconds and ends the program with `exitCode`.
void readOptionsOrEnd(Session& s, std::string_view invalidText, int missingMessage = 0, int exitCode = 0);

// The output destination the main program left in the options file (its
// three bytes, trimmed; blank means the `Outpt` option's device).
common::Destination handedOverDestination(Session& s);

// Loads the Alt-key texts of the data directory, saying so on row 25 with
// `loadingMessage`, and sets the colours of the options.
void loadAltKeys(Session& s, int loadingMessage);

// The end of a program.  Back to the main program: `returningMessage` at
// row 20, column 30, the destination letter written back when it is not the
// one handed over, and RW5MAIN started (when it cannot be, the program just
// ends); to DOS: the record manager stopped and a blank letter left behind.
// Never returns.
[[noreturn]] void leaveProgram(Session& s, bool toMainProgram, int returningMessage, common::Destination now,
                               common::Destination handedOver);

}  // namespace rw::session
