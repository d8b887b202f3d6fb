// Printer set-up: the control strings the user can send to the printer of
// the LPT option before printing, by hand from the menu or automatically
// from the launcher.
#pragma once

#include <string>
#include <vector>

#include "common/options.h"

#include "session/session.h"

namespace rw::shell {

using session::Session;

// The bytes of a choice (1..13, 20).  For the personal strings 1..3,
// values outside 0..255 are not sent; their value fields are added to
// `rejected` so the screen can show them.  Unknown choices give nothing.
std::string printerChoiceBytes(const common::Options& o, int choice, std::vector<std::string>* rejected = nullptr);

// Sends one choice to the printer without asking; a port that cannot take
// the bytes is reported on the screen.  Returns false when the bytes did
// not reach the printer.
bool sendPrinterChoice(Session& p, int choice);

// The interactive set-up of the main menu: the choices and the user's
// strings on the screen, a choice number asked for and sent until the
// answer is no choice.  A printer port that cannot take the bytes is
// reported and the set-up ends.
void printerSetup(Session& p);

// The launcher's automatic strings: `NAstr` first for the program that
// asks for it, then `NBstr`.
void sendAutomaticPrinterStrings(Session& p, bool additionalString);

}  // namespace rw::shell
