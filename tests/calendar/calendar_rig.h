// The calendar on a scratch drive C: the shipped LANGUAGE.RWC, an options
// file with the destination letter the main program would hand over, and
// BIRTH2.DTA as a test writes it; RWCAL5 runs in-process on scripted keys.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "../descend/descend_rig.h"
#include "../store/store_support.h"
#include "calendar/calendar_program.h"
#include "common/options_file.h"
#include "machine/cp437.h"

namespace rw::calendar::test {

// One BIRTH2.DTA line in its columns: text 1-40, number 41-46, month 50-51, day 52-53.
inline std::string birthLine(std::string_view text, long number, int month, int day) {
  char tail[32];
  std::snprintf(tail, sizeof tail, "%6ld   %02d%02d", number, month, day);
  return common::fitText(text, 40) + tail;
}

inline PageWords englishWords() {
  const common::MessageTable msg = descend::test::rwcMessages();
  PageWords w;
  for (int d = 0; d < 7; ++d) w.weekdays[static_cast<size_t>(d)] = msg(651 + d);
  for (int n = 0; n < 12; ++n) w.months[static_cast<size_t>(n)] = msg(406 + n);
  w.moreBelow = msg(658);
  return w;
}

// The page as readable text: rows 1 to the last, trailing blanks removed, line characters in UTF-8.
inline std::string pageText(const CalendarPage& page) {
  std::string out;
  for (int r = 1; r <= page.lastRow(); ++r) out += machine::cp437ToUtf8(common::trimRight(page.row(r))) + "\n";
  return out;
}

struct CalendarRig : store::test::StoreRig {
  explicit CalendarRig(std::string_view keys, char letter = 'D', common::Options o = {}) : StoreRig(keys) {
    const common::MessageTable msg = descend::test::rwcMessages();
    std::string language;
    for (int n = 1; n <= 662; ++n) language += msg(n) + "\r\n";
    std::ofstream(file("LANGUAGE.RWC"), std::ios::binary) << language;
    o.pathF = "C:\\";
    std::string bytes = common::formatOptionsFile(o);
    bytes[common::kDestinationByte] = letter;
    std::ofstream(file("RWOPTION.DT5"), std::ios::binary) << bytes;
    backend->setDumpFile(file("screens.txt").string());
  }

  void birthFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    std::ofstream(file("BIRTH2.DTA"), std::ios::binary) << bytes;
  }

  // Runs RWCAL5 until it ends; its exit code (3 when the keys ran out).
  int run() {
    common::DosLanguageFiles files(machine->dos());
    session::Session s(*machine, *console, store::descendantsStore());
    CalendarProgram program(s, files);
    return runToEnd(program);
  }

  std::string screens() { return store::test::readHostFile(file("screens.txt")); }
  std::string hostFile(std::string_view name) { return store::test::readHostFile(file(name)); }
};

}  // namespace rw::calendar::test
