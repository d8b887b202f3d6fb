// The text viewer: a small full-screen editor for text files of up to 120
// lines of 78 characters, and a page-by-page reader for files that do not
// fit.  Reached from the main menu (the name asked first) and from a note
// line that names a text file.
#pragma once

#include <array>
#include <string>

#include "session/session.h"

namespace rw::lookup {

constexpr int kViewerLines = 120;
constexpr int kViewerWidth = 78;
constexpr int kViewerRows = 24;

// The editor's text: lines 1..120 (index 0 unused), each 78 characters.
struct TextBuffer {
  std::array<std::string, kViewerLines + 1> lines;
  int lastInUse = 1;  // 1..120
  int current = 1;    // 1..120
  int row = 1;        // the current line's screen row, 1..24

  TextBuffer();
  bool blank(int line) const;
  int top() const { return current - row + 1; }  // the line on row 1
};

// What loading found: the file fits the editor, or must only be shown.
enum class Loaded { kEditable, kTooBig, kUnreadable };

// Reads `dosName` into `buffer`.  The last line in use is the number of
// lines read (at least 1), so that saving at once gives the same lines back.
Loaded loadTextFile(machine::DosFileSystem& dos, const std::string& dosName, TextBuffer& buffer);

// The bytes a save writes: lines 1 to the last in use without trailing
// blanks, each ending in CR LF; nothing for a single blank line.
std::string savedText(const TextBuffer& buffer);

// Writes the file beside its old self and renames it over, so that a failed
// save keeps the old file whole.
machine::DosStatus saveTextFile(machine::DosFileSystem& dos, const std::string& dosName, const TextBuffer& buffer);

// The whole viewer.  `nameField` is the name as the caller has it (45
// characters from the menu and the notes, blank from the menu): it is
// edited first, its length the width of the field.  Returns the name when
// it names a picture (the caller shows it), else "".
std::string viewTextFile(session::Session& s, const std::string& nameField);

}  // namespace rw::lookup
