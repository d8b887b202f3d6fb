// The picture shown while the main program starts, before the language file
// is read.
#pragma once

#include "common/stored_screen.h"

namespace rw::shell {

void drawStartupScreen(machine::TextScreen& screen, bool monochrome);

}  // namespace rw::shell
