// The text viewer's loader on any bytes: every file either fits the editor
// (at most 120 lines of 78 characters, saved back as it was read) or goes to
// the reader; nothing else may happen.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/text.h"
#include "common/text_file.h"
#include "fuzz_scratch.h"
#include "lookup/text_viewer.h"
#include "machine/dosfs.h"

namespace {

const std::filesystem::path& scratchFolder() { return rw::fuzz::scratchFolder("textfile"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(scratchFolder() / "F.TXT", std::ios::binary | std::ios::trunc) << bytes;
  machine::DosFileSystem dos(scratchFolder().string());

  lookup::TextBuffer b;
  const lookup::Loaded loaded = lookup::loadTextFile(dos, "F.TXT", b);
  if (loaded == lookup::Loaded::kEditable) {
    if (b.lastInUse < 1 || b.lastInUse > lookup::kViewerLines) std::abort();
    for (int n = 1; n <= lookup::kViewerLines; ++n)
      if (b.lines[static_cast<size_t>(n)].size() != static_cast<size_t>(lookup::kViewerWidth)) std::abort();
    // What a save at once writes reads back as the same lines.
    const std::string saved = lookup::savedText(b);
    std::ofstream(scratchFolder() / "G.TXT", std::ios::binary | std::ios::trunc) << saved;
    lookup::TextBuffer again;
    if (lookup::loadTextFile(dos, "G.TXT", again) != lookup::Loaded::kEditable) std::abort();
    for (int n = 1; n <= lookup::kViewerLines; ++n)
      if (again.lines[static_cast<size_t>(n)] != b.lines[static_cast<size_t>(n)] &&
          common::trimRight(again.lines[static_cast<size_t>(n)]) != common::trimRight(b.lines[static_cast<size_t>(n)]))
        std::abort();
  }
  // The reader's own pass: lines cut to what it keeps.
  auto f = dos.open("F.TXT", machine::OpenMode::kInput);
  if (f.ok()) {
    common::TextLineReader reader(f.value, 80);
    size_t lines = 0;
    while (auto line = reader.next()) {
      if (line->text.size() > 80) std::abort();
      if (++lines > size + 1) std::abort();  // never more lines than bytes
    }
  }
  return 0;
}
