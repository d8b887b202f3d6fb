// The file a person's note lines link to, on any stored bytes: the input
// is split at line feeds into the seven note lines (each cut or padded to
// its 78 characters), the first byte chooses the line being edited.  The
// name is always the 45 characters after the prefix of a line that holds
// it, the current line's first, and blank only when no line links.
#include <cstdint>
#include <string>

#include "common/text.h"
#include "entry/notes.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw;
  if (size == 0) return 0;
  const int current = data[0] % 9;  // 0 and 8 are no line at all
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  entry::NoteLines lines;
  size_t at = 0;
  for (std::string& line : lines) {
    if (at > bytes.size()) {
      line = common::blanks(entry::kNoteWidth);
      continue;
    }
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    line = common::fitText(bytes.substr(at, end - at), entry::kNoteWidth);
    at = end + 1;
  }
  for (const std::string prefix : {"$$", "", "\xcd\xcd"}) {
    const std::string name = entry::linkedFileName(lines, current, prefix);
    FUZZ_CHECK(name.size() == static_cast<size_t>(entry::kLinkedNameWidth));
    auto links = [&](const std::string& l) { return !prefix.empty() && l.starts_with(prefix); };
    const std::string* from = nullptr;
    if (current >= 1 && current <= entry::kNoteLines && links(lines[static_cast<size_t>(current - 1)]))
      from = &lines[static_cast<size_t>(current - 1)];
    for (const std::string& l : lines)
      if (!from && links(l)) from = &l;
    if (from) {
      FUZZ_CHECK(name == from->substr(prefix.size(), entry::kLinkedNameWidth));
    } else {
      FUZZ_CHECK(common::trimRight(name).empty());
    }
    (void)entry::isPictureName(name);
  }
  return 0;
}
