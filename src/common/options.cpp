/*
 * Maps every setting of Options to a fixed place in the 1980-byte options file and back. One table
 * of Line entries, built once, gives each setting a line width, a record number, a five-character
 * key, a value form, a writer and a reader. formatOptionsFile and parseOptionsFile both walk that
 * table, so an entry added there is both written and read. A line starts at byte (record - 1) *
 * width. The 11-wide records 1..54 fill bytes 0..593, the 22-wide records 28..36 fill 594..791,
 * the 66-wide records 13..17 fill 792..1121, and the 11-wide records 103..180 fill 1122..1979, so
 * the file has no gaps.
 */
#include "common/options.h"

#include <functional>
#include <vector>

#include "common/text.h"

namespace rw::common {

namespace {

// One line of the file: where it stands and how its value is written and read.
enum class Form { kNumber, kCode, kCharacter, kCaption, kText, kFiller };

// The value field starts 6 bytes into the line, after the five-character key and '='.
struct Line {
  size_t width;   // 11, 22 or 66
  int record;     // 1-based record number at that width
  const char* key;
  Form form;
  std::function<std::string(const Options&)> write;
  std::function<void(Options&, std::string_view)> read;  // gets the raw value field
};

// The key, the '=' and a 3-wide value plus CR LF fill 11 bytes exactly. The 11-wide field of a
// 22-wide line and the 42-wide field of a 66-wide line leave blanks before the CR LF.
constexpr size_t valueWidth(size_t lineWidth) {
  return lineWidth == 11 ? 3 : lineWidth == 22 ? 11 : 42;
}

// Keeps the leftmost width characters of a longer text and pads a shorter one in front; for
// example, "27" at width 3 becomes " 27".
std::string rightJustify(std::string s, size_t width) {
  if (s.size() > width) s.resize(width);
  return std::string(width - s.size(), ' ') + s;
}

// number and code differ only in how they write: numberValue right-aligns the value, while
// codeValue left-aligns it with a trailing blank. Both read the value with parseNumber.
Line number(int record, const char* key, int Options::*field) {
  return {11, record, key, Form::kNumber, [field](const Options& o) { return numberValue(o.*field); },
          [field](Options& o, std::string_view v) { o.*field = parseNumber(v); }};
}

Line code(int record, const char* key, int Options::*field) {
  return {11, record, key, Form::kCode, [field](const Options& o) { return codeValue(o.*field); },
          [field](Options& o, std::string_view v) { o.*field = parseNumber(v); }};
}

// Element i of a seven-code printer sequence; each element has its own record.
Line codeIn(int record, const char* key, std::array<int, 7> Options::*set, size_t i) {
  return {11, record, key, Form::kCode, [set, i](const Options& o) { return codeValue((o.*set)[i]); },
          [set, i](Options& o, std::string_view v) { (o.*set)[i] = parseNumber(v); }};
}

// Written right-aligned in three columns. Reading drops the leading blanks, and an all-blank field
// gives the fallback.
Line character(int record, const char* key, std::string Options::*field, const char* fallback) {
  return {11, record, key, Form::kCharacter,
          [field](const Options& o) { return rightJustify(o.*field, 3); },
          [field, fallback](Options& o, std::string_view v) {
            std::string s = trimLeft(v);
            o.*field = s.empty() ? fallback : s;
          }};
}

// Fillers write an empty value and read nothing, so each write blanks their value fields. The
// launcher's letters at bytes 1964 and 1975 lie in the value fields of filler records 179 (which
// starts at 1958) and 180 (which starts at 1969).
Line filler(size_t width, int record) {
  return {width, record, "Othr ", Form::kFiller, [](const Options&) { return std::string(); },
          [](Options&, std::string_view) {}};
}

std::vector<Line> buildLayout() {
  std::vector<Line> l;
  l.push_back(number(1, "FormF", &Options::formF));
  l.push_back(number(2, "FormB", &Options::formB));
  l.push_back(number(3, "DataF", &Options::dataF));
  l.push_back(number(4, "Date ", &Options::dateFormat));
  l.push_back(number(5, "Clock", &Options::clock));
  static const char* kComp[] = {"Comp1", "Comp2", "Comp3", "Comp4", "Comp5", "Comp6", "Comp7"};
  static const char* kReg[] = {"Reg1 ", "Reg2 ", "Reg3 ", "Reg4 ", "Reg5 ", "Reg6 ", "Reg7 "};
  static const char* kBold[] = {"Bold1", "Bold2", "Bold3", "Bold4", "Bold5", "Bold6", "Bold7"};
  static const char* kBoff[] = {"Boff1", "Boff2", "Boff3", "Boff4", "Boff5", "Boff6", "Boff7"};
  // Records 6..33 hold four printer sequences of seven codes each, in the order Comp, Reg, Bold,
  // Boff.
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(6 + static_cast<int>(i), kComp[i], &Options::comp, i));
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(13 + static_cast<int>(i), kReg[i], &Options::reg, i));
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(20 + static_cast<int>(i), kBold[i], &Options::bold, i));
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(27 + static_cast<int>(i), kBoff[i], &Options::boff, i));
  l.push_back(number(34, "Grfsp", &Options::grfsp));
  l.push_back(number(35, "Pause", &Options::pause));
  // Caps lock and CHECK are kept in the file but mean nothing any more.
  l.push_back({11, 36, "Caplk", Form::kNumber, [](const Options&) { return numberValue(0); },
               [](Options&, std::string_view) {}});
  l.push_back(number(37, "Bo/cm", &Options::boldNames));
  l.push_back(number(38, "Bcksp", &Options::backspace));
  l.push_back(number(39, "CRw/o", &Options::crWithoutLf));
  l.push_back(number(40, "CR&LF", &Options::lineEnding));
  l.push_back(code(41, "Horz ", &Options::horz));
  l.push_back(code(42, "Vert ", &Options::vert));
  l.push_back(code(43, "Cor. ", &Options::corner));
  l.push_back(code(44, "Right", &Options::right));
  l.push_back(code(45, "Down ", &Options::down));
  l.push_back(number(46, "ShoGN", &Options::showGenerations));
  l.push_back(number(47, "LPT  ", &Options::lpt));
  l.push_back(number(48, "HEAD ", &Options::head));
  l.push_back({11, 49, "CHECK", Form::kNumber, [](const Options&) { return numberValue(0); },
               [](Options&, std::string_view) {}});
  l.push_back(number(50, "Efcts", &Options::efcts));
  l.push_back(number(51, "Outpt", &Options::outpt));
  l.push_back(number(52, "Month", &Options::month));
  l.push_back(number(53, "Enter", &Options::enter));
  // A 0 is both written and read as 35, so the file never holds 0 for NUMBR.
  l.push_back({11, 54, "NUMBR", Form::kNumber,
               [](const Options& o) { return numberValue(o.numbr == 0 ? 35 : o.numbr); },
               [](Options& o, std::string_view v) {
                 o.numbr = parseNumber(v);
                 if (o.numbr == 0) o.numbr = 35;
               }});

  static const char* kCaptionKeys[] = {"Othr1", "Othr2", "Othr3", "Othr4", "Othr5", "OthrM"};
  // Every caption is written fitted to 11 columns, but reading keeps only the first 9 characters
  // except for Othr5. A longer caption is therefore shortened after the file is written and read
  // again.
  for (size_t i = 0; i < 6; ++i) {
    // Othr5 keeps all 11 characters; the others only 9.
    size_t keep = i == kOthr5 ? 11 : 9;
    l.push_back({22, 28 + static_cast<int>(i), kCaptionKeys[i], Form::kCaption,
                 [i](const Options& o) { return o.captions[i]; },
                 [i, keep](Options& o, std::string_view v) { o.captions[i] = std::string(v.substr(0, keep)); }});
  }
  // These fillers complete the 22-wide block up to byte 791.
  for (int r = 34; r <= 36; ++r) l.push_back(filler(22, r));

  // Texts are fitted to 42 columns when written and are read back with their trailing blanks kept.
  l.push_back({66, 13, "PathF", Form::kText, [](const Options& o) { return o.pathF; },
               [](Options& o, std::string_view v) { o.pathF = std::string(v); }});
  static const char* kInit[] = {"Init1", "Init2", "Init3"};
  for (size_t i = 0; i < 3; ++i)
    l.push_back({66, 14 + static_cast<int>(i), kInit[i], Form::kText, [i](const Options& o) { return o.init[i]; },
                 [i](Options& o, std::string_view v) { o.init[i] = std::string(v); }});
  l.push_back(filler(66, 17));

  // The 11-wide lines resume at record 103 (byte 1122), right after the 66-wide block.
  l.push_back(character(103, "Last1", &Options::last1, "["));
  l.push_back(character(104, "Last2", &Options::last2, "]"));
  l.push_back(number(105, "Label", &Options::label));
  static const char* kLabl[] = {"Labl1", "Labl2", "Labl3", "Labl4", "Labl5", "Labl6"};
  for (size_t i = 0; i < 6; ++i)
    l.push_back({11, 106 + static_cast<int>(i), kLabl[i], Form::kNumber,
                 [i](const Options& o) { return numberValue(o.labelLines[i]); },
                 [i](Options& o, std::string_view v) { o.labelLines[i] = parseNumber(v); }});
  l.push_back(code(112, "Vbar ", &Options::vbar));
  l.push_back(character(113, "NoMes", &Options::noMes, "#"));
  static const char* kSupr[] = {"Supr1", "Supr2", "Supr3", "Supr4", "Supr5", "Supr6", "Supr7"};
  static const char* kSupX[] = {"SupX1", "SupX2", "SupX3", "SupX4", "SupX5", "SupX6", "SupX7"};
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(114 + static_cast<int>(i), kSupr[i], &Options::supr, i));
  for (size_t i = 0; i < 7; ++i) l.push_back(codeIn(121 + static_cast<int>(i), kSupX[i], &Options::supX, i));
  l.push_back(number(128, "Audit", &Options::audit));
  l.push_back(number(129, "DateM", &Options::dateM));
  l.push_back(number(130, "Srch ", &Options::srch));
  l.push_back({11, 131, "Menu ", Form::kNumber, [](const Options& o) { return numberValue(o.menu); },
               [](Options& o, std::string_view v) {
                 o.menu = parseNumber(v);
                 // Any value outside 1..12, including 0 or a blank field, reads as item 1.
                 if (o.menu < 1 || o.menu > 12) o.menu = 1;
               }});
  l.push_back(number(132, "Esc  ", &Options::esc));
  l.push_back(number(133, "F1   ", &Options::f1));
  l.push_back(number(134, "Rjust", &Options::rjust));
  l.push_back(number(135, "Wlast", &Options::wlast));
  l.push_back(number(136, "Mouse", &Options::mouse));
  l.push_back(code(137, "Redy1", &Options::redy1));
  l.push_back(code(138, "Redy2", &Options::redy2));
  // A 0 that is read becomes 999, but the value is written as stored, so a file once read and
  // rewritten holds 999.
  auto nred = [](int record, const char* key, int Options::*field) {
    return Line{11, record, key, Form::kCode, [field](const Options& o) { return codeValue(o.*field); },
                [field](Options& o, std::string_view v) {
                  o.*field = parseNumber(v);
                  if (o.*field == 0) o.*field = 999;
                }};
  };
  l.push_back(nred(139, "NRed1", &Options::nred1));
  l.push_back(nred(140, "NRed2", &Options::nred2));
  l.push_back(code(141, "NBstr", &Options::nbstr));
  l.push_back(code(142, "NAstr", &Options::nastr));
  // Fillers 143..180 run to byte 1979, and 180 * 11 = 1980 closes the file.
  for (int r = 143; r <= 180; ++r) l.push_back(filler(11, r));
  return l;
}

