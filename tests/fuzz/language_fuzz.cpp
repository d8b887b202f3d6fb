// The language file loader on any bytes.  The first byte picks the program
// whose loader runs (main program, converter, descendants report,
// calendar); the rest is the file, found at once in an in-memory folder.
// A load either fills a message table or ends the program with its message;
// a table that loads must hold what the file says and no more than the
// program can read: no message past its last one takes room, whatever the
// number of lines (a file of nothing but CR bytes once took a string for
// each of millions of lines).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "common/language.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"

namespace {

using namespace rw;

// The language file, there under any name.
class InMemoryFile : public common::LanguageFileAccess {
 public:
  explicit InMemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int existenceTest(const std::string&) override { return 0; }
  long long size(const std::string&) override { return static_cast<long long>(bytes_.size()); }
  std::optional<std::string> readWhole(const std::string&) override { return bytes_; }

 private:
  std::string bytes_;
};

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const common::LanguageProfile profiles[] = {common::mainProgramLanguage(), common::converterLanguage(),
                                                     common::descendantsLanguage(), common::calendarLanguage()};
  const common::LanguageProfile& profile = profiles[data[0] % 4];
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);

  machine::Machine machine(std::make_unique<machine::ScriptedBackend>("{Enter}"));
  machine::Console console(machine);
  InMemoryFile files(file);
  int stops = 0;
  try {
    const common::MessageTable table = common::loadLanguageFile(console, files, profile, [&] { ++stops; });
    check(stops == 0);
    check(table.count() == common::countLines(file));
    check(table.count() >= profile.minimumLines && table.count() > 0);
    check(table.kept() <= table.count() && table.kept() <= profile.lastMessage);
    size_t bytes = 0;
    for (size_t n = 1; n <= table.kept(); ++n) {
      const std::string& text = table(static_cast<int>(n));
      check(text.find('\r') == std::string::npos);  // a message ends at its CR
      bytes += text.size();
    }
    check(bytes <= file.size());
    check(table(static_cast<int>(table.kept()) + 1).empty());
  } catch (const machine::ProgramExit&) {
    // The loader ended the program after showing why: a file too small,
    // too short or unreadable.
  }
  return 0;
}
