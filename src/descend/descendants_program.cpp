/*
 * Runs the descendants report program. `run` first calls `startUp`, which loads the language file,
 * the options, the data set and the alt keys in that order. It then repeats `oneReport` until the
 * after-report menu says stop. Each report reads the optional relation file, opens the chosen
 * output and asks for the start person. It then asks its questions, each with a default, and may
 * search for a relation person before printing and closing the output. A person is entered by
 * number or by name, through `askPerson` and `chooseByName`, and Esc at any question abandons the
 * report without printing.
 */
#include "descend/descendants_program.h"

#include <algorithm>

#include "common/alt_key_file.h"
#include "common/options_file.h"
#include "common/report_output.h"
#include "common/text.h"
#include "common/whole_file.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "lookup/person_search.h"
#include "session/program_start.h"
#include "store/name_code.h"

namespace rw::descend {

using common::blanks;
using common::trim;
using common::trimRight;
using store::PersonRecord;

namespace {

namespace m {
// Message numbers looked up through `s_.msg` in the descendants language file.
constexpr int kOutputGoesTo = 2, kF9Changes = 3;
constexpr int kMoreFollow = 8, kNoMatch = 9, kLastMatch = 10;
constexpr int kBorn = 23, kDied = 24;
constexpr int kOptionsMissing = 41;
constexpr int kDataCaption = 43, kLoadingAltKeys = 44;
constexpr int kReturning = 51;
constexpr int kPressEnter = 60;
constexpr int kYes = 70, kNo = 71;
constexpr int kLeftMargin = 82;
constexpr int kInvalidPerson = 91;
constexpr int kAfterReportMenu = 134;
constexpr int kSpouseNotes = 222;
constexpr int kTopMargin = 233;
constexpr int kFileName = 310;
constexpr int kHeaderDate = 315;
constexpr int kDescendantsOf = 321;
constexpr int kLineWidth = 322;
constexpr int kNumbers = 323;
constexpr int kIdFirst = 324, kIdLast = 325;
constexpr int kBlankLines = 326;
constexpr int kNotes = 327;
constexpr int kLinesPerPage = 328;
constexpr int kRelationWanted = 329;
constexpr int kRelationPerson = 330;
constexpr int kSearching = 331;
constexpr int kNotDescendant = 333;
constexpr int kFound = 334;
constexpr int kStart = 336;
constexpr int kGenerations = 382;
constexpr int kPrinterReady = 383;
constexpr int kNoStartPerson = 391;
constexpr int kPrinting = 477;
}  // namespace m

constexpr int kQuit = fieldedit::kExitEsc;

// The prefix is the options' `numbr` character, or '#' when that is 0; for example numbr 0 and n
// 17 give "#17".
std::string numberText(const common::Options& o, uint32_t n) {
  return std::string(1, static_cast<char>(o.numbr == 0 ? '#' : o.numbr)) + std::to_string(n);
}

}  // namespace

DescendantsProgram::DescendantsProgram(session::Session& s, common::LanguageFileAccess& languageFiles)
    : s_(s), languageFiles_(languageFiles) {}

void DescendantsProgram::showFor(int row, int col, const std::string& text, int seconds) {
  s_.con.locate(row, col);
  s_.con.print(text);
  s_.machine.waitSeconds(seconds);
}

// The language file is loaded before the options are checked, because the later screens need its
// messages. `handedOver_` keeps the destination as it was received, for `leaveProgram`, while
// `destination_` may change through F9.
void DescendantsProgram::startUp() {
  auto& con = s_.con;
  session::showProgramName(s_, "RWDESC5");
  s_.msg = common::loadLanguageFile(con, languageFiles_, common::descendantsLanguage(),
                                    [this] { s_.data.stopRecordManager(); });
  session::readOptionsOrEnd(s_, "INVALID RWOPTION.DT5 FILE  -  RUN RW5 ", m::kOptionsMissing);
  destination_ = session::handedOverDestination(s_);
  handedOver_ = destination_;

  const common::MonthAbbreviations months(s_.msg(common::kMonthAbbreviationsMessage), s_.options.month);
  s_.applyOptions(s_.msg(common::kMonthAbbreviationsMessage));
  con.locate(25, 2);
  con.print(trimRight(s_.msg(m::kDataCaption)) + " " + s_.dataDirectory.path());
  headerDate_ = common::reportHeaderDate(s_.machine.today(), months, s_.options.head);
  defaultFileName_ = common::defaultReportFileName(s_.machine.today(), months);

  const store::NameCodeRules rules = store::nameCodeRules(s_.msg, s_.options.last1, s_.options.last2);
  const store::OpenResult opened = s_.data.open(s_.dataDirectory, s_.today.stamp, rules);
  // Any result other than opened ends the whole program with code 0.
  if (opened != store::OpenResult::kOpened) throw machine::ProgramExit{0};
  // A nonzero result from `getLastPerson` leaves `lastPerson_` at 0, so `personInRange` then
  // rejects every number.
  lastPerson_ = store::getLastPerson(s_.data.store()) == 0 ? s_.data.store().xcode : 0;
  session::loadAltKeys(s_, m::kLoadingAltKeys);
}

int DescendantsProgram::run() {
  startUp();
  do {
    oneReport();
  } while (afterReport());
  return 0;
}

std::string DescendantsProgram::deviceName() const {
  return s_.msg(common::destinationNameMessage(destination_));
}

// F9 moves to the next destination and redraws the menu. "D" or "2" asks for another report, and
// "S" or "3" ends without returning to the main program. Any other answer, Esc included, ends and
// returns to the main program.
bool DescendantsProgram::afterReport() {
  auto& con = s_.con;
  while (true) {
    con.color(s_.options.formF, s_.options.formB);
    con.cls();
    con.locate(2, 1);
    con.print(s_.msg(m::kAfterReportMenu));
    con.locate(22, 53);
    con.print(s_.msg(m::kOutputGoesTo));
    con.locate(23, 55);
    con.print(deviceName());
    con.locate(24, 51);
    con.print(s_.msg(m::kF9Changes));
    fieldedit::Field answer = s_.editor.edit(2, 77, " ");
    if (answer.exitCode == fieldedit::kExitF9) {
      destination_ = common::nextDestination(destination_);
      continue;
    }
    const std::string a = common::upperAscii(trim(answer.text));
    if (a == "D" || a == "2") return true;
    endProgram(!(a == "S" || a == "3"));
    return false;
  }
}

void DescendantsProgram::endProgram(bool toMainProgram) {
  session::leaveProgram(s_, toMainProgram, m::kReturning, destination_, handedOver_);
}

// This runs before every report, so a file added or removed between reports is noticed.
// `existenceTest` returning nonzero means the file is not used.
void DescendantsProgram::readRelationFile() {
  auto& dos = s_.dos();
  haveRelationFile_ = false;
  if (dos.existenceTest(kRelationFileName) != 0) return;
  s_.con.cls();
  s_.con.locate(1, 1);
  s_.con.print("reading RELATION.RW5");
  s_.machine.waitSeconds(1);
  // Far more than the largest record the report asks for is never read.
  auto read = common::readWholeFile(dos, kRelationFileName, 1 << 20);
  if (!read.ok()) return;
  relationFile_ = RelationFile(std::move(read.value));
  // A file that is too short is still handed to the report; the warning only tells the user about
  // it.
  haveRelationFile_ = true;
  if (relationFile_.tooShort()) {
    s_.machine.beep();
    s_.con.locate(3, 1);
    s_.con.print("Invalid RELATION.RW5 file");
    s_.machine.waitSeconds(3);
  }
}

// Only the two file destinations ask for a name. Esc or an empty answer cancels the report, and
// `askAgain` beeps and reopens the same field. A failed open shows its status message for 3
// seconds.
bool DescendantsProgram::openOutput(common::ReportOutput& out) {
  auto& con = s_.con;
  std::string name;
  const bool toFile = destination_ == common::Destination::kPrintFile || destination_ == common::Destination::kPlainFile;
  if (toFile) {
    con.cls();
    con.locate(2, 1);
    con.print(s_.msg(m::kFileName));
    while (true) {
      fieldedit::Field f = s_.editor.edit(2, 26, defaultFileName_);
      const common::ReportFileAnswer answer = common::examineReportFileName(s_.dos(), f.text);
      if (f.exitCode == kQuit || answer.empty()) {
        s_.machine.beep();
        showFor(4, 1, s_.msg(msgno::kCancelled), 2);
        return false;
      }
      if (answer.askAgain) {
        s_.machine.beep();
        continue;
      }
      name = answer.name;
      break;
    }
  }
  auto opened = common::ReportOutput::open(destination_, s_.options, con, s_.msg, name);
  if (!opened.ok()) {
    s_.machine.beep();
    showFor(4, 1, opened.status.message(), 3);
    return false;
  }
  out = std::move(opened.value);
  con.color(s_.options.dataF, s_.options.formB);
  con.cls();
  con.locate(1, 1);
  con.print(s_.msg(out.onScreen() ? msgno::kShowVerb : msgno::kPrintVerb) + " " + s_.msg(m::kDescendantsOf));
  return true;
}

// `getPersonByNumber` also loads the person into `st.person`, which the relation question reads
// right after this check.
bool DescendantsProgram::personInRange(uint32_t n) {
  return n >= 1 && n <= lastPerson_ && store::getPersonByNumber(s_.data.store(), n) == 0;
}

// A nonzero number is taken as a number; one typed character is also taken as a number, even when
// it parses to 0. A non-positive result becomes UINT32_MAX, which `personInRange` rejects. Any
// other text of two or more characters starts a name search, and the field is asked again while
// that search chooses nobody.
DescendantsProgram::PersonAnswer DescendantsProgram::askPerson(int row, int col, int width) {
  while (true) {
    fieldedit::Field f = s_.editor.edit(row, col, blanks(static_cast<size_t>(width)));
    PersonAnswer a;
    if (f.exitCode == kQuit) {
      a.quit = true;
      return a;
    }
    const std::string typed = trim(f.text);
    if (typed.empty()) {
      a.empty = true;
      return a;
    }
    const int32_t n = common::parseNumber(typed);
    if (n != 0 || typed.size() < 2) {
      a.number = n > 0 ? static_cast<uint32_t>(n) : UINT32_MAX;
      return a;
    }
    a.number = chooseByName(typed, f.exitCode);
    if (a.number != 0) return a;
  }
}

// Each match is shown on rows 22-24 with the first non-empty date among events 1 to 3. F10 chooses
// the match, and Esc gives up with 0 and no message. Up or Down steps to the next match only while
// more follow; other keys re-ask. The "no match" message appears only when the search runs out.
uint32_t DescendantsProgram::chooseByName(const std::string& typed, int exitCode) {
  auto& con = s_.con;
  store::RecordStore& st = s_.data.store();
  auto clearRows = [&] {
    for (int r = 22; r <= 24; ++r) {
      con.locate(r, 1);
      con.print(blanks(80));
    }
  };
  clearRows();
  lookup::PersonSearch search;
  const auto options = lookup::SearchOptions::from(s_.options);
  lookup::FoundFlag found = lookup::personSearch(st, search, typed, lookup::SearchMode::kFirst, exitCode, options);
  uint32_t chosen = 0;
  while (found != lookup::FoundFlag::kNone) {
    const uint32_t n = search.foundNumber;
    store::getPersonByNumber(st, n);
    const PersonRecord p = st.person;
    clearRows();
    con.locate(22, 1);
    con.print(" " + numberText(s_.options, n) + " ");
    con.locate(23, 1);
    con.print(trimRight(p.get(PersonRecord::name)) + blanks(30));
    con.locate(22, 49);
    const std::string d1 = trim(p.get(PersonRecord::eventDate(1))), d2 = trim(p.get(PersonRecord::eventDate(2))),
                      d3 = trim(p.get(PersonRecord::eventDate(3)));
    if (!d1.empty()) con.print(trimRight(s_.msg(m::kBorn)) + " " + d1);
    else if (!d2.empty()) con.print(trim(s_.options.captions[common::kOthr1]) + " " + d2);
    else if (!d3.empty()) con.print(trimRight(s_.msg(m::kDied)) + " " + d3);
    bool next = false;
    while (true) {
      con.locate(24, 1);
      con.print(s_.msg(found == lookup::FoundFlag::kMore ? m::kMoreFollow : m::kLastMatch));
      fieldedit::Field a = s_.editor.edit(24, 78, " ");
      if (a.exitCode == fieldedit::kExitF10) {
        chosen = n;
        break;
      }
      if (a.exitCode == kQuit) break;
      if ((a.exitCode == fieldedit::kExitUp || a.exitCode == fieldedit::kExitDown) &&
          found == lookup::FoundFlag::kMore) {
        next = true;
        break;
      }
    }
    if (!next) {
      clearRows();
      return chosen;
    }
    found = lookup::personSearch(st, search, "", lookup::SearchMode::kNext, exitCode, options);
  }
  con.locate(24, 1);
  con.print(s_.msg(m::kNoMatch));
  s_.machine.waitSeconds(3);
  clearRows();
  return 0;
}

void DescendantsProgram::oneReport() {
  auto& con = s_.con;
  store::RecordStore& st = s_.data.store();
  con.color(s_.options.dataF, s_.options.formB);
  readRelationFile();
  common::ReportOutput out;
  if (!openOutput(out)) return;
  const bool screen = out.onScreen();

  // A null `relationFile` tells the report that no relation file is present.
  ReportContext ctx(st, s_.msg, s_.options, con);
  ctx.headerDate = headerDate_;
  ctx.relationFile = haveRelationFile_ ? &relationFile_ : nullptr;

  // The start person.
  con.locate(1, 24);
  con.print(blanks(40));
  PersonAnswer start = askPerson(1, 26, 40);
  if (start.quit) return;
  if (start.empty) {
    showFor(3, 1, s_.msg(m::kNoStartPerson), 4);
    return;
  }
  if (!personInRange(start.number)) {
    con.printLine();
    con.printLine();
    showFor(3, 35, s_.msg(m::kInvalidPerson), 2);
    return;
  }

  ReportSettings set;
  DescendantsReport report(ctx, set, out);
  // `setStart` also supplies the name shown beside the number.
  if (!report.setStart(start.number)) return;  // no family: nothing to report
  con.locate(1, 26);
  con.print(trimRight(report.startName()) + " " + numberText(s_.options, start.number));

  // The questions, each with its default.
  const std::string yes = common::fitText(s_.msg(m::kYes), 1), no = common::fitText(s_.msg(m::kNo), 1);
  // Esc at any question gives nullopt, and each caller then abandons the report.
  auto ask = [&](int row, const std::string& question, const std::string& def, int col = 55) -> std::optional<std::string> {
    con.locate(row, 1);
    con.print(question);
    fieldedit::Field f = s_.editor.edit(row, col, def);
    if (f.exitCode == kQuit) return std::nullopt;
    return common::upperAscii(trim(f.text));
  };
  auto a = ask(3, s_.msg(m::kNumbers), no);
  if (!a) return;
  set.numbers = *a == yes;
  a = ask(4, trimRight(s_.msg(m::kIdFirst)) + " " + trim(s_.options.captions[common::kOthr4]) + " " + s_.msg(m::kIdLast), no);
  if (!a) return;
  set.idNumbers = *a == yes;
  a = ask(5, s_.msg(m::kBlankLines), no);
  if (!a) return;
  set.blankAfterFamily = *a == yes;
  if (!screen) {
    a = ask(6, s_.msg(m::kLineWidth), "132");
    if (!a) return;
    set.lineWidth = common::parseNumber(*a);
  }
  a = ask(7, s_.msg(m::kNotes), no);
  if (!a) return;
  // Yes or "A" selects all notes and "*" only starred ones; anything else means none. Spouse notes
  // are asked about only when some notes are wanted.
  set.notes = *a == yes || *a == "A" ? NotesMode::kAll : *a == "*" ? NotesMode::kStarred : NotesMode::kNone;
  if (set.notes != NotesMode::kNone) {
    a = ask(8, s_.msg(m::kSpouseNotes), no);
    if (!a) return;
    set.spouseNotes = *a == yes || *a == "A";
  }
  if (!screen) {
    a = ask(9, s_.msg(m::kHeaderDate), yes);
    if (!a) return;
    // The header date stays on unless the answer equals the no character, so an empty answer keeps
    // it.
    set.headerDate = *a != no;
  }
  // For printed output with `showGenerations` at 0 the default is 57 lines per page; otherwise it
  // is the output's own page length.
  const int pageDefault = !screen && s_.options.showGenerations == 0 ? 57 : out.linesPerPage();
  a = ask(10, s_.msg(m::kLinesPerPage), common::fitText(std::to_string(pageDefault), 5));
  if (!a) return;
  set.linesPerPage = common::parseNumber(*a);
  // The settings so far are applied before the relation search, and again after the generations
  // and margins are known.
  report.configure(set);
  a = ask(11, s_.msg(m::kRelationWanted), no);
  if (!a) return;
  if (*a == yes) {
    con.locate(12, 1);
    con.print(s_.msg(m::kRelationPerson));
    PersonAnswer rel = askPerson(12, 41, 40);
    if (rel.quit || rel.empty) return;
    if (!personInRange(rel.number)) {
      con.printLine();
      con.printLine();
      showFor(14, 35, s_.msg(m::kInvalidPerson), 2);
      return;
    }
    con.locate(12, 41);
    con.print(trim(st.person.get(PersonRecord::name)) + "  " + numberText(s_.options, rel.number) + blanks(10));
    s_.machine.waitSeconds(1);
    con.locate(13, 1);
    con.print(s_.msg(m::kSearching));
    // The callbacks show the search's level and slot on row 13 and its text on row 14.
    const Found found = report.findRelationPerson(rel.number, [&](int level, int slot) {
      con.locate(13, 60);
      con.print(std::to_string(level) + " " + std::to_string(slot) + "   ");
    }, [&](const std::string& text) {
      con.locate(14, 1);
      con.print(text);
    });
    if (found != Found::kFound) {
      con.locate(13, 1);
      con.print(s_.msg(m::kNotDescendant) + " " + s_.msg(m::kPressEnter));
      // Only Enter continues; every other key is ignored.
      while (s_.machine.waitKey().ch != machine::ascii::kEnter) {
      }
      return;
    }
    con.locate(13, 1);
    con.print(s_.msg(m::kFound));
  }

  // The message's upper limit "21" is shown as "31", which matches the clamp below: "50" gives 31
  // and "1" gives 2.
  std::string g = s_.msg(m::kGenerations);
  if (auto at = g.find("21"); at != std::string::npos) g.replace(at, 2, "31");
  a = ask(14, g, "21");
  if (!a) return;
  set.generations = std::clamp(common::parseNumber(*a), 2, 31);
  if (!screen) {
    a = ask(15, s_.msg(m::kLeftMargin), "0 ");
    if (!a) return;
    set.leftMargin = common::parseNumber(*a);
    a = ask(16, s_.msg(m::kTopMargin), "0 ");
    if (!a) return;
    set.topMargin = common::parseNumber(*a);
  }
  a = ask(18, s_.msg(m::kStart), yes, 30);
  if (!a || *a == no) return;

  report.configure(set);
  if (destination_ == common::Destination::kPrinter) {
    con.locate(20, 1);
    con.print(s_.msg(m::kPrinterReady));
    while (s_.machine.waitKey().ch != machine::ascii::kEnter) {
    }
  }
  if (!screen) {
    con.locate(21, 1);
    con.print(s_.msg(m::kPrinting));
  }
  // The report's outcome is not used. A failure to close is still shown for 3 seconds.
  const Outcome done = report.print();
  (void)done;
  const machine::DosStatus closed = out.close();
  if (!closed.ok()) {
    s_.machine.beep();
    showFor(24, 1, closed.message(), 3);
  }
}

// The program holds references to `session` and `languageFiles`, so both are locals that outlive
// it.
int runDescendantsProgram(machine::Machine& machine) {
  machine::Console con(machine);
  common::DosLanguageFiles languageFiles(machine.dos());
  session::Session session(machine, con, store::descendantsStore());
  DescendantsProgram program(session, languageFiles);
  return program.run();
}

}  // namespace rw::descend
