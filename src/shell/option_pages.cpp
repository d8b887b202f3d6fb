#include "shell/option_pages.h"

#include "common/options_file.h"
#include "common/text.h"
#include "shell/printer_setup.h"

namespace rw::shell {

using common::blanks;
using common::fitText;
using common::trimRight;
using Kind = OptionField::Kind;

namespace {

constexpr int kPageHeading3 = 983, kPage3First = 617, kPage3Last = 623, kPage3Row21 = 988, kPage3Row22 = 989;
constexpr int kPage2PromptHint = 848;
constexpr int kTestFirst = 851;
constexpr int kPromptRow[4] = {0, 24, 25, 24};

// The line characters of page 2 and the character each stands for by default.
constexpr uint8_t kLineDefaults[5] = {179, 196, 192, 195, 194};

OptionField num(int page, int row, int col, int width, int* v, int lo, int hi, bool ranged = true) {
  return {Kind::kNumber, page, row, col, width, ranged, lo, hi, v, nullptr};
}
OptionField code(int page, int row, int col, int* v, int lo = 0, int hi = 0, bool ranged = false) {
  return {Kind::kCode, page, row, col, 3, ranged, lo, hi, v, nullptr};
}
OptionField txt(Kind k, int page, int row, int col, int width, std::string* s) {
  return {k, page, row, col, width, false, 0, 0, nullptr, s};
}

constexpr int kUnbounded = 1 << 30;

}  // namespace

std::vector<OptionField> optionFields(common::Options& o, int page) {
  std::vector<OptionField> f;
  if (page == 1) {
    f.push_back(num(1, 3, 36, 2, &o.formF, 0, 15));
    f.push_back(num(1, 4, 36, 2, &o.dataF, 0, 15));
    f.push_back(num(1, 5, 36, 2, &o.formB, 0, 15));
    f.push_back(num(1, 6, 36, 2, &o.dateFormat, 0, 11));
    f.push_back(num(1, 7, 36, 1, &o.month, 0, 4));
    for (int i = 0; i < 6; ++i) {
      bool wide = i == common::kOthr5;
      f.push_back(txt(Kind::kCaption, 1, 8 + i, wide ? 34 : 36, wide ? 11 : 9, &o.captions[static_cast<size_t>(i)]));
    }
    f.push_back(num(1, 14, 36, 2, &o.menu, 1, 12));
    f.push_back(num(1, 15, 36, 1, &o.efcts, 0, 1));
    f.push_back(num(1, 16, 36, 1, &o.outpt, 1, 2));
    f.push_back(num(1, 17, 36, 1, &o.enter, 0, 1));
    f.push_back(num(1, 18, 36, 3, &o.numbr, 0, 255));
    f.push_back(txt(Kind::kText, 1, 19, 36, 42, &o.pathF));
  } else if (page == 2) {
    f.push_back(code(2, 3, 36, &o.vert, 32, 255, true));
    f.push_back(code(2, 4, 36, &o.horz, 32, 255, true));
    f.push_back(code(2, 5, 36, &o.corner, 32, 255, true));
    f.push_back(code(2, 6, 36, &o.right, 32, 255, true));
    f.push_back(code(2, 7, 36, &o.down, 32, 255, true));
    f.push_back(num(2, 8, 36, 1, &o.showGenerations, 0, 1));
    f.push_back(num(2, 9, 36, 1, &o.lpt, 1, 9));
    f.push_back(num(2, 10, 36, 1, &o.head, 0, 9));
    f.push_back(num(2, 11, 36, 1, &o.pause, 0, 1));
    std::array<int, 7>* sets[4] = {&o.comp, &o.reg, &o.bold, &o.boff};
    for (int s = 0; s < 4; ++s)
      for (int i = 0; i < 7; ++i)
        f.push_back(code(2, 12 + s, 36 + 6 * i, &(*sets[s])[static_cast<size_t>(i)], 0, kUnbounded, true));
    f.push_back(num(2, 16, 36, 1, &o.boldNames, 0, 1));
    f.push_back(num(2, 17, 36, 1, &o.backspace, 0, 1));
    f.push_back(num(2, 18, 36, 1, &o.crWithoutLf, 0, 1));
    f.push_back(num(2, 19, 36, 2, &o.grfsp, 0, 99));
    f.push_back(num(2, 20, 36, 1, &o.lineEnding, 0, 3));
    for (int i = 0; i < 3; ++i) f.push_back(txt(Kind::kText, 2, 21 + i, 36, 42, &o.init[static_cast<size_t>(i)]));
  } else {
    f.push_back(txt(Kind::kCharacter, 3, 3, 36, 0, &o.last1));
    f.push_back(txt(Kind::kCharacter, 3, 4, 36, 0, &o.last2));
    f.push_back(num(3, 5, 36, 2, &o.label, 0, 0, false));
    for (int i = 0; i < 6; ++i)
      f.push_back(num(3, 6, 36 + 6 * i, 1, &o.labelLines[static_cast<size_t>(i)], 0, 0, false));
    f.push_back(num(3, 7, 36, 1, &o.audit, 0, 0, false));
    f.push_back(num(3, 8, 36, 1, &o.dateM, 0, 0, false));
    f.push_back(txt(Kind::kCharacter, 3, 9, 36, 0, &o.noMes));
    f.push_back(code(3, 10, 36, &o.vbar, 0, 255, true));
    f.push_back(num(3, 11, 36, 1, &o.srch, 0, 0, false));
    for (int i = 0; i < 7; ++i) f.push_back(code(3, 12, 36 + 6 * i, &o.supr[static_cast<size_t>(i)], 0, 255, true));
    for (int i = 0; i < 7; ++i) f.push_back(code(3, 13, 36 + 6 * i, &o.supX[static_cast<size_t>(i)], 0, 255, true));
    f.push_back(num(3, 14, 36, 1, &o.esc, 0, 1));
    f.push_back(num(3, 15, 36, 1, &o.f1, 0, 1));
    f.push_back(num(3, 16, 36, 1, &o.rjust, 0, 1));
    f.push_back(num(3, 17, 36, 1, &o.wlast, 0, 1));
    f.push_back(num(3, 18, 36, 1, &o.mouse, 0, 1));
    f.push_back(code(3, 19, 36, &o.redy1));
    f.push_back(code(3, 19, 42, &o.redy2));
    f.push_back(code(3, 20, 36, &o.nred1));
    f.push_back(code(3, 20, 42, &o.nred2));
    f.push_back(num(3, 21, 36, 2, &o.nbstr, 0, 0, false));
    f.push_back(num(3, 22, 36, 2, &o.nastr, 0, 0, false));
  }
  return f;
}

namespace {

std::string numberText(int n) { return common::trimLeft(common::numberAsText(n)); }

int fieldWidth(const OptionField& f) {
  if (f.kind == Kind::kCharacter) return std::max<int>(1, static_cast<int>(f.text->size()));
  return f.width;
}

std::string fieldText(const OptionField& f) {
  switch (f.kind) {
    case Kind::kNumber:
    case Kind::kCode:
      return fitText(numberText(*f.number), static_cast<size_t>(fieldWidth(f)));
    default:
      return fitText(*f.text, static_cast<size_t>(fieldWidth(f)));
  }
}

// The value as the page shows it before it is edited.
void printValue(MainProgram& p, const OptionField& f, int lineIndex) {
  p.con.color(7, 0);
  if (f.kind == Kind::kNumber || f.kind == Kind::kCode) {
    p.con.locate(f.row, f.col - 1);
    p.con.print(common::numberAsText(*f.number));
    if (lineIndex >= 0) {
      p.con.print(" ");
      p.con.print(std::string(1, static_cast<char>(kLineDefaults[lineIndex])));
    }
  } else {
    p.con.locate(f.row, f.col);
    p.con.print(fieldText(f));
  }
}

void drawPage(MainProgram& p, int page, std::vector<OptionField>& fields) {
  auto& t = p.texts.optionText;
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
  for (size_t i = 0; i < fields.size(); ++i) {
    int lineIndex = page == 2 && i < 5 ? static_cast<int>(i) : -1;
    printValue(p, fields[i], lineIndex);
  }
}

// The option pages are drawn in light grey on black whatever the colour
// options say, so that a bad colour choice can always be mended here.
fieldedit::FieldRegisters pageField(const MainProgram& p, int row, int col, const std::string& text) {
  fieldedit::FieldRegisters r = fieldAt(p, row, col, text);
  r.fieldFg = 7;
  r.fieldBg = 0;
  r.statusFg = 0;
  r.statusBg = 7;
  return r;
}

// Writes the options; a file that cannot be written is said on row 24.
void saveOptions(MainProgram& p) {
  auto status = common::writeOptionsFile(p.machine.dos(), p.options);
  if (!status.ok()) {
    p.machine.beep();
    p.con.color(7, 0);
    p.con.locate(24, 1);
    p.con.print(fitText(status.message(), 79));
    p.machine.waitSecondsOrKey(4);
  }
  p.dataPath = trimRight(p.options.pathF);
}

// Edits one field until its value passes the range check; returns the exit code.
int editOptionField(MainProgram& p, OptionField& f) {
  while (true) {
    auto r = pageField(p, f.row, f.col, fieldText(f));
    fieldedit::editField(p.con, r, p.macros, p.msg);
    if (f.kind == Kind::kNumber || f.kind == Kind::kCode) {
      int value = common::parseNumber(r.text);
      if (f.number == &p.options.menu && (value < 1 || value > 12)) {
        *f.number = 1;  // the menu item falls back without a beep
        continue;
      }
      if (f.ranged && (value < f.low || value > f.high)) {
        p.machine.beep();
        continue;
      }
      *f.number = value;
    } else if (f.kind == Kind::kCharacter) {
      *f.text = r.text;
    } else {
      *f.text = r.text;
    }
    return r.exitCode;
  }
}

// Runs one page; returns when it is left with F10.
void runPage(MainProgram& p, int page) {
  auto fields = optionFields(p.options, page);
  drawPage(p, page, fields);
  const int last = static_cast<int>(fields.size()) - 1;
  int at = -1;  // -1 = the prompt
  while (true) {
    if (at < 0) {
      auto r = pageField(p, kPromptRow[page], 78, " ");
      fieldedit::editField(p.con, r, p.macros, p.msg);
      if (r.exitCode == fieldedit::kExitF10) return;
      if (r.exitCode == fieldedit::kExitUp) {
        at = last;
      } else if (r.exitCode == fieldedit::kExitDown) {
        at = 0;
      } else if (page == 2 && (r.text == "T" || r.text == "t")) {
        printTestPage(p);
      }
      continue;
    }
    int code = editOptionField(p, fields[static_cast<size_t>(at)]);
    if (code == fieldedit::kExitF10) return;
    if (code == fieldedit::kExitUp) {
      if (at > 0) {
        --at;
      } else {
        at = page == 3 ? -1 : last;
      }
    } else if (at < last) {
      ++at;
    } else {
      at = page == 1 ? 0 : -1;
    }
  }
}

}  // namespace

void runOptionPages(MainProgram& p) {
  if (common::readOptionsFile(p.machine.dos(), p.options, p.destination)) p.destination = p.options.destination;
  if (p.options.outpt == 0) p.options.outpt = 1;
  runPage(p, 1);
  if (p.options.lpt == 0) p.options.lpt = 1;
  runPage(p, 2);
  runPage(p, 3);
  p.con.color(7, 0);
  p.con.locate(24, 1);
  p.con.print(blanks(80));
  saveOptions(p);
}

void writeDefaultOptions(MainProgram& p) {
  common::Options o;
  if (p.monochrome) {
    o.formF = 7, o.formB = 0, o.dataF = 15;
  } else {
    p.con.locate(24, 1);
    p.con.print(trimRight(p.msg(msgno::kColourQuestion)));
    std::string answer = common::upperAscii(p.con.lineInput());
    if (answer != "C") o.formF = 7, o.formB = 0, o.dataF = 15;
  }
  for (int i = 0; i < 6; ++i) o.captions[static_cast<size_t>(i)] = p.msg(msgno::kCaptionFirst + i);
  if (p.msg(msgno::kPrinterSetQuestion) != "-") {
    p.con.locate(24, 1);
    p.con.print(trimRight(p.msg(msgno::kPrinterSetQuestion)));
    std::string answer = common::upperAscii(p.con.lineInput());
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
  dos.deleteFile(common::kOptionsFileName);
  p.con.color(7, 0);
  p.con.cls();
  for (int n = msgno::kFirstTimeFirst; n <= msgno::kFirstTimeLast; ++n) p.con.printLine(p.msg(n));
  char drive = dos.currentDrive();
  o.pathF = drive == 'A' ? std::string() : dos.currentDirectory(drive);
  p.options = o;
  auto r = pageField(p, 22, 38, fitText(o.pathF, 42));
  fieldedit::editField(p.con, r, p.macros, p.msg);
  p.options.pathF = r.text;
  saveOptions(p);
}

void printTestPage(MainProgram& p) {
  const auto& o = p.options;
  auto set = [&](const std::array<int, 7>& codes) {
    std::string out;
    if (codes[0] <= 0) return out;
    for (int c : codes)
      if (c < 256) out.push_back(static_cast<char>(c));
    return out;
  };
  auto m = [&](int n) { return p.msg(kTestFirst + n - 1); };
  const std::string crlf = "\r\n";
  std::string page;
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
  if (stream.ok()) {
    status = stream.value.write(page);
    auto closed = stream.value.close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    p.machine.beep();
    p.con.color(7, 0);
    p.con.locate(24, 1);
    p.con.print(fitText(status.message(), 60));
    p.machine.waitSecondsOrKey(4);
    p.con.locate(24, 1);
    p.con.print(blanks(60));
    p.con.locate(24, 61);
    p.con.print(p.msg(kPage2PromptHint));
  }
}

}  // namespace rw::shell
