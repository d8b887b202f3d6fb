/*
 * Runs the GEDCOM program from its arguments to its end. A wrong command line only prints the
 * usage text. Otherwise startUp loads the texts and options and opens the data files, and then
 * there is either one transfer for the switch or a menu that repeats. A transfer passes through
 * askFile (menu only), runTransfer and showResult. runTransfer calls the replaceable
 * exportFunction or importFunction and keeps a count on row 10. showResult builds the result
 * lines, paints them from row 12 and returns them, so that commandLineTransfer can also print them
 * to stdout.
 */
#include "gedcom/gedcom_program.h"

#include <cstdio>

#include "common/alt_key_file.h"
#include "common/options_file.h"
#include "common/text.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "machine/cp437.h"
#include "session/program_start.h"
#include "store/data_files.h"
#include "store/name_code.h"

namespace rw::gedcom {

using common::blanks;
using common::trim;
using common::trimRight;

namespace {

namespace m {
constexpr int kDataPathCaption = 7, kLoadingMacros = 9;
constexpr int kMonthNames = 37;
constexpr int kYes = 70;
constexpr int kTitle = 1101;
constexpr int kChoiceExport = 1102, kChoiceImport = 1103, kChoiceBack = 1104, kChoiceStop = 1105;
constexpr int kYourChoice = 1106;
constexpr int kMenuHelp = 1107;
constexpr int kExportHeading = 1108, kImportHeading = 1109;
constexpr int kFileName = 1110;
constexpr int kFileHelp = 1111;
constexpr int kReplace = 1112;
constexpr int kWorking = 1113;
constexpr int kExported = 1114, kImported = 1115;
constexpr int kPersons = 1116, kFamilies = 1117, kSources = 1118, kPlaces = 1119;
constexpr int kNotTaken = 1120, kLogFile = 1121;
constexpr int kCannotRead = 1122, kNotGedcom = 1123, kCannotWrite = 1124, kFailed = 1125, kFull = 1126;
constexpr int kPressEnter = 1127;
constexpr int kReturning = 1128;
constexpr int kUsage = 1129;
constexpr int kNothingChanged = 1130;
}  // namespace m

constexpr int kFileField = 50;  // characters of a DOS path the prompt takes
// Results take rows 12 to 23, so at most 12 lines are painted.
constexpr int kResultRow = 12;

// A count right-aligned in 9 columns, then its word.
std::string countLine(uint32_t n, const std::string& word) {
  // The number is padded to 9 columns. For example, 1234 gets five blanks in front, and a number
  // of 9 or more digits gets none.
  std::string number = std::to_string(n);
  return blanks(number.size() < 9 ? 9 - number.size() : 0) + number + " " + trimRight(word);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine c;
  // No arguments keeps the default action, the menu.
  if (arguments.empty()) return c;
  const std::string sw = common::upperAscii(arguments[0]);
  // The switch must be exactly /E or /I after upper-casing, and at least one more argument must
  // follow; "/E" alone is wrong.
  if ((sw != "/E" && sw != "/I") || arguments.size() < 2) {
    c.action = CommandLine::Action::kWrong;
    return c;
  }
  c.action = sw == "/E" ? CommandLine::Action::kExport : CommandLine::Action::kImport;
  // The remaining arguments are joined with single blanks, so a path split at its spaces comes
  // back whole: {"/i", "MY", "FILE.GED"} gives "MY FILE.GED".
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) c.file += ' ';
    c.file += arguments[i];
  }
  c.file = trim(c.file);
  // Arguments that are only blanks leave no file name and count as wrong.
  if (c.file.empty()) c.action = CommandLine::Action::kWrong;
  return c;
}

GedcomProgram::GedcomProgram(session::Session& s, common::LanguageFileAccess& languageFiles, CommandLine commandLine)
    : s_(s), languageFiles_(languageFiles), commandLine_(std::move(commandLine)) {}

