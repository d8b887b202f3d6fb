/*
 * Runs the utility program. startUp loads the language file, makes sure it holds every message up
 * to msgno::kLast, applies the options and opens the data files; run then repeats menu until it
 * returns false. The menu leads to calendar, which asks three yes-or-no questions, writes the
 * birth file and can hand over to RWCAL5, and to check, which runs checkDataFiles and turns its
 * result into lines through checkReportLines and wrapInto. showReport scrolls those lines, and
 * writeReport adds them to a file. Every screen works through the shared session s_ for its
 * console, options, messages and data.
 */
#include "utility/utility_program.h"

#include <algorithm>

#include "common/options_file.h"
#include "common/report_file_name.h"
#include "common/text.h"
#include "common/whole_file.h"
#include "common/window.h"
#include "entry/dates.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "session/program_start.h"
#include "store/name_code.h"

namespace rw::utility {

using common::blanks;
using common::trim;
using common::trimRight;

namespace {

constexpr int kReportWidth = 78;
constexpr const char* kDefaultReportFile = "RWCHECK.TXT";

// A line cut into pieces of at most `width` at blanks; the pieces after the
// first are indented.
void wrapInto(std::vector<std::string>& out, const std::string& text, size_t width) {
  const std::string indent = "    ";
  std::string rest = trimRight(text);
  bool first = true;
  while (true) {
    // Each piece after the first loses four characters to the indent: with width 78, the first
    // piece may hold 78 characters and each later one 74.
    const size_t room = first ? width : width - indent.size();
    if (rest.size() <= room) {
      out.push_back(first ? rest : indent + rest);
      return;
    }
    // The search looks for a blank at or before index room, so a piece cut there has at most room
    // characters. A 100-character line with its last fitting blank at 70 gives a 70-character
    // first piece, then an indented rest.
    size_t cut = rest.rfind(' ', room);
    // With no blank to cut at, or a blank only at the very start, the line is cut hard at room, so
    // no piece is ever empty.
    if (cut == std::string::npos || cut == 0) cut = room;
    out.push_back((first ? "" : indent) + trimRight(rest.substr(0, cut)));
    rest = common::trimLeft(rest.substr(cut));
    first = false;
  }
}

}  // namespace

store::StoreProfile utilityStore() {
  store::StoreProfile p = store::mainProgramStore();
  // A file that does not open is said in one line; the check tells more.
  p.problemReport = false;
  p.declinedOffersOptions = false;
  p.goodbye = {};
  // Nothing of the data directory is written: no audit file, no warnings
  // about values the check does not look at.
  p.auditFile = store::StoreProfile::AuditFile::kNone;
  p.checkSexField = false;
  p.marriageByNumberAccepts4 = true;
  return p;
}

std::vector<std::string> checkReportLines(const common::MessageTable& msg, const CheckResult& r,
                                          const std::string& dataDirectory, const std::string& date) {
  std::vector<std::string> lines;
  wrapInto(lines, fillIn(msg(msgno::kCheckHeading), {dataDirectory, date}), kReportWidth);
  lines.emplace_back();
  // Only lines marked as problems are counted, so the lines that only tell do not lower the count
  // of unlisted problems.
  size_t listed = 0;
  for (const FindingLine& f : r.lines) {
    wrapInto(lines, findingText(msg, f), kReportWidth);
    listed += f.problem ? 1 : 0;
  }
  // Problems past the listed ones are given as a single count: 5200 problems with 5000 listed adds
  // a line for 200.
  if (r.problems > listed) wrapInto(lines, fillIn(msg(msgno::kMoreProblems), {std::to_string(r.problems - listed)}), kReportWidth);
  lines.emplace_back();
  std::vector<std::string> counts;
  for (uint32_t n : r.records) counts.push_back(std::to_string(n));
  // The summary's values are the record count of each file, in the order of r.records, followed by
  // the problem total as the last value.
  counts.push_back(std::to_string(r.problems));
  // The wording is chosen by the total: none, exactly one, or more than one.
  const int summary = r.problems == 0   ? msgno::kSummaryClean
                      : r.problems == 1 ? msgno::kSummaryOneProblem
                                        : msgno::kSummaryProblems;
  wrapInto(lines, fillIn(msg(summary), counts), kReportWidth);
  wrapInto(lines, msg(msgno::kNothingChanged), kReportWidth);
  return lines;
}

UtilityProgram::UtilityProgram(session::Session& s, common::LanguageFileAccess& languageFiles)
    : s_(s), languageFiles_(languageFiles) {}

// Writes from column 1 of the row, fitted to 79 characters, and then holds the screen for the
// given number of seconds.
void UtilityProgram::say(int row, const std::string& text, int seconds) {
  s_.con.locate(row, 1);
  s_.con.print(common::fitText(text, 79));
  s_.machine.waitSeconds(seconds);
}

void UtilityProgram::startUp() {
  auto& con = s_.con;
  session::showProgramName(s_, "RWUTIL5");
  s_.msg = common::loadLanguageFile(con, languageFiles_, common::utilityLanguage(),
                                    [this] { s_.data.stopRecordManager(); });
  // A language file of an older version has the main program's texts but
  // none of these: every screen would be blank.
  if (s_.msg.count() < static_cast<size_t>(msgno::kLast)) {
    con.locate(24, 1);
    con.print("You need a newer version of the language file. ");
    s_.machine.waitSeconds(4);
    throw machine::ProgramExit{0};
  }
  session::readOptionsOrEnd(s_, "INVALID RWOPTION.DT5 FILE  -  RUN RW5 ");
  s_.applyOptions(s_.msg(msgno::kMonthNames));
  con.locate(25, 2);
  con.print(trimRight(s_.msg(7)) + " " + s_.dataDirectory.path());

  // The name code rules come from the loaded messages and the two last-name options, so they can
  // only be built after both are read; open needs them.
  const store::NameCodeRules rules = store::nameCodeRules(s_.msg, s_.options.last1, s_.options.last2);
  const store::OpenResult opened = s_.data.open(s_.dataDirectory, s_.today.stamp, rules);
  // A person file that did not open still lets the check say why.
  if (opened != store::OpenResult::kOpened && opened != store::OpenResult::kCreated &&
      opened != store::OpenResult::kPersonFileNotOpen)
    throw machine::ProgramExit{0};

  // The Alt keys are loaded after the data files are opened, as the last step of the start-up.
  session::loadAltKeys(s_, 9);
}

int UtilityProgram::run() {
  startUp();
  // Each round redraws the menu. The loop ends only when menu reports that the program is leaving.
  while (menu()) {
  }
  return 0;
}

void UtilityProgram::drawMenu() {
  auto& con = s_.con;
  const auto& o = s_.options;
  con.color(o.formF, o.formB);
  con.cls();
  const std::string title = trim(s_.msg(msgno::kTitle));
  // The title is centred on column 41: a 20-character title starts at column 31. A very long title
  // starts at column 1 instead.
  con.locate(2, std::max(1, 41 - static_cast<int>(title.size()) / 2));
  con.print(title);
  common::drawFrame(s_.machine.screen(), {5, 14, 14, 67}, machine::textAttribute(o.formF, o.formB));
  int row = 7;
  // The four items go on rows 7, 9, 11 and 13, inside the frame drawn just above.
  for (int n : {msgno::kCalendarItem, msgno::kCheckItem, msgno::kBackItem, msgno::kStopItem}) {
    con.locate(row, 18);
    con.print(s_.msg(n));
    row += 2;
  }
  con.locate(17, 18);
  con.print(s_.msg(msgno::kChoice));
  con.locate(25, 2);
  con.print(s_.msg(msgno::kMenuHelp));
}

bool UtilityProgram::menu() {
  drawMenu();
  // The one-character answer field sits one column after the choice prompt: a 10-character prompt
  // puts the field at column 29.
  const int col = 18 + static_cast<int>(s_.msg(msgno::kChoice).size()) + 1;
  fieldedit::Field f = s_.editor.edit(17, col, " ");
  // Esc does the same as item 3 and goes back to the main program.
  if (f.exitCode == fieldedit::kExitEsc) {
    endProgram(true);
    return false;
  }
  const std::string a = common::upperAscii(trim(f.text));
  // The stop letter comes from the language file. Both sides are upper-cased, so the answer
  // matches in either case.
  const std::string stop = common::upperAscii(trim(s_.msg(msgno::kStopLetter)));
  if (a == "1") calendar();
  else if (a == "2") check();
  else if (a == "3") {
    endProgram(true);
    return false;
  } else if (!a.empty() && a == stop) {
    endProgram(false);
    return false;
  } else if (!a.empty()) s_.machine.beep();
  return true;
}

void UtilityProgram::endProgram(bool toMainProgram) {
  // The destination letter is the main program's business here: it goes back as it came.
  const common::Destination d = session::handedOverDestination(s_);
  session::leaveProgram(s_, toMainProgram, msgno::kReturning, d, d);
}

void UtilityProgram::calendar() {
  auto& con = s_.con;
  const auto& o = s_.options;
  con.color(o.formF, o.formB);
  con.cls();
  con.locate(2, 1);
  con.print(s_.msg(msgno::kCalendarTitle));
  // Each question is asked with the first character of the yes message already filled in as its
  // answer.
  const std::string yes = common::fitText(s_.msg(msgno::kYes), 1);
  CalendarChoice choice;
  int row = 4;
  for (auto [question, answer] : {std::pair{msgno::kAskBirthdays, &choice.birthdays},
                                  std::pair{msgno::kAskAnniversaries, &choice.anniversaries},
                                  std::pair{msgno::kAskDeceased, &choice.withDeathDate}}) {
    con.locate(row, 1);
    con.print(s_.msg(question));
    fieldedit::Field f = s_.editor.edit(row, 70, yes);
    // Esc on any of the three questions leaves before anything is read or written.
    if (f.exitCode == fieldedit::kExitEsc) return;
    *answer = common::upperAscii(trim(f.text)) == common::upperAscii(yes);
    ++row;
  }
  con.locate(8, 1);
  con.print(s_.msg(msgno::kReading));
  const CalendarMaker maker(entry::dateRules(s_), nameRules(s_.msg, s_.options));
  const MadeEntries made = maker.make(s_.data.store(), choice);
  // A non-zero readFailure stops the calendar before the birth file is touched, and the value is
  // shown in the message.
  if (made.readFailure != 0) {
    s_.machine.beep();
    say(10, fillIn(s_.msg(msgno::kReadFailed), {std::to_string(made.readFailure)}), 4);
    return;
  }
  const machine::DosStatus written = writeBirthFile(s_.dos(), s_.dataDirectory, made.entries);
  if (!written.ok()) {
    s_.machine.beep();
    say(10, fillIn(s_.msg(msgno::kNotWritten), {s_.dataDirectory.file(kBirthFileName), written.message()}), 4);
    return;
  }
  con.locate(10, 1);
  con.print(fillIn(s_.msg(msgno::kWritten), {std::to_string(made.birthdays), std::to_string(made.anniversaries),
                                             s_.dataDirectory.file(kBirthFileName)}));
  // When RWCAL5 cannot be found, the birth file stays written and the menu comes back.
  if (machine::Machine::findProgram("RWCAL5").empty()) {
    s_.machine.beep();
    say(12, s_.msg(msgno::kNoCalendarProgram), 4);
    return;
  }
  con.locate(12, 1);
  con.print(s_.msg(msgno::kStartCalendar));
  // The answer field sits two columns after the prompt, but never past column 79.
  fieldedit::Field f = s_.editor.edit(12, std::min(79, static_cast<int>(s_.msg(msgno::kStartCalendar).size()) + 2), " ");
  if (f.exitCode == fieldedit::kExitEsc) return;
  // The data files are closed before the hand-over. If handOver fails, the program ends with
  // status 0.
  s_.data.close();
  con.locate(14, 1);
  con.print(s_.msg(msgno::kStartingCalendar));
  if (!s_.machine.handOver("RWCAL5")) throw machine::ProgramExit{0};
}

void UtilityProgram::check() {
  auto& con = s_.con;
  con.color(s_.options.formF, s_.options.formB);
  con.cls();
  con.locate(2, 1);
  con.print(s_.msg(msgno::kChecking));
  const CheckResult r = checkDataFiles(s_.data.store(), s_.dos());
  // With no data directory path set, the heading names the current directory instead.
  const std::string path = s_.dataDirectory.path().empty() ? s_.dos().currentDirectory() : s_.dataDirectory.path();
  const std::string date = entry::lastChangedText(entry::dateRules(s_), s_.today.stamp);
  showReport(checkReportLines(s_.msg, r, path, date));
}

void UtilityProgram::showReport(const std::vector<std::string>& lines) {
  auto& con = s_.con;
  const auto& o = s_.options;
  // The report fills rows 1 to 23, and row 25 holds the help line.
  constexpr int kRows = 23;
  const int count = static_cast<int>(lines.size());
  // lastTop keeps the final page full: 50 lines give a lastTop of 27, so PgDn from a top of 20
  // stops at 27. A report of 23 lines or fewer never scrolls.
  const int lastTop = std::max(0, count - kRows);
  int top = 0;
  while (true) {
    con.color(o.dataF, o.formB);
    for (int r = 0; r < kRows; ++r) {
      con.locate(r + 1, 1);
      const int i = top + r;
      // Each line is shown after one blank and fitted to 80 characters. Rows past the end are
      // blanked, so an earlier page leaves no trace.
      con.print(common::fitText(i < count ? " " + lines[static_cast<size_t>(i)] : "", 80));
    }
    con.color(o.formB, o.formF);
    con.locate(25, 1);
    con.print(common::fitText(" " + s_.msg(msgno::kViewerHelp), 79));
    con.color(o.formF, o.formB);
    const machine::Key k = s_.machine.waitKey();
    if (k.ch == machine::ascii::kEsc || k.ch == machine::ascii::kEnter || k.scan == machine::scan::kF7) return;
    // Only extended keys are matched against scan codes, so an ordinary character whose scan code
    // equals one of these does not move the view.
    switch (k.isExtended() ? k.scan : 0) {
      case machine::scan::kUp: top = std::max(0, top - 1); break;
      case machine::scan::kDown: top = std::min(lastTop, top + 1); break;
      case machine::scan::kPgUp: top = std::max(0, top - kRows); break;
      case machine::scan::kPgDn: top = std::min(lastTop, top + kRows); break;
      case machine::scan::kHome: top = 0; break;
      case machine::scan::kEnd: top = lastTop; break;
      // After F2 the loop draws the page and the help line again over the file message.
      case machine::scan::kF2: writeReport(lines); break;
      default: break;
    }
  }
}

void UtilityProgram::writeReport(const std::vector<std::string>& lines) {
  auto& con = s_.con;
  auto& dos = s_.dos();
  con.color(s_.options.formF, s_.options.formB);
  con.locate(25, 1);
  con.print(blanks(79));
  con.locate(25, 2);
  const std::string prompt = s_.msg(msgno::kReportFileName);
  con.print(prompt);
  // The name field starts three columns after the prompt, but never so far right that a field of
  // kReportFileNameWidth would pass column 80.
  const int col = std::min(80 - static_cast<int>(common::kReportFileNameWidth), static_cast<int>(prompt.size()) + 3);
  fieldedit::Field f = s_.editor.edit(25, col, common::fitText(kDefaultReportFile, common::kReportFileNameWidth));
  if (f.exitCode == fieldedit::kExitEsc) return;
  const common::ReportFileAnswer answer = common::examineReportFileName(dos, f.text);
  auto tell = [&](const std::string& text) {
    con.locate(25, 1);
    con.print(common::fitText(" " + text, 79));
    s_.machine.waitSeconds(3);
  };
  // An empty answer leaves without writing or telling anything.
  if (answer.empty()) return;
  if (answer.askAgain) {
    s_.machine.beep();
    // The second value is empty, since no file status exists yet.
    tell(fillIn(s_.msg(msgno::kReportNotWritten), {answer.name, ""}));
    return;
  }
  // Reports are added to the end of a file of that name, as the report
  // programs add theirs; the file is still rewritten whole, so a failure
  // leaves it as it was.
  std::string bytes;
  machine::DosStatus st;
  // Only when existence is 0 are the old contents read first and the report added after them;
  // otherwise the file is written with the report alone.
  if (answer.existence == 0) {
    // What is there must be read whole, or it would be cut short.
    auto old = common::readWholeFile(dos, answer.name);
    st = old.status;
    bytes = std::move(old.value);
  }
  // If the old contents could not be read, nothing is written, and the read status is what the
  // message shows.
  if (st.ok()) {
    // Each report line ends in a carriage return and a line feed.
    for (const std::string& line : lines) bytes += line + "\r\n";
    st = common::writeWholeFile(dos, answer.name, bytes);
  }
  if (!st.ok()) {
    s_.machine.beep();
    tell(fillIn(s_.msg(msgno::kReportNotWritten), {answer.name, st.message()}));
    return;
  }
  tell(fillIn(s_.msg(msgno::kReportWritten), {answer.name}));
}

int runUtilityProgram(machine::Machine& machine) {
  machine::Console con(machine);
  common::DosLanguageFiles languageFiles(machine.dos());
  // The session is built with utilityStore's profile, so the data files open without an audit file
  // and with the other settings changed there.
  session::Session session(machine, con, utilityStore());
  UtilityProgram program(session, languageFiles);
  return program.run();
}

}  // namespace rw::utility