// Built on the first call and shared by every later call.
const std::vector<Line>& layout() {
  static const std::vector<Line> l = buildLayout();
  return l;
}

size_t lineStart(const Line& line) { return static_cast<size_t>(line.record - 1) * line.width; }

}  // namespace

// For example, 3 gives "  3". A leading blank is dropped only when the text is longer than three
// characters, so three digits survive; anything still longer is cut to its first three characters.
std::string numberValue(int n) {
  std::string s = numberAsText(n);
  // Three digits leave no room for the sign position; the digits matter more.
  if (s.size() > 3 && s[0] == ' ') s.erase(0, 1);
  return rightJustify(s, 3);
}

// A trailing blank is added and the text is cut to three characters. 0 becomes "0 " and is then
// padded in front.
std::string codeValue(int n) {
  std::string s = trimLeft(numberAsText(n)) + " ";
  return rightJustify(s.substr(0, 3), 3);
}

// Any value other than 1, 2 or 3, including 0, gives CR LF.
std::string printerLineEnding(int crLfOption) {
  switch (crLfOption) {
    case 1:
      return "\n\r";
    case 2:
      return "\r";
    case 3:
      return "\n";
    default:
      return "\r\n";
  }
}

// Starts from 1980 blanks, so both launcher letters come out blank. Each line is built as the key
// cut or padded to 5, then '=', then the value fitted to its field, then blanks up to width - 2,
// then CR LF, and it overwrites exactly width bytes.
std::string formatOptionsFile(const Options& options) {
  std::string file(kOptionsFileSize, ' ');
  for (const auto& line : layout()) {
    size_t vw = valueWidth(line.width);
    std::string value = line.write(options);
    if (line.form != Form::kNumber && line.form != Form::kCode && line.form != Form::kCharacter)
      value = fitText(value, vw);
    std::string text = fitText(line.key, 5) + "=" + fitText(value, vw);
    text.resize(line.width - 2, ' ');
    text += "\r\n";
    file.replace(lineStart(line), line.width, text);
  }
  return file;
}

Options parseOptionsFile(std::string_view bytes, char destination) {
  Options o;
  // A text shorter than 1980 bytes gives the defaults unchanged. Each reader gets the valueWidth
  // bytes that start 6 bytes into its line.
  if (bytes.size() < kOptionsFileSize) return o;
  for (const auto& line : layout()) {
    std::string_view value = bytes.substr(lineStart(line) + 6, valueWidth(line.width));
    line.read(o, value);
  }
  // The report-mode letter is taken as it stands. The destination comes from the file only when
  // the caller passed a blank or NUL; then the first non-blank of the three bytes at 1975 is used,
  // or a blank if there is none.
  o.reportMode = bytes[kReportModeByte];
  o.destination = destination;
  if (o.destination == ' ' || o.destination == '\0') {
    std::string letter = trim(bytes.substr(kDestinationByte, 3));
    o.destination = letter.empty() ? ' ' : letter[0];
  }
  return o;
}

}  // namespace rw::common