void GedcomProgram::startUp() {
  auto& con = s_.con;
  auto& dos = s_.dos();
  session::showProgramName(s_, "RWGED5");
  // Every text used below comes from s_.msg, so the language file is loaded first.
  s_.msg = common::loadLanguageFile(con, languageFiles_, common::gedcomLanguage(),
                                    [this] { s_.data.stopRecordManager(); });
  session::readOptionsOrEnd(s_, "INVALID RWOPTION.DT5 FILE  -  RUN RW5 ", 0, 1);
  // The month names from the language file go to applyOptions.
  s_.applyOptions(s_.msg(m::kMonthNames));
  con.locate(25, 2);
  con.print(trimRight(s_.msg(m::kDataPathCaption)) + " " + s_.dataDirectory.path());

  // Import inserts records: the files are opened as the main program opens
  // them, and made when the user agrees.
  const store::NameCodeRules rules = store::nameCodeRules(s_.msg, s_.options.last1, s_.options.last2);
  // A script that imports into a folder without any data files means a new
  // data set: there is nobody to ask, so the files are made.  A folder with
  // some of them is left to the questions of the open.
  if (commandLine_.action == CommandLine::Action::kImport) {
    bool none = true;
    // existenceTest returns nonzero for a missing file, so none stays true only when every data
    // file is absent.
    for (store::DataFile f : store::kDataFiles)
      none = none && dos.existenceTest(s_.dataDirectory.file(std::string(store::fileName(f)))) != 0;
    if (none) s_.data.store().profile.offerCreation = false;
  }
  const store::OpenResult opened = s_.data.open(s_.dataDirectory, s_.today.stamp, rules);
  // Both a plain open and a newly created set go on; any other result ends with exit code 1.
  if (opened != store::OpenResult::kOpened && opened != store::OpenResult::kCreated) throw machine::ProgramExit{1};

  session::loadAltKeys(s_, m::kLoadingMacros);
}

int GedcomProgram::run() {
  // startUp is skipped here, so no data files are open and the loader gets no callback. The usage
  // goes to the screen in cp437 and to stdout in UTF-8.
  if (commandLine_.action == CommandLine::Action::kWrong) {
    // Said before anything is opened; the language file gives the words.
    s_.msg = common::loadLanguageFile(s_.con, languageFiles_, common::gedcomLanguage(), {});
    std::string usage = trimRight(s_.msg(m::kUsage));
    s_.con.color(7, 0);
    s_.con.cls();
    s_.con.locate(1, 1);
    s_.con.print(usage);
    std::printf("%s\n", machine::cp437ToUtf8(usage).c_str());
    std::fflush(stdout);
    throw machine::ProgramExit{1};
  }
  startUp();
  // A command-line transfer returns its own exit code without showing the menu.
  if (commandLine_.action != CommandLine::Action::kMenu) return commandLineTransfer();
  while (menu()) {
  }
  return 0;
}

void GedcomProgram::title() {
  auto& con = s_.con;
  con.color(s_.options.formF, s_.options.formB);
  con.cls();
  const std::string t = trimRight(s_.msg(m::kTitle));
  // The title is centred on 80 columns: a 20-character title starts at column 31, and one of 80 or
  // more starts at column 1.
  con.locate(2, static_cast<int>(t.size() < 80 ? (80 - t.size()) / 2 + 1 : 1));
  con.print(t);
}

void GedcomProgram::help(int message) {
  auto& con = s_.con;
  // The help line is drawn in reversed colours on row 25. The form colours are restored afterwards
  // so that later prints are not reversed.
  con.color(s_.options.formB, s_.options.formF);
  con.locate(25, 1);
  // The line is cut to 79 columns, which leaves the last cell of row 25 unprinted.
  con.print(common::fitText(" " + trimRight(s_.msg(message)), 79));
  con.color(s_.options.formF, s_.options.formB);
}

