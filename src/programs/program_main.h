// What every program's main() does around its own work: pick the back end,
// end cleanly on Ctrl-C, a lost terminal or a fatal error, and always give
// the terminal back.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "machine/terminal_backend.h"

namespace rw::programs {

inline int runProgram(const std::function<int(machine::Machine&)>& body) {
  std::unique_ptr<machine::Machine> m;
  try {
    m = std::make_unique<machine::Machine>(machine::makeBackendFromEnvironment());
  } catch (const machine::TerminalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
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
  return code;
}

}  // namespace rw::programs
