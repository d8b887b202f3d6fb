/*
 * Gives the programs started from the main menu their shared first and last steps: the opening
 * screen, reading the options file or ending the program, the output destination the main program
 * left, the Alt-key texts, and the way out. The options file ties these steps together.
 * readOptionsOrEnd fills the session's options from it, handedOverDestination reads its
 * destination byte, and leaveProgram writes that byte again before going back to RW5MAIN or to
 * DOS.
 */
#include "session/program_start.h"

#include "common/alt_key_file.h"
#include "common/options_file.h"
#include "common/text.h"
#include "fieldedit/alt_keys.h"

namespace rw::session {

void showProgramName(Session& s, std::string_view name) {
  // setDisplay already stores the monochrome flag; it also picks the cursor shapes for that
  // display.
  s.setDisplay(s.machine.videoMode() == 7);
  s.monochrome = s.machine.videoMode() == 7;
  s.con.color(7, 0);
  s.con.cls();
  s.con.locate(8, 38);
  s.con.print(name);
}

void readOptionsOrEnd(Session& s, std::string_view invalidText, int missingMessage, int exitCode) {
  auto& dos = s.dos();
  // The size is checked a second time below. After the notice the user only presses Enter, so if
  // the file is still missing, that second check ends the program.
  if (missingMessage > 0 && common::optionsFileSize(dos) < 0) {
    s.con.locate(24, 1);
    s.con.print(s.msg(missingMessage));
    while (s.machine.waitKey().ch != machine::ascii::kEnter) {
    }
  }
  if (common::optionsFileSize(dos) != static_cast<int64_t>(common::kOptionsFileSize) ||
      !common::readOptionsFile(dos, s.options)) {
    s.machine.beep();
    s.con.locate(24, 1);
    s.con.print(invalidText);
    s.machine.waitSeconds(2);
    throw machine::ProgramExit{exitCode};
  }
}

common::Destination handedOverDestination(Session& s) {
  // The field starts blank, so an options file that will not open or reads short gives a blank
  // field, which parseDestination turns into the Outpt option's device.
  std::string field(common::kDestinationFieldWidth, ' ');
  if (auto f = s.dos().open(common::kOptionsFileName, machine::OpenMode::kInput); f.ok()) {
    std::string bytes(common::kOptionsFileSize, ' ');
    if (auto r = f.value.read(bytes.data(), bytes.size()); r.ok() && r.value == bytes.size())
      field = bytes.substr(common::kDestinationByte, common::kDestinationFieldWidth);
  }
  return common::parseDestination(field, s.options.outpt);
}

void loadAltKeys(Session& s, int loadingMessage) {
  s.macros.fileName = s.dataDirectory.file(common::kAltKeyFileName);
  s.con.locate(25, 34);
  s.con.print(s.msg(loadingMessage) + common::blanks(15));
  fieldedit::loadAltKeyMacros(s.dos(), s.macros);
  s.applyColours();
}

void leaveProgram(Session& s, bool toMainProgram, int returningMessage, common::Destination now,
                  common::Destination handedOver) {
  s.data.close();
  if (toMainProgram) {
    s.con.locate(20, 30);
    s.con.print(s.msg(returningMessage));
    // The byte is written only when the destination changed; an unchanged one leaves the options
    // file untouched.
    if (now != handedOver) common::writeOptionsByte(s.dos(), common::kDestinationByte, common::destinationLetter(now));
    s.machine.handOver("RW5MAIN");  // on success the main program runs in this one's place
    throw machine::ProgramExit{0};
  }
  // Only the way out to DOS stops the manager; the way back to the main program just closes the
  // files.
  s.data.stopRecordManager();
  for (int r = 22; r <= 24; ++r) {
    s.con.locate(r, 1);
    s.con.print(common::blanks(80));
  }
  // A blank byte is what handedOverDestination later reads as the Outpt option's device.
  common::writeOptionsByte(s.dos(), common::kDestinationByte, ' ');
  throw machine::ProgramExit{0};
}

}  // namespace rw::session