bool GedcomProgram::menu() {
  auto& con = s_.con;
  while (true) {
    title();
    int row = 5;
    for (int n : {m::kChoiceExport, m::kChoiceImport, m::kChoiceBack, m::kChoiceStop}) {
      con.locate(row++, 10);
      con.print(trimRight(s_.msg(n)));
    }
    help(m::kMenuHelp);
    const std::string prompt = trimRight(s_.msg(m::kYourChoice));
    con.locate(11, 10);
    con.print(prompt);
    // This is a one-character answer field. Esc acts like choice 3, back to the main program.
    fieldedit::Field answer = s_.editor.edit(11, 11 + static_cast<int>(prompt.size()), " ");
    if (answer.exitCode == fieldedit::kExitEsc) endProgram(true);
    const std::string a = trim(answer.text);
    if (a == "1") {
      transfer(false);
    } else if (a == "2") {
      transfer(true);
    } else if (a == "3") {
      endProgram(true);
    } else if (a == "4") {
      endProgram(false);
    } else {
      // Any other answer beeps and redraws the menu.
      s_.machine.beep();
      continue;
    }
    // Only a finished transfer reaches this point; choices 3 and 4 leave through endProgram and
    // never come back.
    return true;
  }
}

std::string GedcomProgram::defaultExportFile() const { return s_.dataDirectory.file("ROOTWISE.GED"); }

std::string GedcomProgram::askFile(bool import) {
  auto& con = s_.con;
  // An export offers the default file in the data directory; an import starts with an empty field.
  std::string offered = import ? std::string() : defaultExportFile();
  while (true) {
    title();
    con.locate(4, 2);
    con.print(trimRight(s_.msg(import ? m::kImportHeading : m::kExportHeading)));
    help(m::kFileHelp);
    const std::string prompt = trimRight(s_.msg(m::kFileName));
    con.locate(6, 2);
    con.print(prompt);
    fieldedit::Field f = s_.editor.edit(6, 3 + static_cast<int>(prompt.size()), common::fitText(offered, kFileField));
    // Esc or a blank name returns "", which transfer takes as a cancel.
    if (f.exitCode == fieldedit::kExitEsc) return {};
    const std::string file = trim(f.text);
    if (file.empty()) return {};
    // An import never asks. An export asks only when existenceTest finds the file, that is, when
    // it returns 0.
    if (import || s_.dos().existenceTest(file) != 0) return file;
    // Writing over a file the user may still need is asked first.
    const std::string ask = trimRight(s_.msg(m::kReplace));
    con.locate(8, 2);
    con.print(ask);
    fieldedit::Field yes = s_.editor.edit(8, 3 + static_cast<int>(ask.size()), " ");
    // The answer is compared, ignoring case, with the language file's word for yes. Any other
    // answer, or Esc, redraws the screen with the typed name offered again.
    if (yes.exitCode != fieldedit::kExitEsc &&
        common::upperAscii(trim(yes.text)) == common::upperAscii(trim(s_.msg(m::kYes))))
      return file;
    offered = file;
  }
}

TransferResult GedcomProgram::runTransfer(bool import, const std::string& file) {
  auto& con = s_.con;
  const std::string working = trimRight(s_.msg(m::kWorking));
  con.locate(10, 2);
  con.print(working);
  // The refresh makes the working line visible before a long transfer begins.
  s_.machine.refresh();
  // The count is written each time; the terminal is brought up to date at
  // most once a clock tick, so that a transfer calling often is not slowed.
  uint32_t shownAt = s_.machine.ticks();
  uint32_t shown = 0;
  // The callback captures shown and shownAt by reference, so it is valid only during this call.
  // The blank after the count erases a leftover character.
  Progress progress = [&](uint32_t done) {
    shown = done;
    con.locate(10, 3 + static_cast<int>(working.size()));
    con.print(std::to_string(done) + " ");
    const uint32_t now = s_.machine.ticks();
    if (now != shownAt) {
      shownAt = now;
      s_.machine.refresh();
    }
  };
  const TransferFunction& f = import ? importFunction : exportFunction;
  const TransferResult r = f(s_, file, progress);
  // A small file is done before the first count: the line ends with the records done.
  const uint32_t done = r.persons + r.families + r.sources;
  // The count adds persons, families and sources, not places. For example, 3 persons and 1 family
  // with no progress reported give a final count of 4.
  if (done > shown) progress(done);
  return r;
}

