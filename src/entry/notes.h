// The notes of a person: seven free lines of 78 characters, edited line by
// line in the lower part of an entry screen (F5).  A note line that begins
// with the include prefix of the language file names a file: a text file,
// opened in the text viewer, or a PCX picture, shown full screen.  The
// editor changes the screen's working copy only; the lines reach the person
// file when the screen saves the person.
//
//   NoteLines notes = notesOf(person);
//   showNotes(s, person.get(PersonRecord::name), notes);   // family-group screen
//   notesEditor(s, notes, lookup::kFamilyGroupMode);
//   setNotes(person, notes);
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "lookup/mail_address.h"
#include "session/session.h"
#include "store/records.h"

namespace rw::entry {

constexpr int kNoteLines = 7;
constexpr int kNoteWidth = 78;
// A linked name: the 45 characters after the two-character include prefix.
constexpr int kLinkedNameWidth = 45;

// The include prefix (two characters); the help texts of the editor.
constexpr int kIncludePrefixMessage = 345;
constexpr int kNotesCaptionMessage = 711;   // family entry screen, above the lines
constexpr int kNotesHelpMessage = 714;      // row 25
constexpr int kNotesHeadingMessage = 217;   // family-group screen, before the name

// Lines 1-7 at index 0-6, each exactly 78 characters (code page 437).
using NoteLines = std::array<std::string, kNoteLines>;

NoteLines notesOf(const store::PersonRecord& person);
void setNotes(store::PersonRecord& person, const NoteLines& lines);

// The name of the file the notes link to, for the line being edited
// (`current`, 1-7): that line's when it begins with `prefix`, else the first
// line's that does; 45 blanks when none does (and when the prefix is empty).
std::string linkedFileName(const NoteLines& lines, int current, std::string_view prefix);

// A name that holds ".PCX" (any letter case) after its first character.
bool isPictureName(std::string_view name);

// The family-group screen's notes: a rule on row 24, the heading and the
// person's name at row 16, column 20, and lines 1-7 on rows 17-23.
void showNotes(session::Session& s, std::string_view personName, const NoteLines& lines);

// Edits the lines in place.  `screenMode` is lookup::kFamilyGroupMode
// (lines on rows 17-23) or lookup::kFamilyEntryMode (rows 18-24, with the
// caption above).  The editor ends on F10, on Enter or Down past line 7, and
// on a blank line left with any key but Up, F10 and F5 when every line
// after it is blank (or it is line 7).  F5 and Ctrl-A show the linked file
// (showLinkedFile) and edit the same line again.
void notesEditor(session::Session& s, NoteLines& lines, int screenMode);

// Shows the file the notes link to from line `current`, for the key
// `exitCode` (fieldedit::kExitF5 or kExitCtrlA), and gives the screen back
// as it was.  F5 opens a text file in the text viewer (with the name in its
// name field, blank when no line links); a picture is shown for F5 and
// Ctrl-A.  A picture name with a wildcard, or whose folder or drive cannot
// be reached, beeps and says so on row 25 for 4 seconds; a picture that
// cannot be read beeps.
void showLinkedFile(session::Session& s, const NoteLines& lines, int current, int exitCode);

}  // namespace rw::entry
