#include "shell/backup.h"

#include <limits>

#include "common/text.h"
#include "fieldedit/field_editor.h"
#include "machine/keys.h"
#include "session/session.h"
#include "shell/main_texts.h"

namespace rw::shell {

namespace {

using common::blanks;
using common::trimRight;

constexpr int kTitle = 157, kWhatHappens = 987, kWhichDrive = 162, kKeepSets = 163, kNoBackup = 164;
constexpr int kNotDiskette = 166, kCopyAnyway = 167, kDataDrive = 168;
constexpr int kBiggerFirst = 170, kBiggerLast = 172;
constexpr int kNoRoom = 181, kFreeSpace = 182, kNeeded = 183, kChangeDiskette = 184, kStopped = 185;
constexpr int kCopying = 990;

// Where the dialogue puts its answer field and its warnings.
constexpr int kAnswerRow = 8, kAnswerCol = 70;
constexpr int kWarningRow = 17, kWarningCol = 5;
constexpr int kCancelRow = 19, kCancelCol = 33;

void formColours(Session& p) { p.con.color(p.options.formF, p.options.formB); }

void blankRow(Session& p, int row) {
  p.con.locate(row, 1);
  p.con.print(blanks(80));
}

// A warning on row 17, held for `seconds`; it stays in view while the user
// types the next answer, so a longer one left before it is wiped first.
void warnFor(Session& p, const std::string& text, int seconds) {
  p.machine.beep();
  blankRow(p, kWarningRow);
  p.con.locate(kWarningRow, kWarningCol);
  p.con.print(text);
  p.con.waitSeconds(seconds);
}

void drawDialogue(Session& p) {
  formColours(p);
  p.con.cls();
  p.con.printLine();
  p.con.printLine(p.msg(kTitle));
  p.con.printLine();
  p.con.printLine();
  p.con.printLine(p.msg(kWhatHappens));
  p.con.printLine();
  p.con.printLine();
  p.con.printLine(p.msg(kWhichDrive));
  p.con.printLine();
  p.con.print(blanks(15) + blanks(3));
  p.con.printLine(p.msg(kKeepSets));
}

// Asks until the answer names a drive the backup may go to; "" when the
// user gives up (a blank answer or Esc).
std::string askTargetDrive(Session& p) {
  while (true) {
    fieldedit::Field regs = p.editor.edit(kAnswerRow, kAnswerCol, blanks(2));
    formColours(p);
    DriveAnswer answer = readDriveAnswer(regs.text);
    if (regs.exitCode == fieldedit::kExitEsc) answer.kind = DriveAnswer::Kind::kBlank;

    if (answer.kind == DriveAnswer::Kind::kBlank) return {};
    if (answer.kind == DriveAnswer::Kind::kMalformed) {
      warnFor(p, p.msg(kNotDiskette), 3);
      continue;
    }
    const std::string& target = answer.target;
    const char letter = target[0];
    if (!p.machine.dos().driveFolder(letter)) {
      // No folder stands behind the letter: there is nothing to copy to,
      // and no diskette the user could put in would change that.
      std::string why = "Invalid drive: " + target;
      if (letter == 'A' || letter == 'B') why += std::string(" (set ROOTWISE_DRIVE_") + letter + " to a folder)";
      warnFor(p, why, 3);
      continue;
    }

    if (target != "A:" && target != "B:") {
      p.machine.beep();
      blankRow(p, kWarningRow);
      p.con.locate(kWarningRow, kWarningCol);
      p.con.printLine(p.msg(kNotDiskette));
      std::string confirm = common::upperAscii(common::trim(p.con.lineInput(p.msg(kCopyAnyway))));
      formColours(p);
      blankRow(p, kWarningRow);
      blankRow(p, kWarningRow + 1);
      if (confirm != common::trim(p.msg(msgno::kYes))) continue;
    }
    if (target == p.dataDirectory.path().substr(0, 2)) {
      warnFor(p, p.msg(kDataDrive), 3);
      continue;
    }
    blankRow(p, kWarningRow);  // the copying report starts here
    return target;
  }
}

// Shows why the file cannot be copied yet; false when it can.
bool explainHold(Session& p, const std::string& target) {
  machine::DosFileSystem& dos = p.machine.dos();
  const std::string fileName = target.substr(2, 12);
  machine::DosResult<uint64_t> space = dos.freeSpace(target[0]);
  if (!space.ok()) {
    // A drive whose medium is out (its folder is missing or unreadable):
    // the user may put it in and try again.
    p.machine.beep();
    p.con.printLine(space.status.message());
    p.con.printLine();
    p.con.printLine(p.msg(kChangeDiskette));
    return true;
  }
  const int64_t freeBytes =
      static_cast<int64_t>(std::min<uint64_t>(space.value, std::numeric_limits<int64_t>::max()));
  const int64_t sourceSize = dos.fileSize(p.dataDirectory.path() + fileName);
  const int64_t targetSize = dos.fileSize(target);
  switch (checkBackupSpace(freeBytes, sourceSize, targetSize)) {
    case SpaceVerdict::kCopy:
      return false;
    case SpaceVerdict::kNotEnoughSpace:
      p.con.printLine(trimRight(p.msg(kNoRoom)) + " " + fileName);
      p.con.print(p.msg(kFreeSpace));
      p.con.printNumber(freeBytes);
      p.con.print(p.msg(kNeeded));
      p.con.printNumber(sourceSize);
      p.con.newline();
      p.con.printLine();
      p.con.printLine(p.msg(kChangeDiskette));
      return true;
    case SpaceVerdict::kBiggerCopy:
      for (int n = kBiggerFirst; n <= kBiggerLast; ++n) p.con.printLine(p.msg(n));
      p.con.printLine(p.msg(kChangeDiskette));
      return true;
  }
  return false;
}

bool isStopKey(const machine::Key& k) {
  return !k.isExtended() && (k.ch == machine::ascii::kEsc || k.ch == 'S' || k.ch == 's');
}

void waitForEnter(Session& p) {
  p.con.print(p.msg(msgno::kPathErrorPrompt));
  p.con.lineInput();
}

// Copies one file; false (after saying so) when the copy failed.
bool copyOne(Session& p, const std::string& source, const std::string& target) {
  machine::DosFileSystem& dos = p.machine.dos();
  machine::CopyResult copy = dos.copyFile(source, target, kBackupBufferSize);
  if (copy.ok()) return true;
  if (copy.stage == 3) {
    // The copy was created and then cut short: a truncated data file on a
    // backup diskette could one day be restored as if it were whole.
    dos.deleteFile(target);
  }
  p.machine.beep();
  p.con.print(p.msg(msgno::kPathErrorCode));
  p.con.printNumber(copy.stage);
  p.con.newline();
  return false;
}

}  // namespace

DriveAnswer readDriveAnswer(std::string_view field) {
  DriveAnswer answer;
  std::string text = common::trim(common::upperAscii(field));
  if (text.empty()) return answer;
  if (text.size() == 1) text += ':';
  if (text.size() != 2 || text[0] < 'A' || text[0] > 'Z' || text[1] != ':') {
    answer.kind = DriveAnswer::Kind::kMalformed;
    return answer;
  }
  answer.kind = DriveAnswer::Kind::kDrive;
  answer.target = text;
  return answer;
}

SpaceVerdict checkBackupSpace(int64_t freeBytes, int64_t sourceSize, int64_t targetSize) {
  if (sourceSize < 0) return SpaceVerdict::kCopy;
  if (sourceSize - targetSize > freeBytes) return SpaceVerdict::kNotEnoughSpace;
  if (targetSize > sourceSize) return SpaceVerdict::kBiggerCopy;
  return SpaceVerdict::kCopy;
}

void backupDataFiles(Session& p) {
  drawDialogue(p);
  const std::string drive = askTargetDrive(p);
  if (drive.empty()) {
    p.con.locate(kCancelRow, kCancelCol);
    p.con.print(p.msg(kNoBackup));
    p.con.waitSeconds(1);
    return;
  }

  p.con.locate(kWarningRow, 1);
  p.con.printLine();
  p.con.printLine(p.msg(kCopying));
  bool allCopied = true;
  for (const char* file : kBackupFiles) {
    const std::string target = drive + file;
    p.con.printLine(target);
    while (explainHold(p, target)) {
      machine::Key key = p.machine.waitKey();
      if (isStopKey(key)) {
        p.con.printLine();
        p.con.printLine(p.msg(kStopped));
        p.con.printLine();
        p.con.printLine();
        waitForEnter(p);
        return;
      }
      p.con.printLine();
    }
    if (!copyOne(p, p.dataDirectory.path() + file, target)) allCopied = false;
  }

  if (allCopied) {
    p.con.printLine("DONE");
    p.con.waitSeconds(2);
  } else {
    // The failed copies are listed above; they must not scroll away under
    // a "DONE" that reads as success.
    p.con.printLine();
    waitForEnter(p);
  }
}

}  // namespace rw::shell
