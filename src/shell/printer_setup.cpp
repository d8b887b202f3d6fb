#include "shell/printer_setup.h"

#include "common/text.h"
#include "shell/main_program.h"

namespace rw::shell {

namespace {

constexpr int kRejectedValueMessage = 85;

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
    default: return {};
  }
}

bool sendPrinterChoice(MainProgram& p, int choice) {
  std::vector<std::string> rejected;
  std::string bytes = printerChoiceBytes(p.options, choice, &rejected);
  for (const auto& value : rejected) {
    p.con.print(p.msg(kRejectedValueMessage));
    p.con.printLine(value);
  }
  int port = p.options.lpt < 1 ? 1 : p.options.lpt;
  auto stream = p.machine.dos().printers().open(port);
  machine::DosStatus status = stream.status;
  if (stream.ok()) {
    if (!bytes.empty()) {
      status = stream.value.write(bytes);
    }
    auto closed = stream.value.close();
    if (status.ok()) status = closed;
  }
  if (status.ok()) return true;
  p.machine.beep();
  p.con.color(7, 0);
  p.con.locate(25, 1);
  p.con.print(common::fitText(status.message(), 79));
  p.machine.waitSecondsOrKey(4);
  return false;
}

void sendAutomaticPrinterStrings(MainProgram& p, bool additionalString) {
  if (additionalString && p.options.nastr > 0) sendPrinterChoice(p, p.options.nastr);
  if (p.options.nbstr > 0) sendPrinterChoice(p, p.options.nbstr);
}

}  // namespace rw::shell
