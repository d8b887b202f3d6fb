/*
 * Turns printer choices into byte strings and sends them to the port named by the lpt option,
 * where a value below 1 means port 1. Choices 1..3 parse the user's three init strings; the other
 * choices are fixed escape sequences. sendPrinterChoice opens and closes the port for a single
 * choice. printerSetup keeps one stream open while the user types choice after choice.
 */
#include "shell/printer_setup.h"

#include "common/text.h"
#include "session/session.h"

namespace rw::shell {

namespace {

constexpr int kTitle = 67, kSubtitle = 68, kUserString = 69, kChoicesHeading = 72, kChoice984 = 984;
constexpr int kChoiceFirst = 73, kChoiceLast = 82, kPrompt = 83, kSending = 84;
constexpr int kRejectedValueMessage = 85;

// The valid choices are 1..13 and 20; any other number ends printerSetup's loop.
bool isChoice(int n) { return (n >= 1 && n <= 13) || n == 20; }

bool isSeparator(char c) { return c == ',' || c == '/' || c == '\\'; }

std::string userStringBytes(const std::string& text, std::vector<std::string>* rejected) {
  std::string field = common::fitText(text, 42);
  std::string out;
  size_t i = 0;
  while (i < field.size()) {
    if (field[i] == ' ' || isSeparator(field[i])) {
      ++i;
      continue;
    }
    std::string value;
    while (i < field.size() && !isSeparator(field[i])) value += field[i++];
    int n = common::parseNumber(value);
    if (n < 0 || n > 255) {
      if (rejected) rejected->push_back(common::fitText(value, 42));
    } else {
      out.push_back(static_cast<char>(n));
    }
  }
  return out;
}

}  // namespace

std::string printerChoiceBytes(const common::Options& o, int choice, std::vector<std::string>* rejected) {
  const std::string esc = "\x1b";
  switch (choice) {
    case 1:
    case 2:
    case 3:
      // Choices 1..3 map to init[0..2].
      return userStringBytes(o.init[static_cast<size_t>(choice - 1)], rejected);
    case 4: return esc + "@";
    case 5: return esc + "E";
    case 6: return esc + "&l0O";
    case 7: return esc + "&l1O";
    case 8: return esc + "&l7.27C";
    case 9: return esc + "&l5.55C";
    case 10: return esc + "&l6D";
    case 11: return esc + "&l6.8571C";
    case 12: return esc + "&l8D";
    case 13: return esc + "(10U";
    case 20: return esc + "t" + std::string(1, '\x01') + esc + "6";
    // An unknown choice gives an empty string, which sendChoice treats as success without writing.
    default: return {};
  }
}

namespace {

int printerPort(const Session& p) { return p.options.lpt < 1 ? 1 : p.options.lpt; }

// A port that would not take the bytes: said on the bottom row.
void reportPrinterFailure(Session& p, const machine::DosStatus& status) {
  p.machine.beep();
  p.con.color(7, 0);
  // The failure is shown on row 25, the bottom row, for four seconds or until a key.
  p.con.locate(25, 1);
  p.con.print(common::fitText(status.message(), 79));
  p.machine.waitSecondsOrKey(4);
  p.machine.inkey();
}

// Sends a choice down an open stream, showing values it had to leave out.
machine::DosStatus sendChoice(Session& p, machine::PrinterStream& stream, int choice) {
  std::vector<std::string> rejected;
  std::string bytes = printerChoiceBytes(p.options, choice, &rejected);
  // Rejected values are printed at the cursor first; they do not stop the valid bytes from being
  // sent.
  for (const auto& value : rejected) {
    p.con.print(p.msg(kRejectedValueMessage));
    p.con.printLine(value);
  }
  // Empty bytes count as success, so a user string with no valid value sends nothing and reports
  // no failure.
  if (bytes.empty()) return machine::DosStatus::success();
  return stream.write(bytes);
}

}  // namespace

bool sendPrinterChoice(Session& p, int choice) {
  auto stream = p.machine.dos().printers().open(printerPort(p));
  machine::DosStatus status = stream.status;
  if (stream.ok()) {
    status = sendChoice(p, stream.value, choice);
    auto closed = stream.value.close();
    // The write's failure wins over the close's; the close is tried in either case.
    if (status.ok()) status = closed;
  }
  if (status.ok()) return true;
  reportPrinterFailure(p, status);
  return false;
}

void printerSetup(Session& p) {
  auto stream = p.machine.dos().printers().open(printerPort(p));
  // When the port cannot be opened, the screen is not drawn at all.
  if (!stream.ok()) {
    reportPrinterFailure(p, stream.status);
    return;
  }
  auto& con = p.con;
  con.color(7, 0);
  con.cls();
  con.locate(1, 1);
  con.print(p.msg(kTitle));
  con.locate(2, 1);
  con.print(p.msg(kSubtitle));
  con.locate(7, 1);
  for (int i = 0; i < 3; ++i)
    con.printLine(p.msg(kUserString) + " " + std::to_string(i + 1) + ": " + p.options.init[static_cast<size_t>(i)]);
  con.newline();
  con.printLine(p.msg(kChoicesHeading));
  con.printLine(p.msg(kChoice984));
  con.newline();
  for (int n = kChoiceFirst; n <= kChoiceLast; ++n) con.printLine(p.msg(n));

  while (true) {
    con.color(7, 0);
    con.locate(4, 2);
    // Row 4 is blanked over 42 columns before the prompt is printed again, so the previous answer
    // disappears.
    con.print(common::blanks(42));
    con.locate(4, 2);
    con.print(p.msg(kPrompt));
    // The choice is typed in light grey on black, whatever the colour options.
    fieldedit::FieldEditor plain = p.editor;
    plain.style.fieldFg = 7, plain.style.fieldBg = 0;
    // A two-character answer at column 37; anything that is not a choice number leaves the loop,
    // and the stream is then closed.
    fieldedit::Field r = plain.edit(4, 37, "  ");
    int choice = common::parseNumber(r.text);
    if (!isChoice(choice)) break;
    con.color(7, 0);
    con.locate(4, 39);
    con.newline();
    con.print(" " + common::trimRight(p.msg(kSending)));
    con.printNumber(choice);
    auto status = sendChoice(p, stream.value, choice);
    if (!status.ok()) {
      reportPrinterFailure(p, status);
      return;
    }
  }
  auto closed = stream.value.close();
  if (!closed.ok()) reportPrinterFailure(p, closed);
}

void sendAutomaticPrinterStrings(Session& p, bool additionalString) {
  // NAstr is sent only when the caller asks for it and NBstr always; a value of 0 sends nothing.
  if (additionalString && p.options.nastr > 0) sendPrinterChoice(p, p.options.nastr);
  if (p.options.nbstr > 0) sendPrinterChoice(p, p.options.nbstr);
}

}  // namespace rw::shell
