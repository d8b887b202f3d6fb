// What every program's main() does around its own work: pick the back end,
// end cleanly on Ctrl-C, a lost terminal or a fatal error, and always give
// the terminal back.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "machine/terminal_backend.h"

namespace rw::programs {

// The screen's rows as text, up to the last row that holds anything.
inline void printLastScreen(const machine::TextScreen& screen) {
  int last = 0;
  for (int r = 1; r <= machine::TextScreen::kRows; ++r) {
    std::string row = screen.rowText(r);
    if (row.find_first_not_of(' ') != std::string::npos) last = r;
  }
  for (int r = 1; r <= last; ++r) {
    std::string row = screen.rowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    std::printf("%s\n", row.c_str());
  }
  std::fflush(stdout);
}

inline int runProgram(const std::function<int(machine::Machine&)>& body) {
  std::unique_ptr<machine::Machine> m;
  try {
    m = std::make_unique<machine::Machine>(machine::makeBackendFromEnvironment());
  } catch (const machine::TerminalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const machine::KeyScriptError& e) {
    // Refused before anything starts: a test that half-ran on a misread
    // script would fail far from the typo.
    std::fprintf(stderr, "Rootwise cannot play the keys in ROOTWISE_SCRIPT: %s.\n", e.what());
    return 2;
  }
  auto* scripted = dynamic_cast<machine::ScriptedBackend*>(&m->backend());
  int code = 0;
  try {
    code = body(*m);
  } catch (const machine::ProgramExit& e) {
    code = e.code;
  } catch (const machine::ScriptExhausted&) {
    code = 3;  // the scripted keys ran out while the program waited for more
  } catch (const std::exception& e) {
    m->backend().restore();
    std::fprintf(stderr, "Rootwise stopped after an internal error: %s\n", e.what());
    code = 2;
  }
  m->refresh();
  if (scripted) scripted->dumpScreen(m->screen(), "end");
  m->backend().restore();
  // On the PC the last screen stayed up when a program ended; the terminal
  // gives its own screen back, so what the program last said (a final
  // count, why it could not start) is written out there.  Not after Ctrl-C
  // or a lost terminal, nor after an internal error (its message stands).
  if (!scripted && code != 130 && code != 129 && code != 2) printLastScreen(m->screen());
  return code;
}

}  // namespace rw::programs