std::vector<std::string> GedcomProgram::showResult(bool import, const std::string& file, const TransferResult& r) {
  std::vector<std::string> lines;
  if (r.outcome == Outcome::kDone) {
    lines.push_back(trimRight(s_.msg(import ? m::kImported : m::kExported)) + " " + file);
    lines.push_back(countLine(r.persons, s_.msg(m::kPersons)));
    lines.push_back(countLine(r.families, s_.msg(m::kFamilies)));
    lines.push_back(countLine(r.sources, s_.msg(m::kSources)));
    lines.push_back(countLine(r.places, s_.msg(m::kPlaces)));
    if (import) {
      lines.push_back(trimRight(s_.msg(m::kNotTaken)) + " " + std::to_string(r.notTaken));
      if (!r.logPath.empty()) lines.push_back(trimRight(s_.msg(m::kLogFile)) + " " + r.logPath);
    }
  } else {
    // kFailed keeps the default text. The switch also names kDone so that every outcome is listed.
    int why = m::kFailed;
    switch (r.outcome) {
      case Outcome::kCannotRead: why = m::kCannotRead; break;
      case Outcome::kNotGedcom: why = m::kNotGedcom; break;
      case Outcome::kCannotWrite: why = m::kCannotWrite; break;
      case Outcome::kFull: why = m::kFull; break;
      case Outcome::kFailed:
      case Outcome::kDone: break;
    }
    lines.push_back(trimRight(s_.msg(why)) + " " + file);
    // The detail is the transfer's English, possibly with letters the
    // screen cannot show.
    if (!r.detail.empty()) lines.push_back(machine::utf8ToCp437(r.detail));
    // These two outcomes promise that the data files were left as they were.
    if (r.outcome == Outcome::kFailed || r.outcome == Outcome::kFull) lines.push_back(trimRight(s_.msg(m::kNothingChanged)));
  }
  auto& con = s_.con;
  con.color(s_.options.formF, s_.options.formB);
  int row = kResultRow;
  for (const std::string& l : lines) {
    // Lines past row 23 are not painted, but the full list is still returned for stdout.
    if (row > 23) break;
    con.locate(row++, 2);
    con.print(l.substr(0, 78));
  }
  return lines;
}

void GedcomProgram::transfer(bool import) {
  // An empty name means the user cancelled, and the menu comes back.
  const std::string file = askFile(import);
  if (file.empty()) return;
  const TransferResult r = runTransfer(import, file);
  showResult(import, file, r);
  if (r.outcome != Outcome::kDone) s_.machine.beep();
  help(m::kPressEnter);
  // Only Enter or Esc leaves the result screen.
  while (true) {
    const machine::Key k = s_.machine.waitKey();
    if (k.ch == machine::ascii::kEnter || k.ch == machine::ascii::kEsc) break;
  }
}

int GedcomProgram::commandLineTransfer() {
  const bool import = commandLine_.action == CommandLine::Action::kImport;
  title();
  const TransferResult r = runTransfer(import, commandLine_.file);
  const std::vector<std::string> lines = showResult(import, commandLine_.file, r);
  // The screen text is cp437; stdout gets it converted to UTF-8.
  for (const std::string& l : lines) std::printf("%s\n", machine::cp437ToUtf8(l).c_str());
  std::fflush(stdout);
  // This path ends the program without handing over, so the data files are closed and the record
  // manager stopped here.
  s_.data.close();
  s_.data.stopRecordManager();
  return r.outcome == Outcome::kDone ? 0 : 1;
}

void GedcomProgram::endProgram(bool toMainProgram) {
  const common::Destination d = session::handedOverDestination(s_);
  session::leaveProgram(s_, toMainProgram, m::kReturning, d, d);
}

int runGedcomProgram(machine::Machine& m, const CommandLine& commandLine) {
  // The console, the language files and the session live on this stack frame. The program holds
  // references to them, so they must outlive run.
  machine::Console con(m);
  common::DosLanguageFiles languageFiles(m.dos());
  session::Session session(m, con);
  GedcomProgram program(session, languageFiles, commandLine);
  return program.run();
}

}  // namespace rw::gedcom
