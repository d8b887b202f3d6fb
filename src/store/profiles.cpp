// The three programs' copies of the record store, as profiles.
#include "store/record_store.h"

namespace rw::store {

namespace {

// A text looked up in the language file by message number.
ShownText message(int n) { return ShownText{n, {}}; }
// A fixed text carries message number 0; openDataFiles checks for nonzero before it rewrites the
// opening message.
ShownText fixed(std::string text) { return ShownText{0, std::move(text)}; }

}  // namespace

// The other two profiles start from a copy of this one, so a field set here and not overridden
// there applies to them as well.
StoreProfile mainProgramStore() {
  StoreProfile p;
  p.opening = message(971);
  p.notLoadedOnOpen = {false, true, {message(972)}, 4};
  p.noDataFiles = message(973);
  p.createQuestion = message(974);
  p.yes = message(70);
  // offerCreation prints these in order, with an extra empty line before each text after the
  // first.
  p.declined = {message(56), message(428)};
  // When the user declines, offerCreation returns kCorrectDirectory unless Escape is pressed. Only
  // after Escape does it show goodbye and stop the record manager.
  p.declinedOffersOptions = true;
  p.goodbye = message(975);
  // With a problem report, a missing file prints "File not found". Other failures print the backup
  // advice and wait for Enter. The openErrors texts are used only when this is false.
  p.problemReport = true;
  // Indexed in DataFile order. They reach the screen in the descendants profile, which inherits
  // them and turns problemReport off.
  p.openErrors = {"ERROR opening RWPERSON.DT5 file.   STAT=", "MARR open STAT=", "LOCATE open STAT=",
                  "SOURCE open STAT=", "RWMAIL open STAT="};
  // openAuditFile is called with its size check enabled.
  p.auditFile = StoreProfile::AuditFile::kOpenAndCheckSize;
  p.creating = message(969);
  p.createError = "Error during CREATE. STAT=";
  p.notLoadedOnCreate = {false, true, {message(972)}, 4};
  // An empty text silences that file's close error; all five are reported here.
  p.closeErrors = {"close STAT=", "MARR close STAT=", "LOCATE close STAT=", "SOURCE close STAT=",
                   "MAIL close STAT="};
  return p;
}

StoreProfile descendantsStore() {
  StoreProfile p = mainProgramStore();
  p.opening = message(36);
  // Only the person file is announced when it is opened.
  p.announceEveryFile = false;
  p.blankStatusRowAfterPerson = false;
  p.notLoadedOnOpen = {true, true, {message(37)}, 4};
  p.noDataFiles = message(38);
  p.createQuestion = message(39);
  p.yes = message(63);
  p.declined = {message(57), message(40)};
  // Declining creation goes straight to stopping the record manager, so the empty goodbye is never
  // shown.
  p.declinedOffersOptions = false;
  p.goodbye = {};
  p.problemReport = false;
  // The audit file is opened without the size check.
  p.auditFile = StoreProfile::AuditFile::kOpen;
  // The report programs' language file has no text of its own for a file
  // being created; message 969 of it is shown, as in the main program.
  p.creating = message(969);
  p.createError = "Error during CREATE.   STAT=";
  p.notLoadedOnCreate = {false, true, {message(37)}, 4};
  p.getLastPersonExplains58 = false;
  p.getLastPersonPause = 4;
  p.checkSexField = false;
  p.reportLocationByNumber = false;
  p.marriageByNumberAccepts4 = true;
  p.marriageByNumberError = "marriage GETEQUAL STAT=";
  p.marriageByNumberShowsBuffer = true;
  p.positionError = "error GET POSITION STAT=";
  return p;
}

StoreProfile converterStore() {
  StoreProfile p = mainProgramStore();
  p.opening = fixed("OPENING FILE: ");
  // The announcement is printed as its own line. openDataFiles also leaves the opening message as
  // it is, because a fixed text has message number 0.
  p.openingOnStatusRow = false;
  p.blankStatusRowAfterPerson = false;
  p.notLoadedOnOpen = {false,
                       false,
                       {fixed("This program was not started correctly."),
                        fixed("To start, type RWCONV5 which will load BTRIEVE and then this program."),
                        fixed("If you do NOT have RWCONV5.BAT then start this program as follows:"),
                        fixed("BTRIEVE /P:1024 /M:60 /B:15 /U:3 /E /C  "), fixed("CONVRW5")},
                       4};
  // A missing person file is created once without asking; if it is still missing, the open failure
  // is reported.
  p.offerCreation = false;
  p.problemReport = false;
  // The mail file is skipped only when opening; createDataFiles and closeDataFiles still handle
  // all five files.
  p.openMailFile = false;
  // No audit file is opened.
  p.auditFile = StoreProfile::AuditFile::kNone;
  p.creating = fixed("CREATING FILE: ");
  p.createError = "Error during CREATE.   STAT=";
  p.notLoadedOnCreate = {false, false, {fixed("You need to start BTREIVE before starting Rootwise")}, 4};
  // The converter reports only the person file's close.
  p.closeErrors = {"close STAT=", "", "", "", ""};
  p.getLastPersonExplains58 = false;
  p.getLastPersonPause = 4;
  p.insertPersonExplains58 = false;
  p.insertPersonPause = 3;
  p.personInsertLeftToCaller = {status::kDiskFull, status::kStartedWrongly};
  p.marriageInsertLeftToCaller = {status::kDiskFull};
  p.markNewLocations = false;
  p.locationByNameError = "EQUAL LOCATION NOT FOUND";
  p.nextSourceError = " source NOT FOUND in NEXT routine  NSTAT=";
  return p;
}

}  // namespace rw::store
