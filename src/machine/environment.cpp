// Chooses the back end a program runs on from its environment.
#include <cstdlib>

#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "machine/terminal_backend.h"

namespace rw::machine {

std::unique_ptr<Backend> makeBackendFromEnvironment() {
  const char* script = std::getenv("ROOTWISE_SCRIPT");
  const char* kind = std::getenv("ROOTWISE_BACKEND");
  // The scripted back end is chosen when ROOTWISE_SCRIPT is set at all, even to an empty value, or
  // when ROOTWISE_BACKEND is exactly "scripted".
  if (script || (kind && std::string(kind) == "scripted")) {
    const char* mono = std::getenv("ROOTWISE_MONO");
    // When ROOTWISE_BACKEND alone chose this back end, the script path is empty; ROOTWISE_MONO
    // counts only when its first character is '1'.
    auto backend = std::make_unique<ScriptedBackend>(script ? script : "", mono && *mono == '1');
    if (const char* dump = std::getenv("ROOTWISE_SCREEN_DUMP")) backend->setDumpFile(dump);
    const char* attributes = std::getenv("ROOTWISE_SCREEN_DUMP_ATTRIBUTES");
    backend->setDumpAttributes(attributes && *attributes == '1');
    return backend;
  }
  return makeTerminalBackend();
}

}  // namespace rw::machine
