/*
 * Runs the calendar program. startUp loads the language texts, options, destination and page
 * words; run repeats oneRun until afterRun stops. oneRun opens the report output, asking for a
 * file name for file destinations, then asks the type and that type's settings, sending printer
 * commands for paper, then the year and the month (99 for all twelve). For each month it builds a
 * CalendarPage and fills it from the birth file through fillPage. It then shows the page in the
 * viewer, prints it sideways through the glyph table, or prints it as text. Flow values carry
 * escapes and failures back so that each path closes the output.
 */
#include "calendar/calendar_program.h"

#include <algorithm>

#include "common/report_file_name.h"
#include "common/text.h"
#include "common/text_file.h"
#include "common/whole_file.h"
#include "session/program_start.h"

namespace rw::calendar {

using common::blanks;
using common::trim;
using common::trimRight;

namespace {

namespace m {
// Numbers of the texts in the loaded language file, looked up through s_.msg.
constexpr int kOptionsMissing = 41;
constexpr int kDataCaption = 43, kLoadingAltKeys = 44;
constexpr int kReturning = 51;
constexpr int kPressEnter = 60;
constexpr int kYes = 63;
constexpr int kPrintingSideways = 92, kPaused = 93;
constexpr int kPrintVerb = 186, kShowVerb = 187;
constexpr int kFileName = 310;
constexpr int kWhichType = 363;
constexpr int kFirstMonth = 406;
constexpr int kViewerHelp = 481;
constexpr int kReadingGlyphs = 483, kNoGlyphs = 484, kGlyphsWhere = 485, kGlyphsShort = 486;
constexpr int kStoppedOnPaper = 489, kCancelled = 490;
constexpr int kAfterCalendar = 631;
constexpr int kACalendar = 632, kFirstTypeLine = 633, kLastTypeLine = 640;
constexpr int kPclKind = 641, kLeftMargin = 642, kOwnLayout1 = 643, kOwnLayout2 = 644;
constexpr int kCellHeight = 645, kCellWidth = 646, kOwnMargin = 647, kTopLines = 648;
constexpr int kYear = 649, kMonth = 650;
constexpr int kFirstWeekday = 651;
constexpr int kMoreBelow = 658, kNoRoom = 659, kLargeTitle = 660;
constexpr int kNoBirthFile = 661, kNoBirthFileHow = 662;
}  // namespace m

// Every printer command below starts with this escape character.
constexpr char kEsc = '\x1b';
const std::string kEscS(1, kEsc);

// The viewer's steps.
constexpr int kViewerColumns = 79, kViewerRows = 22, kSideStep = 72, kUpDownStep = 18;

// Types 2 and 3 are printed sideways in strips through the glyph table.
bool sideways(int type) { return type == 2 || type == 3; }

}  // namespace

CalendarProgram::CalendarProgram(session::Session& s, common::LanguageFileAccess& languageFiles)
    : s_(s), languageFiles_(languageFiles) {}

void CalendarProgram::showFor(int row, int col, const std::string& text, int seconds) {
  s_.con.locate(row, col);
  s_.con.print(text);
  s_.machine.waitSeconds(seconds);
}

// The language file comes first because every later text is read from it; the options are read
// before anything that uses s_.options.
void CalendarProgram::startUp() {
  auto& con = s_.con;
  session::showProgramName(s_, "RWCAL5");
  s_.msg = common::loadLanguageFile(con, languageFiles_, common::calendarLanguage(),
                                    [this] { s_.data.stopRecordManager(); });
  session::readOptionsOrEnd(
      s_, "INVALID RWOPTION.DT5 FILE  -  RUN PROGRAM RW5 TO CREATE RWOPTION.DT5        ", m::kOptionsMissing);
  destination_ = session::handedOverDestination(s_);

  const common::MonthAbbreviations months(s_.msg(common::kMonthAbbreviationsMessage), s_.options.month);
  s_.applyOptions(s_.msg(common::kMonthAbbreviationsMessage));
  con.locate(25, 2);
  con.print(trimRight(s_.msg(m::kDataCaption)) + " " + s_.dataDirectory.path());
  defaultFileName_ = common::defaultReportFileName(s_.machine.today(), months);

  // Weekday and month names are consecutive texts, weekdays from Sunday, which matches PageWords.
  for (int d = 0; d < 7; ++d) words_.weekdays[static_cast<size_t>(d)] = s_.msg(m::kFirstWeekday + d);
  for (int n = 0; n < 12; ++n) words_.months[static_cast<size_t>(n)] = s_.msg(m::kFirstMonth + n);
  words_.moreBelow = s_.msg(m::kMoreBelow);
  // The NameFitter is built only after both the texts and the options are loaded.
  names_ = common::NameFitter(s_.msg, s_.options);
  session::loadAltKeys(s_, m::kLoadingAltKeys);
}

int CalendarProgram::run() {
  startUp();
  // At least one calendar is made; afterRun decides whether another follows.
  do {
    oneRun();
  } while (afterRun());
  return 0;
}

bool CalendarProgram::afterRun() {
  auto& con = s_.con;
  con.color(s_.options.formF, s_.options.formB);
  con.cls();
  con.locate(2, 1);
  con.print(s_.msg(m::kAfterCalendar));
  // The answer is trimmed and upper-cased: C makes another calendar, S ends without going back to
  // the main program, and any other answer, empty included, returns to it.
  const std::string a = common::upperAscii(trim(s_.editor.edit(2, 77, " ").text));
  if (a == "C") return true;
  endProgram(a != "S");
  return false;
}

void CalendarProgram::endProgram(bool toMainProgram) {
  // The calendar never changes the destination: the letter goes back as it came.
  session::leaveProgram(s_, toMainProgram, m::kReturning, destination_, destination_);
}

// Prints the prompt with one trailing blank, reads at most width characters and trims the answer.
std::string CalendarProgram::ask(const std::string& prompt, size_t width) {
  s_.con.print(trimRight(prompt) + " ");
  std::string answer = s_.con.lineInput({}, width);
  s_.con.newline();
  return trim(answer);
}

bool CalendarProgram::openOutput(common::ReportOutput& out) {
  auto& con = s_.con;
  std::string name;
  // Only file destinations ask for a name; other destinations open with an empty one.
  if (destination_ == common::Destination::kPrintFile || destination_ == common::Destination::kPlainFile) {
    con.cls();
    con.locate(2, 1);
    con.print(s_.msg(m::kFileName));
    while (true) {
      fieldedit::Field f = s_.editor.edit(2, 26, defaultFileName_);
      const common::ReportFileAnswer answer = common::examineReportFileName(s_.dos(), f.text);
      // Esc or an empty answer cancels the run; an answer that must be asked again beeps and
      // reopens the field.
      if (f.exitCode == fieldedit::kExitEsc || answer.empty()) return false;
      if (answer.askAgain) {
        s_.machine.beep();
        continue;
      }
      name = answer.name;
      break;
    }
  }
  // On failure the status message shows for 3 seconds and the run is skipped; on success the
  // opened output is moved into out.
  auto opened = common::ReportOutput::open(destination_, s_.options, con, s_.msg, name);
  if (!opened.ok()) {
    s_.machine.beep();
    showFor(4, 1, opened.status.message(), 3);
    return false;
  }
  out = std::move(opened.value);
  return true;
}

void CalendarProgram::oneRun() {
  auto& con = s_.con;
  con.color(s_.options.dataF, s_.options.formB);
  con.cls();
  const bool screen = destination_ == common::Destination::kScreen;
  common::ReportOutput out;
  if (!screen && !openOutput(out)) return;
  // paper is true for any output other than the screen whose device takes printer codes.
  const bool paper = !screen && out.device().printerCodes;  // the printer or a print file

  con.cls();
  con.locate(1, 1);
  con.printLine(blanks(15) + trimRight(s_.msg(screen ? m::kShowVerb : m::kPrintVerb)) + " " +
                trimRight(s_.msg(m::kACalendar)));
  for (int n = m::kFirstTypeLine; n <= m::kLastTypeLine; ++n) con.printLine(trimRight(s_.msg(n)));
  con.printLine();
  // A type answer without digits reads as 0, which is no calendar type, so the run just closes the
  // output.
  const int type = static_cast<int>(fieldNumber(ask(s_.msg(m::kWhichType), 2)));
  if (!isCalendarType(type)) {
    out.close();
    return;
  }
  PrintSettings set;
  set.layout = layoutOfType(type);
  // Sideways types clear the glyph table, so printSideways reads the glyph file again in each such
  // run.
  if (sideways(type)) glyphs_.clear();

  const auto& reg = s_.options.reg;
  // Any answer other than 2 selects mode 1.
  auto askPcl = [&] { return ask(s_.msg(m::kPclKind), 2) == "2" ? 2 : 1; };
  switch (type) {
    case 1:
      if (paper) {
        // PCL is asked only when the reg sequence begins with the escape character and one of the
        // two checked bytes; otherwise pclMode is left as it is, and the other branch's command is
        // sent.
        if (reg[0] == 27 && (reg[1] == 38 || reg[1] == 40)) set.pclMode = askPcl();
        if (set.pclMode != 0) {
          out.sendPrinterCommand(kEscS + "&l6C");
          out.sendPrinterCommand(kEscS + "(10U");
        } else {
          out.sendPrinterCommand(kEscS + "0");
        }
        ask(s_.msg(m::kTopLines), 1);
        out.sendSequence(s_.options.comp);
      }
      break;
    case 4: {
      set.pclMode = askPcl();
      if (set.pclMode == 1) {
        const std::string yes = common::upperAscii(trim(s_.msg(m::kYes)));
        const std::string a = common::upperAscii(ask(s_.msg(m::kLargeTitle), 1));
        // The large title is chosen only when the answer's first letter matches the first letter
        // of the language's yes word; both must be non-empty.
        set.largeTitle = !a.empty() && !yes.empty() && a[0] == yes[0];
      }
      // The answer is clamped to -1..99 and then raised to 0, so an empty or negative answer gives
      // no margin.
      set.layout.leftMargin = std::max<int>(0, static_cast<int>(std::clamp<int64_t>(
                                                   fieldNumber(ask(s_.msg(m::kLeftMargin), 3)), -1, 99)));
      if (paper) {
        out.sendPrinterCommand(kEscS + "&l1O");
        out.sendPrinterCommand(kEscS + "&l6.15C");
        out.sendPrinterCommand(kEscS + "(10U");
        out.sendSequence(s_.options.comp);
      }
      break;
    }
    case 5:
      if (paper) {
        out.sendPrinterCommand(kEscS + "&l1O");
        out.sendPrinterCommand(kEscS + "&l6.15C");
        out.sendPrinterCommand(kEscS + "(10U");
        out.sendPrinterCommand(kEscS + "(s20H");
      }
      break;
    case 8: {
      con.printLine(trimRight(s_.msg(m::kOwnLayout1)));
      con.printLine(trimRight(s_.msg(m::kOwnLayout2)));
      // Answers are clamped to -1..999 here; ownLayout narrows them further, so a height of 50
      // becomes 20 and a width of 33 becomes 32.
      auto number = [&](int message) {
        return static_cast<int>(std::clamp<int64_t>(fieldNumber(ask(s_.msg(message), 3)), -1, 999));
      };
      const int h = number(m::kCellHeight), w = number(m::kCellWidth);
      const int margin = number(m::kOwnMargin), top = number(m::kTopLines);
      set.layout = ownLayout(h, w, margin, top);
      break;
    }
    default:
      break;
  }

  // A year below 1, including an answer with no digits, beeps, closes the output and ends the
  // whole program, not just the run.
  int64_t year = fieldNumber(ask(s_.msg(m::kYear), 5));
  if (year < 1) {
    s_.machine.beep();
    out.close();
    throw machine::ProgramExit{0};
  }
  // Two-digit years are taken as 19xx: 96 becomes 1996, while 100 and above stay as typed.
  if (year < 100) year += 1900;
  const int64_t month = fieldNumber(ask(s_.msg(m::kMonth), 2));
  // 99 asks for all twelve months; any other value outside 1..12 ends the program, as a bad year
  // does.
  if (month != 99 && (month < 1 || month > 12)) {
    s_.machine.beep();
    out.close();
    throw machine::ProgramExit{0};
  }

  const int first = month == 99 ? 1 : static_cast<int>(month), last = month == 99 ? 12 : static_cast<int>(month);
  for (int mo = first; mo <= last; ++mo) {
    // Each month gets a fresh page; on screen the month name is also written into the first week's
    // row.
    CalendarPage page(set.layout, words_, year, mo, screen);
    const Flow filled = fill(page, mo);
    // Esc while filling reports the stop and closes the output; a missing birth file ends the run.
    if (filled == Flow::kEscape) return stopped(screen ? nullptr : &out);
    if (filled != Flow::kGoOn) {
      out.close();
      return;
    }
    Flow flow = Flow::kGoOn;
    if (screen) flow = view(page);
    else if (sideways(type)) flow = printSideways(out, page, set);
    else flow = printText(out, page, set);
    if (flow != Flow::kGoOn) {
      out.close();
      return;
    }
  }
  // Only after the last month are the printer settings reset and the output closed; a failed close
  // is shown for 3 seconds.
  if (!screen) {
    printRunEnd(out, set);
    const machine::DosStatus closed = out.close();
    if (!closed.ok()) {
      s_.machine.beep();
      showFor(24, 1, closed.message(), 3);
    }
  }
}

void CalendarProgram::stopped(common::ReportOutput* out) {
  // On the printer the stop is written on the paper between line ends and the page is fed out;
  // elsewhere the program beeps and shows the notice for 2 seconds.
  if (out != nullptr && out->destination() == common::Destination::kPrinter) {
    out->write(out->terminator());
    out->write(s_.msg(m::kStoppedOnPaper));
    out->write(out->terminator() + out->terminator());
    out->formFeed();
  } else {
    s_.machine.beep();
    showFor(24, 1, s_.msg(m::kCancelled), 2);
  }
  if (out != nullptr) out->close();
}

CalendarProgram::Flow CalendarProgram::fill(CalendarPage& page, int month) {
  auto& dos = s_.dos();
  auto& con = s_.con;
  // The birth file is read again for every month.
  auto file = dos.open(s_.dataDirectory.file(kBirthFileName), machine::OpenMode::kInput);
  if (!file.ok()) {
    // Nothing can go into the cells: say where the entries come from.
    con.cls();
    con.locate(10, 1);
    con.printLine(trimRight(s_.msg(m::kNoBirthFile)));
    con.printLine(s_.dataDirectory.file(kBirthFileName));
    con.printLine(trimRight(s_.msg(m::kNoBirthFileHow)));
    con.printLine(trimRight(s_.msg(m::kPressEnter)));
    // Only Enter leaves this notice; other keys are swallowed.
    while (s_.machine.waitKey().ch != machine::ascii::kEnter) {
    }
    return Flow::kEndRun;
  }
  common::TextLineReader lines(file.value, 256);
  // The escape check takes a key only when one is waiting, so any other key typed while filling is
  // consumed and ignored.
  const FillFlow flow = fillPage(
      page, month, lines, names_,
      [this] { return s_.machine.keyWaiting() && s_.machine.waitKey().ch == machine::ascii::kEsc; },
      [&](const BirthEntry& entry) {
        // An entry dropped for lack of room is named on row 24 for 2 seconds, and then the row is
        // blanked.
        s_.machine.beep();
        con.locate(24, 1);
        con.print(trimRight(s_.msg(m::kNoRoom)) + " " + entry.text);
        s_.machine.waitSeconds(2);
        con.locate(24, 1);
        con.print(blanks(79));
      });
  return flow == FillFlow::kEscape ? Flow::kEscape : Flow::kGoOn;
}

FillFlow fillPage(CalendarPage& page, int month, common::TextLineReader& lines, const common::NameFitter& names,
                  const std::function<bool()>& escape, const std::function<void(const BirthEntry&)>& noRoom) {
  while (auto line = lines.next()) {
    // Esc is checked before each line, so a long file can be stopped between entries.
    if (escape && escape()) return FillFlow::kEscape;
    // Most lines are of other months: only the month is read of them.
    if (birthLineMonth(line->text) != month) continue;
    const auto entry = readBirthLine(line->text);
    // readBirthLine still rejects lines whose month or day is out of range.
    if (!entry || entry->month != month) continue;
    // Days that are not in the month, such as 30 February, come back as kNoSuchDay and are skipped
    // without notice; only kNoRoom calls noRoom.
    if (page.place(*entry, names) == CalendarPage::Placed::kNoRoom && noRoom) noRoom(*entry);
  }
  return FillFlow::kDone;
}

CalendarProgram::Flow CalendarProgram::view(const CalendarPage& page) {
  auto& con = s_.con;
  int left = 1, top = 4;
  const int lastRow = page.lastRow();
  // A 79-column slice of a row from column left; past the row's end it is all blanks, so moving
  // right has no upper bound.
  auto window = [&](int r) {
    const std::string& row = page.row(r);
    const size_t from = static_cast<size_t>(left - 1);
    std::string part = from < row.size() ? row.substr(from, kViewerColumns) : std::string();
    return part + blanks(kViewerColumns - part.size());
  };
  while (true) {
    con.color(s_.options.dataF, s_.options.formB);
    con.cls();
    con.locate(1, 1);
    // Row 4, the weekday names, stays on the first screen line while the rows below it scroll.
    con.print(window(4));
    for (int i = 1; i <= kViewerRows && top + i <= lastRow; ++i) {
      con.locate(1 + i, 1);
      con.print(window(top + i));
    }
    con.locate(25, 2);
    con.print(trimRight(s_.msg(m::kViewerHelp)));
    const machine::Key k = s_.machine.waitKey();
    if (k.ch == machine::ascii::kEnter) return Flow::kGoOn;
    if (k.ch == machine::ascii::kEsc) return Flow::kEndRun;
    // An arrow is compared by its second byte, so M, K, H and P move too.
    const int code = k.ch != 0 ? k.ch : k.scan;
    switch (code) {
      case 77: left += kSideStep; break;
      case 75:
        left -= kSideStep;
        if (left < 5) left = 1;
        break;
      case 72: top = std::max(4, top - kUpDownStep); break;
      case 80:
        top += kUpDownStep;
        if (top > lastRow) top = kViewerRows;
        break;
      default: break;
    }
  }
}

CalendarProgram::Flow CalendarProgram::printText(common::ReportOutput& out, const CalendarPage& page,
                                                 const PrintSettings& set) {
  // Esc typed during printing is read through the output itself.
  const PrintFlow flow = printTextMonth(out, page, set, s_.options, [&out] { return out.escapeTyped(); });
  if (flow == PrintFlow::kStopped) {
    stopped(&out);
    return Flow::kEndRun;
  }
  if (flow == PrintFlow::kFailed) {
    s_.machine.beep();
    showFor(24, 1, out.status().message(), 3);
    return Flow::kEndRun;
  }
  return Flow::kGoOn;
}

bool CalendarProgram::loadGlyphs() {
  auto& dos = s_.dos();
  auto& con = s_.con;
  con.cls();
  con.locate(10, 1);
  con.print(trimRight(s_.msg(m::kReadingGlyphs)));
  std::optional<std::string> bytes;
  // The glyph file is looked for as named first, then in the data directory; the first one that
  // exists is read, up to kGlyphFileBytes.
  for (const std::string& name : {std::string(kGlyphFileName), s_.dataDirectory.file(kGlyphFileName)}) {
    if (dos.fileSize(name) < 0) continue;
    // A file that is there but does not read counts as too short.
    bytes = common::readWholeFile(dos, name, kGlyphFileBytes).value;
    break;
  }
  switch (glyphs_.load(bytes ? std::optional<std::string_view>(*bytes) : std::nullopt)) {
    case GlyphTable::Load::kLoaded: return true;
    // A missing table waits for Enter and a short one beeps and shows for 3 seconds; either way no
    // glyphs are loaded and the run ends.
    case GlyphTable::Load::kMissing:
      con.locate(12, 1);
      con.printLine(trimRight(s_.msg(m::kNoGlyphs)));
      con.printLine(trimRight(s_.msg(m::kGlyphsWhere)));
      con.printLine(trimRight(s_.msg(m::kPressEnter)));
      while (s_.machine.waitKey().ch != machine::ascii::kEnter) {
      }
      return false;
    case GlyphTable::Load::kTooShort:
      s_.machine.beep();
      showFor(12, 1, trimRight(s_.msg(m::kGlyphsShort)), 3);
      return false;
  }
  return false;
}

CalendarProgram::Flow CalendarProgram::printSideways(common::ReportOutput& out, CalendarPage& page,
                                                     const PrintSettings& set) {
  auto& con = s_.con;
  // Row 2 is respaced before printing so that the title letters sit on odd columns.
  spreadTitle(page);
  // Glyphs are loaded once per run; if they cannot be, the output closes and the run ends.
  if (!glyphs_.loaded() && !loadGlyphs()) {
    out.close();
    return Flow::kEndRun;
  }
  const std::string& end = out.terminator();
  out.write(end + kEscS + "3" + std::string(1, '\x12'));
  con.cls();
  con.locate(2, 1);
  con.print(trimRight(s_.msg(m::kPrintingSideways)));
  const bool dpi120 = set.layout.type == 2;
  // The page goes out in strips starting at the odd columns z, and z is shown in the screen's
  // corner as progress.
  for (int z = 1; z <= page.pageWidth(); z += 2) {
    con.locate(1, 1);
    con.print(std::to_string(z) + "   ");
    if (s_.machine.keyWaiting()) {
      const machine::Key k = s_.machine.waitKey();
      if (k.ch == machine::ascii::kEsc) {
        stopped(&out);
        return Flow::kEndRun;
      }
      // P pauses until any key is pressed; other keys are consumed.
      if (k.ch == 'P' || k.ch == 'p') {
        con.locate(3, 1);
        con.print(trimRight(s_.msg(m::kPaused)));
        s_.machine.waitKey();
        con.locate(3, 1);
        con.print(blanks(79));
      }
    }
    // A write failure stops the strips; the status is reported after the closing commands.
    if (!out.write(sidewaysStrip(page.rows(), page.lastRow(), z, dpi120, glyphs_, end))) break;
  }
  out.write(kEscS + "2\r");
  out.formFeed();
  if (!out.ok()) {
    s_.machine.beep();
    showFor(24, 1, out.status().message(), 3);
    return Flow::kEndRun;
  }
  return Flow::kGoOn;
}

// Rewrites row 2 with the trimmed title, one letter on every other column from an odd column near
// the middle. For type 2 (page 155) and a 14-character title, the start is 77 - 14 + 2 = 65, and
// the letters go at 65, 67, ... 91.
void spreadTitle(CalendarPage& page) {
  std::string& row = page.rows()[1];
  row.assign(static_cast<size_t>(page.rowWidth()), ' ');
  const std::string title = trim(page.title());
  int col = page.pageWidth() / 2 - static_cast<int>(title.size()) + 2;
  if (col % 2 == 0) --col;
  for (size_t i = 0; i < title.size(); ++i) {
    const int c = col + 2 * static_cast<int>(i);
    if (c >= 1 && c <= page.rowWidth()) row[static_cast<size_t>(c - 1)] = title[i];
  }
}

PrintFlow printTextMonth(common::ReportOutput& out, const CalendarPage& page, const PrintSettings& set,
                         const common::Options& options, const std::function<bool()>& escape) {
  const Layout& l = set.layout;
  // Type 8 gets no font commands, only text.
  const bool codes = l.type != 8;
  const bool plainType1 = l.type == 1 && set.pclMode == 0;
  const std::string margin = blanks(static_cast<size_t>(std::max(0, l.leftMargin)));
  // A count of -1 sends no line ends.
  for (int i = 0; i < l.topBlankLines; ++i) out.write(out.terminator());

  std::string title = trim(page.title());
  const int length = static_cast<int>(title.size());
  int estimate = 0;
  // The title's printed width in page columns depends on its font. A 14-character title estimates
  // 11 for types 4 and 5 and PCL mode 1 (28 when large), 7 for type 8 and 21 otherwise; the indent
  // is half the page width minus this.
  if (l.type == 4 || l.type == 5 || (l.type == 1 && set.pclMode == 1)) estimate = set.largeTitle ? 2 * length : length * 4 / 5;
  else if (l.type == 8) estimate = length / 2;
  else estimate = length * 3 / 2;
  out.write(margin + blanks(static_cast<size_t>(std::max(0, page.pageWidth() / 2 - estimate))));
  if (codes) {
    if ((l.type == 4 || l.type == 5) && set.largeTitle) {
      out.sendPrinterCommand(kEscS + "(s4.17H");
      out.sendPrinterCommand(kEscS + "(s24V");
      title = common::upperAscii(title);
    } else if (l.type == 4 || l.type == 5 || (l.type == 1 && set.pclMode == 1)) {
      out.sendSequence(options.reg);
    } else if (plainType1) {
      out.sendSequence(options.reg);
      out.sendPrinterCommand(kEscS + "W" + std::string(1, '\x01'));
    } else if (l.type == 1 && set.pclMode == 2) {
      out.sendPrinterCommand(kEscS + "(s5H");
    }
  }
  out.write(title + out.terminator());
  if (codes) {
    if (plainType1) out.sendPrinterCommand(kEscS + "W" + std::string(1, '\0'));
    // After the title, types 1 and 4 send the comp sequence and type 5 sends its own command again
    // before the grid rows.
    if (l.type == 1 || l.type == 4) out.sendSequence(options.comp);
    if (l.type == 5) out.sendPrinterCommand(kEscS + "(s20H");
  }
  // Rows 1 and 2 are not sent from the page, since the title went out above. Each row is cut to
  // pageWidth, trimmed on the right and indented by the margin, with escape checked before each
  // one.
  for (int r = 3; r <= page.lastRow(); ++r) {
    if (escape && escape()) return PrintFlow::kStopped;
    if (!out.write(margin + trimRight(page.row(r).substr(0, static_cast<size_t>(page.pageWidth()))) +
                   out.terminator()))
      return PrintFlow::kFailed;
  }
  out.formFeed();
  return out.ok() ? PrintFlow::kDone : PrintFlow::kFailed;
}

// Called once per print run, after the last month's page.
void printRunEnd(common::ReportOutput& out, const PrintSettings& set) {
  const int type = set.layout.type;
  if (type == 4 || type == 5) out.sendPrinterCommand(kEscS + "&l0O");
  if (type == 1 && set.pclMode == 0) out.sendPrinterCommand(kEscS + "2\r");
}

int runCalendarProgram(machine::Machine& machine) {
  // Builds the console, the language files and a session over the descendants store, then runs the
  // program to its end.
  machine::Console con(machine);
  common::DosLanguageFiles languageFiles(machine.dos());
  session::Session session(machine, con, store::descendantsStore());
  CalendarProgram program(session, languageFiles);
  return program.run();
}

}  // namespace rw::calendar
