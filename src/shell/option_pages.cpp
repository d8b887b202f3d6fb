/*
 * Builds the three option pages as lists of form fields bound by pointer to the session's Options,
 * so each edit changes the live options at once. runOptionPages rereads the options file, runs
 * pages 1, 2 and 3 in turn, each left with F10, and then writes the file. writeDefaultOptions
 * builds a fresh Options from the answers to the first-start questions and writes it. Each page
 * starts on a one-character prompt from which the arrow keys lead into the fields.
 */
#include "shell/option_pages.h"

#include "common/options_file.h"
#include "common/printer_codes.h"
#include "common/text.h"
#include "shell/printer_setup.h"

namespace rw::shell {

using common::blanks;
using common::fitText;
using common::trimRight;
using fieldedit::FormField;

namespace {

// Message numbers that page 3 prints straight from the table: its heading, the seven lines on rows
// 14..20 and the texts of rows 21 and 22.
constexpr int kPageHeading3 = 983, kPage3First = 617, kPage3Last = 623, kPage3Row21 = 988, kPage3Row22 = 989;
constexpr int kPage2PromptHint = 848;
constexpr int kTestFirst = 851;
constexpr int kPromptRow[4] = {0, 24, 25, 24};

// The line characters of page 2 and the character each stands for by default.
constexpr uint8_t kLineDefaults[5] = {179, 196, 192, 195, 194};

FormField num(int row, int col, int width, int* v, int lo, int hi, bool ranged = true) {
  return FormField::numberAt(row, col, width, v, lo, hi, ranged);
}
// Codes: three digits, any value unless a range is given.
FormField code(int row, int col, int* v, int lo = 0, int hi = 0, bool ranged = false) {
  return FormField::numberAt(row, col, 3, v, lo, hi, ranged);
}
FormField txt(int row, int col, int width, std::string* s) { return FormField::textAt(row, col, width, s); }
// A character option: as wide as the stored text.
FormField character(int row, int col, std::string* s) { return FormField::textAt(row, col, 0, s); }

// 2^30 is the upper limit of page 2's printer code fields, far above anything a three-digit field
// can hold.
constexpr int kUnbounded = 1 << 30;

}  // namespace

// Any page number other than 1 or 2 builds page 3.
std::vector<FormField> optionFields(common::Options& o, int page) {
  std::vector<FormField> f;
  if (page == 1) {
    f.push_back(num(3, 36, 2, &o.formF, 0, 15));
    f.push_back(num(4, 36, 2, &o.dataF, 0, 15));
    f.push_back(num(5, 36, 2, &o.formB, 0, 15));
    f.push_back(num(6, 36, 2, &o.dateFormat, 0, 11));
    f.push_back(num(7, 36, 1, &o.month, 0, 4));
    for (int i = 0; i < 6; ++i) {
      // The caption at index kOthr5 gets an 11-character field starting two columns further left;
      // the others get 9 characters at column 36.
      bool wide = i == common::kOthr5;
      f.push_back(txt(8 + i, wide ? 34 : 36, wide ? 11 : 9, &o.captions[static_cast<size_t>(i)]));
    }
    FormField menu = num(14, 36, 2, &o.menu, 1, 12);
    menu.fallback = 1;  // the menu item falls back without a beep
    f.push_back(menu);
    f.push_back(num(15, 36, 1, &o.efcts, 0, 1));
    f.push_back(num(16, 36, 1, &o.outpt, 1, 2));
    f.push_back(num(17, 36, 1, &o.enter, 0, 1));
    f.push_back(num(18, 36, 3, &o.numbr, 0, 255));
    f.push_back(txt(19, 36, 42, &o.pathF));
  } else if (page == 2) {
    // The five line characters accept codes 32..255; printValue shows each one's default character
    // beside it.
    f.push_back(code(3, 36, &o.vert, 32, 255, true));
    f.push_back(code(4, 36, &o.horz, 32, 255, true));
    f.push_back(code(5, 36, &o.corner, 32, 255, true));
    f.push_back(code(6, 36, &o.right, 32, 255, true));
    f.push_back(code(7, 36, &o.down, 32, 255, true));
    f.push_back(num(8, 36, 1, &o.showGenerations, 0, 1));
    f.push_back(num(9, 36, 1, &o.lpt, 1, 9));
    f.push_back(num(10, 36, 1, &o.head, 0, 9));
    f.push_back(num(11, 36, 1, &o.pause, 0, 1));
    std::array<int, 7>* sets[4] = {&o.comp, &o.reg, &o.bold, &o.boff};
    for (int s = 0; s < 4; ++s)
      for (int i = 0; i < 7; ++i)
        f.push_back(code(12 + s, 36 + 6 * i, &(*sets[s])[static_cast<size_t>(i)], 0, kUnbounded, true));
    f.push_back(num(16, 36, 1, &o.boldNames, 0, 1));
    f.push_back(num(17, 36, 1, &o.backspace, 0, 1));
    f.push_back(num(18, 36, 1, &o.crWithoutLf, 0, 1));
    f.push_back(num(19, 36, 2, &o.grfsp, 0, 99));
    f.push_back(num(20, 36, 1, &o.lineEnding, 0, 3));
    for (int i = 0; i < 3; ++i) f.push_back(txt(21 + i, 36, 42, &o.init[static_cast<size_t>(i)]));
  } else {
    f.push_back(character(3, 36, &o.last1));
    f.push_back(character(4, 36, &o.last2));
    // Page 3's plain number fields pass no range (0, 0, unranged); only the switches on rows
    // 14..18 and the codes on rows 10, 12 and 13 are bounded.
    f.push_back(num(5, 36, 2, &o.label, 0, 0, false));
    for (int i = 0; i < 6; ++i)
      f.push_back(num(6, 36 + 6 * i, 1, &o.labelLines[static_cast<size_t>(i)], 0, 0, false));
    f.push_back(num(7, 36, 1, &o.audit, 0, 0, false));
    f.push_back(num(8, 36, 1, &o.dateM, 0, 0, false));
    f.push_back(character(9, 36, &o.noMes));
    f.push_back(code(10, 36, &o.vbar, 0, 255, true));
    f.push_back(num(11, 36, 1, &o.srch, 0, 0, false));
    for (int i = 0; i < 7; ++i) f.push_back(code(12, 36 + 6 * i, &o.supr[static_cast<size_t>(i)], 0, 255, true));
    for (int i = 0; i < 7; ++i) f.push_back(code(13, 36 + 6 * i, &o.supX[static_cast<size_t>(i)], 0, 255, true));
    f.push_back(num(14, 36, 1, &o.esc, 0, 1));
    f.push_back(num(15, 36, 1, &o.f1, 0, 1));
    f.push_back(num(16, 36, 1, &o.rjust, 0, 1));
    f.push_back(num(17, 36, 1, &o.wlast, 0, 1));
    f.push_back(num(18, 36, 1, &o.mouse, 0, 1));
    f.push_back(code(19, 36, &o.redy1));
    f.push_back(code(19, 42, &o.redy2));
    f.push_back(code(20, 36, &o.nred1));
    f.push_back(code(20, 42, &o.nred2));
    f.push_back(num(21, 36, 2, &o.nbstr, 0, 0, false));
    f.push_back(num(22, 36, 2, &o.nastr, 0, 0, false));
  }
  return f;
}

namespace {

// The value as the page shows it before it is edited.
void printValue(Session& s, const FormField& f, int lineIndex) {
  s.con.color(7, 0);
  if (f.number) {
    s.con.locate(f.row, f.col - 1);
    s.con.print(common::numberAsText(*f.number));
    // lineIndex 0..4 marks page 2's first five fields, which show a blank and their default line
    // character after the number.
    if (lineIndex >= 0) {
      s.con.print(" ");
      s.con.print(std::string(1, static_cast<char>(kLineDefaults[lineIndex])));
    }
  } else {
    s.con.locate(f.row, f.col);
    s.con.print(f.editText());
  }
}

void drawPage(Session& p, const MainTexts& texts, int page, const std::vector<FormField>& fields) {
  auto& t = texts.optionText;
  p.con.color(7, 0);
  p.con.cls();
  if (page == 1) {
    for (int n = 1; n <= 24; ++n) {
      p.con.locate(n, 1);
      p.con.print(trimRight(t[static_cast<size_t>(n)]));
    }
  } else if (page == 2) {
    p.con.locate(1, 1);
    p.con.print(blanks(10) + trimRight(t[25]));
    for (int n = 26; n <= 49; ++n) {
      p.con.locate(n - 24, 1);
      p.con.print(trimRight(t[static_cast<size_t>(n)]));
    }
    p.con.locate(24, 61);
    p.con.print(p.msg(kPage2PromptHint));
  } else {
    p.con.locate(1, 1);
    p.con.print(blanks(15) + p.msg(kPageHeading3));
    for (int n = 50; n <= 60; ++n) {
      p.con.locate(n - 47, 1);
      p.con.print(trimRight(t[static_cast<size_t>(n)]));
    }
    for (int n = kPage3First; n <= kPage3Last; ++n) {
      p.con.locate(14 + n - kPage3First, 1);
      p.con.print(p.msg(n));
    }
    p.con.locate(16, 18);
    p.con.print(p.options.captions[common::kOthr4]);
    p.con.locate(21, 1);
    p.con.print(p.msg(kPage3Row21));
    p.con.locate(22, 1);
    p.con.print(p.msg(kPage3Row22));
    p.con.locate(24, 1);
    p.con.print(trimRight(t[24]));
  }
  // The values are drawn after the texts, so they overwrite them at the field positions.
  for (size_t i = 0; i < fields.size(); ++i) {
    int lineIndex = page == 2 && i < 5 ? static_cast<int>(i) : -1;
    printValue(p, fields[i], lineIndex);
  }
}

// The option pages are drawn in light grey on black whatever the colour
// options say, so that a bad colour choice can always be mended here.  The
// rest of the style follows the options as they are being edited.
fieldedit::FieldEditor pageEditor(const Session& s) {
  // Assigning fieldStyleOf's result replaces the whole style, so the four colours set by
  // withColours must be set again after it.
  fieldedit::FieldEditor e = s.editor.withColours(7, 0, 0, 7);
  e.style = session::fieldStyleOf(s.options, s.editor.style.cursor);
  e.style.fieldFg = 7, e.style.fieldBg = 0, e.style.statusFg = 0, e.style.statusBg = 7;
  return e;
}

// Writes the options; a file that cannot be written is said on row 24.
machine::DosStatus saveOptions(Session& p) {
  auto status = common::writeOptionsFile(p.machine.dos(), p.options);
  if (!status.ok()) {
    p.machine.beep();
    p.con.color(7, 0);
    p.con.locate(24, 1);
    p.con.print(fitText(status.message(), 79));
    p.machine.waitSecondsOrKey(4);
  }
  // The directory is taken from pathF whether or not the write succeeded, so the session follows
  // the options held in memory.
  p.dataDirectory = common::DataDirectory(p.options.pathF);
  return status;
}

// Runs one page; returns when it is left with F10.  The cursor starts on
// the page's prompt, which leads into the fields.
void runPage(Session& p, const MainTexts& texts, int page) {
  // The fields point into p.options, the same options that pageEditor builds the editor style
  // from.
  auto fields = optionFields(p.options, page);
  drawPage(p, texts, page, fields);
  fieldedit::FieldEditor editor = pageEditor(p);
  // Pages 2 and 3 lead back to the prompt past their last field; page 3
  // also above its first.
  fieldedit::Form form(editor, fields,
                       {page == 3 ? fieldedit::FormWrap::kLeave : fieldedit::FormWrap::kLast,
                        page == 1 ? fieldedit::FormWrap::kFirst : fieldedit::FormWrap::kLeave});
  // Rebuilding the editor before every field lets a style option just edited take effect on the
  // next field.
  form.beforeEdit = [&] { editor = pageEditor(p); };
  while (true) {
    editor = pageEditor(p);
    // The prompt is a one-character field at column 78 of the page's prompt row. F10 leaves the
    // page, Up enters the form at its last field and Down at its first. On page 2, T or t prints
    // the test page; any other exit just asks again.
    fieldedit::Field prompt = editor.edit(kPromptRow[page], 78, " ");
    if (prompt.exitCode == fieldedit::kExitF10) return;
    int at = -1;
    if (prompt.exitCode == fieldedit::kExitUp) {
      at = form.last();
    } else if (prompt.exitCode == fieldedit::kExitDown) {
      at = 0;
    } else if (page == 2 && (prompt.text == "T" || prompt.text == "t")) {
      printTestPage(p);
    }
    if (at >= 0 && form.run(at) == fieldedit::Form::Ending::kF10) return;
  }
}

}  // namespace

void runOptionPages(Session& p, const MainTexts& texts) {
  common::Options read;
  // The file's options replace the session's only when the read succeeds; otherwise the options in
  // memory are edited.
  if (common::readOptionsFile(p.dos(), read, p.options.destination)) p.options = read;
  // Page 1 allows outpt only in 1..2 and page 2 allows lpt only in 1..9, so a 0 is moved into
  // range before each page opens.
  if (p.options.outpt == 0) p.options.outpt = 1;
  runPage(p, texts, 1);
  if (p.options.lpt == 0) p.options.lpt = 1;
  runPage(p, texts, 2);
  runPage(p, texts, 3);
  p.con.color(7, 0);
  p.con.locate(24, 1);
  p.con.print(blanks(80));
  saveOptions(p);
}

// Starts from default Options and keeps only the destination of the session's options.
void writeDefaultOptions(Session& p) {
  common::Options o;
  o.destination = p.options.destination;
  // A monochrome screen gets grey on black with white data without being asked. On a colour screen
  // any answer but C gives the same colours, and C keeps the colours of a default Options.
  if (p.monochrome) {
    o.formF = 7, o.formB = 0, o.dataF = 15;
  } else {
    p.con.locate(24, 1);
    p.con.print(trimRight(p.msg(msgno::kColourQuestion)));
    std::string answer = common::upperAscii(p.con.lineInput());
    if (answer != "C") o.formF = 7, o.formB = 0, o.dataF = 15;
  }
  for (int i = 0; i < 6; ++i) o.captions[static_cast<size_t>(i)] = p.msg(msgno::kCaptionFirst + i);
  // A question text of "-" skips the printer question and keeps the default codes.
  if (p.msg(msgno::kPrinterSetQuestion) != "-") {
    p.con.locate(24, 1);
    p.con.print(trimRight(p.msg(msgno::kPrinterSetQuestion)));
    std::string answer = common::upperAscii(p.con.lineInput());
    // Only H loads this set. Its NBstr 13 and NAstr 8 make sendAutomaticPrinterStrings send choice
    // 8 and then choice 13.
    if (answer == "H") {
      // The second code set: a laser printer's PCL strings.
      o.comp = {27, 38, 107, 50, 83, 0, 0};
      o.reg = {27, 38, 107, 48, 83, 0, 0};
      o.bold = {27, 40, 115, 51, 66, 0, 0};
      o.boff = {27, 40, 115, 48, 66, 0, 0};
      o.supr = {27, 38, 97, 45, 51, 48, 86};
      o.supX = {27, 38, 97, 43, 51, 48, 86};
      o.boldNames = 1;
      o.backspace = 1;
      o.nbstr = 13;
      o.nastr = 8;
    }
  }
  o.menu = 1, o.esc = 1, o.f1 = 1;
  auto& dos = p.machine.dos();
  // Any existing options file is deleted before the first-start texts 655..676 are shown.
  dos.deleteFile(common::kOptionsFileName);
  p.con.color(7, 0);
  p.con.cls();
  for (int n = msgno::kFirstTimeFirst; n <= msgno::kFirstTimeLast; ++n) p.con.printLine(p.msg(n));
  char drive = dos.currentDrive();
  // On drive A the offered path is empty; on any other drive it is the current directory of the
  // current drive.
  o.pathF = drive == 'A' ? std::string() : dos.currentDirectory(drive);
  // The options are set before pageEditor is built, so the path is edited in the new options'
  // style.
  p.options = o;
  fieldedit::Field r = pageEditor(p).edit(22, 38, fitText(o.pathF, 42));
  p.options.pathF = r.text;
  // Without an options file every start would ask these questions again,
  // for ever: the program ends instead, the reason on the screen.
  if (!saveOptions(p).ok()) throw machine::ProgramExit{1};
}

void printTestPage(Session& p) {
  const auto& o = p.options;
  auto set = [](const std::array<int, 7>& codes) { return common::controlSequence(codes); };
  auto m = [&](int n) { return p.msg(kTestFirst + n - 1); };
  const std::string crlf = "\r\n";
  std::string page;
  // Message 1 is printed, then 78 backspaces, then printed again. Message 2 is printed, then a
  // bare carriage return and a blank, then printed again. Bold on and off and compressed lines
  // follow, then a reset to regular and a form feed.
  page += set(o.reg) + " " + m(1) + std::string(78, '\b') + m(1) + crlf + crlf;
  page += " " + m(2) + "\r " + m(2) + crlf + crlf;
  page += " " + trimRight(m(3)) + " " + set(o.bold) + trimRight(m(4)) + " " + set(o.boff) + m(5) + crlf + crlf;
  page += set(o.comp) + m(6) + crlf + crlf;
  page += trimRight(m(7)) + " " + set(o.bold) + trimRight(m(8)) + " " + set(o.boff) + m(9) + crlf + crlf;
  page += set(o.reg) + "\f";

  // The test page checks the printer first, so a missing port is reported
  // instead of printing into nowhere.
  int port = o.lpt < 1 ? 1 : o.lpt;
  auto stream = p.machine.dos().printers().open(port);
  machine::DosStatus status = stream.status;
  // A write failure is reported in preference to a close failure; the close is tried either way.
  if (stream.ok()) {
    status = stream.value.write(page);
    auto closed = stream.value.close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    p.machine.beep();
    p.con.color(7, 0);
    p.con.locate(24, 1);
    // The message and its blanking stay within 60 columns, left of the prompt hint at column 61,
    // which is then printed again.
    p.con.print(fitText(status.message(), 60));
    p.machine.waitSecondsOrKey(4);
    p.con.locate(24, 1);
    p.con.print(blanks(60));
    p.con.locate(24, 61);
    p.con.print(p.msg(kPage2PromptHint));
  }
}

}  // namespace rw::shell
