// The notes editor and the files its lines link to.
#include "entry/notes.h"

#include <algorithm>

#include "common/text.h"
#include "fieldedit/field_editor.h"
#include "lookup/picture_display.h"
#include "lookup/text_viewer.h"

namespace rw::entry {

using common::blanks;
using common::fitText;
using common::trimRight;
using store::PersonRecord;

namespace {

// Said when a linked name cannot lead to a file: a wildcard, or a folder or
// drive that is not there.
constexpr int kBadNameMessage = 735;
constexpr int kBadNameSeconds = 4;

constexpr int kStatusRow = 25;
constexpr int kLineCol = 2;
constexpr int kRuleRow = 24;
constexpr int kHeadingRow = 16, kHeadingCol = 20;
constexpr int kCaptionRow = 17, kCaptionCol = 12;
constexpr char kHorizontal = static_cast<char>(196);

// The existence test's answer for a file that is simply not there; any
// other failure means the name cannot lead anywhere.
constexpr int kFileNotFound = 258;

int rowOf(int line, int screenMode) { return line + 18 - screenMode; }

bool blank(const std::string& line) { return trimRight(line).empty(); }

void statusMessage(session::Session& s, std::string_view text) {
  s.con.color(s.options.formB, s.options.formF);
  s.con.locate(kStatusRow, 1);
  // Up to column 79: a print into the last cell of row 25 would scroll.
  s.con.print(fitText(text, 79));
}

// A picture, once its name is known to lead somewhere.
void showCheckedPicture(session::Session& s, const std::string& name) {
  const int found = s.dos().existenceTest(name);
  if (name.find_first_of("*?") != std::string::npos || (found != 0 && found != kFileNotFound)) {
    s.machine.beep();
    statusMessage(s, s.msg(kBadNameMessage));
    s.machine.waitSeconds(kBadNameSeconds);
    return;
  }
  lookup::showPicture(s, name);
}

}  // namespace

NoteLines notesOf(const PersonRecord& person) {
  NoteLines lines;
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = person.get(PersonRecord::noteLine(i + 1));
  return lines;
}

void setNotes(PersonRecord& person, const NoteLines& lines) {
  for (size_t i = 0; i < lines.size(); ++i) person.set(PersonRecord::noteLine(i + 1), lines[i]);
}

std::string linkedFileName(const NoteLines& lines, int current, std::string_view prefix) {
  auto links = [prefix](const std::string& line) { return !prefix.empty() && line.starts_with(prefix); };
  auto nameIn = [prefix](const std::string& line) {
    return fitText(std::string_view(line).substr(std::min(prefix.size(), line.size()), kLinkedNameWidth),
                   kLinkedNameWidth);
  };
  if (current >= 1 && current <= kNoteLines && links(lines[static_cast<size_t>(current - 1)]))
    return nameIn(lines[static_cast<size_t>(current - 1)]);
  for (const std::string& line : lines)
    if (links(line)) return nameIn(line);
  return blanks(kLinkedNameWidth);
}

bool isPictureName(std::string_view name) {
  return common::upperAscii(name).find(".PCX", 1) != std::string::npos;
}

void showNotes(session::Session& s, std::string_view personName, const NoteLines& lines) {
  const common::Options& o = s.options;
  s.con.color(o.formF, o.formB);
  s.con.locate(kRuleRow, kLineCol);
  s.con.print(std::string(kNoteWidth, kHorizontal));
  s.con.locate(kHeadingRow, kHeadingCol);
  // The heading and the name are two words, whether or not the language
  // file's text ends in a blank.
  std::string heading = s.msg(kNotesHeadingMessage);
  if (!heading.empty() && heading.back() != ' ') heading += ' ';
  s.con.print(heading + trimRight(personName) + " ");
  s.con.color(o.dataF, o.formB);
  for (int n = 1; n <= kNoteLines; ++n) {
    s.con.locate(rowOf(n, lookup::kFamilyGroupMode), kLineCol);
    s.con.print(fitText(lines[static_cast<size_t>(n - 1)], kNoteWidth));
  }
}

void showLinkedFile(session::Session& s, const NoteLines& lines, int current, int exitCode) {
  const std::string name = linkedFileName(lines, current, s.msg(kIncludePrefixMessage));
  const bool picture = isPictureName(name);
  if (!picture && exitCode != fieldedit::kExitF5) return;
  const machine::ScreenImage saved = s.machine.screen().save();
  if (picture) {
    showCheckedPicture(s, trimRight(name));
  } else {
    // The user may turn the name into a picture's in the viewer's field.
    const std::string typed = lookup::viewTextFile(s, name);
    if (!typed.empty()) showCheckedPicture(s, typed);
  }
  s.machine.screen().restore(saved);
}

void notesEditor(session::Session& s, NoteLines& lines, int screenMode) {
  const common::Options& o = s.options;
  // Any other mode would put line 7 on the status row or beyond the screen.
  if (screenMode != lookup::kFamilyEntryMode) screenMode = lookup::kFamilyGroupMode;
  if (screenMode == lookup::kFamilyEntryMode) {
    s.con.color(o.formF, o.formB);
    s.con.locate(kCaptionRow, kCaptionCol);
    s.con.print(s.msg(kNotesCaptionMessage));
  }
  statusMessage(s, s.msg(kNotesHelpMessage));

  int n = 1;
  while (n <= kNoteLines) {
    std::string& line = lines[static_cast<size_t>(n - 1)];
    fieldedit::Field f;
    f.text = fitText(line, kNoteWidth);
    f.row = rowOf(n, screenMode);
    f.col = kLineCol;
    const int exit = s.editor.edit(f);
    line = f.text;
    if (blank(line) && exit != fieldedit::kExitUp && exit != fieldedit::kExitF10 && exit != fieldedit::kExitF5) {
      const bool restBlank = std::all_of(lines.begin() + n, lines.end(), blank);
      if (restBlank) return;
    }
    switch (exit) {
      case fieldedit::kExitUp:
        n = std::max(n - 1, 1);
        break;
      case fieldedit::kExitF10:
        return;
      case fieldedit::kExitF5:
      case fieldedit::kExitCtrlA:
        showLinkedFile(s, lines, n, exit);
        break;
      default:
        ++n;
    }
  }
}

}  // namespace rw::entry
