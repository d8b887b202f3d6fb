// The scripted back end's key script, as ROOTWISE_SCRIPT gives it: parsed,
// written back as the keys left over at a hand-over are, parsed again
// (which must give the same steps), then played on a scripted machine with
// its virtual clock until the keys run out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"

namespace {

using namespace rw::machine;

// Plays the script as a program reading keys would, looking at the mouse
// and the clock between keys.
void play(std::string_view script) {
  auto owned = std::make_unique<ScriptedBackend>(script);
  ScriptedBackend* backend = owned.get();
  Machine machine(std::move(owned), DosFileSystem("/nonexistent-rootwise-fuzz"));
  machine.mouse().reset();
  uint64_t lastClock = backend->nowMillis();
  try {
    for (int i = 0; i < 100000; ++i) {
      if (i % 2 == 0) {
        machine.waitKey();
      } else {
        machine.inkey();
      }
      FUZZ_CHECK(machine.mouse().x() >= 0 && machine.mouse().x() <= 639);
      FUZZ_CHECK(machine.mouse().y() >= 0 && machine.mouse().y() <= 199);
      // Virtual time only goes forward.
      FUZZ_CHECK(backend->nowMillis() >= lastClock);
      lastClock = backend->nowMillis();
    }
  } catch (const ScriptExhausted&) {
    FUZZ_CHECK(backend->scriptDone());
  } catch (const ProgramExit& e) {
    FUZZ_CHECK(e.code == 130);  // a {Ctrl-C}
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  try {
    steps = parseKeyScript(script);
  } catch (const KeyScriptError& e) {
    FUZZ_CHECK(e.what()[0] != '\0');
    return 0;  // refused with a message: the program never starts
  }
  std::string written = formatKeyScript(steps);
  std::vector<ScriptStep> again;
  try {
    again = parseKeyScript(written);
  } catch (const KeyScriptError&) {
    FUZZ_CHECK(!"written-back script refused");
  }
  FUZZ_CHECK(again == steps);
  FUZZ_CHECK(formatKeyScript(again) == written);
  play(script);
  return 0;
}
