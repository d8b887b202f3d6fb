// Opening the data files in each program's way: the creation offer, the
// record manager not loaded, a file missing or not ours, and closing.
#include <gtest/gtest.h>

#include "store/audit.h"
#include "store/sharing.h"
#include "store_support.h"

namespace rw::store {
namespace {

using test::StoreRig;

void makeFolder(StoreRig& rig, const char* name) { test::fs::create_directory(rig.dir.path / name); }

// The script answers y and Enter to the creation question. One beep goes with it, and the audit
// file is made along with the five data files.
TEST(OpenDataFiles, InAnEmptyFolderTheYesLetterCreatesAllFiveAndNumbersStartAtOne) {
  StoreRig rig("y{Enter}");
  makeFolder(rig, "DATA");
  rig.store->dataDirectory = common::DataDirectory("C:\\DATA\\");
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kCreated);
  for (const char* f : {"RWPERSON.DT5", "RWMARR.DT5", "RWLOCATE.DT5", "RWSOURCE.DT5", "RWMAIL.DT5", "RWAUDIT.TXT"})
    EXPECT_TRUE(test::fs::exists(rig.dir.path / "DATA" / f)) << f;
  EXPECT_TRUE(rig.shows("No data files in C:\\DATA\\"));
  EXPECT_TRUE(rig.shows("Create them? y"));
  EXPECT_TRUE(rig.shows("Creating C:\\DATA\\RWPERSON.DT5"));
  EXPECT_TRUE(rig.shows("Creating C:\\DATA\\RWMAIL.DT5"));
  EXPECT_EQ(rig.backend->beeps(), 1);
  // The opening message lost its trailing blanks but one; the mail file's
  // name covers the longer name before it at row 25.
  EXPECT_EQ(rig.messages(971), "Opening ");
  // The row is 80 characters wide: 33 blanks, the 26-character text and 21 blanks.
  EXPECT_EQ(rig.machine->screen().rowText(25), std::string(33, ' ') + "Opening C:\\DATA\\RWMAIL.DT5" + std::string(21, ' '));

  // Fresh files make 1 the next number of each of the five files and leave the store's mail record
  // marked '*'.
  readNextNumbers(*rig.store);
  EXPECT_EQ(rig.store->nextNumber, (std::array<uint32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(rig.store->mail.get(MailRecord::changedMarker), "*");
}

// After n and Enter, Esc chooses to end: the record manager is stopped and no file is made.
TEST(OpenDataFiles, DeclinedAndEscStopsTheRecordManagerAndEnds) {
  StoreRig rig("n{Enter}{Esc}");
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kDeclined);
  EXPECT_TRUE(rig.shows(rig.messages(56)));
  EXPECT_TRUE(rig.shows(rig.messages(428)));
  EXPECT_TRUE(rig.shows("Stopped."));
  EXPECT_FALSE(rig.manager->active());
  EXPECT_FALSE(test::fs::exists(rig.file("RWPERSON.DT5")));
}

// Any key but Esc after declining asks the caller to correct the directory, and nothing is made in
// the wrong one.
TEST(OpenDataFiles, DeclinedAndAnyOtherKeyOpensWhereTheCorrectedDirectoryLeads) {
  StoreRig rig("n{Enter}x");
  makeFolder(rig, "GOOD");
  rig.store->dataDirectory = common::DataDirectory("C:\\GOOD\\");
  createDataFiles(*rig.store);
  rig.store->dataDirectory = common::DataDirectory("C:\\MISSING\\");
  ASSERT_EQ(openDataFiles(*rig.store), OpenResult::kCorrectDirectory);
  EXPECT_FALSE(test::fs::exists(rig.dir.path / "MISSING" / "RWPERSON.DT5"));
  // The program lets the user correct the directory and opens again.
  rig.store->dataDirectory = common::DataDirectory("c:\\good");
  // The stored path is also upper-cased, matching the folder made as GOOD.
  EXPECT_EQ(rig.store->dataDirectory.path(), "C:\\GOOD\\") << "a backslash is appended";
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kOpened);
  // The person file found there is empty, so reading its last record answers end of file.
  EXPECT_EQ(getLastPerson(*rig.store), status::kEndOfFile);
  EXPECT_TRUE(test::fs::exists(rig.dir.path / "GOOD" / "RWAUDIT.TXT"));
}

// Upper-case Y is accepted too. A missing person file causes all five files to be made anew, so
// the marriage added before is gone and marriage numbers restart at 1.
TEST(OpenDataFiles, ReplacesAllFiveWhenOnlyThePersonFileIsMissing) {
  StoreRig rig("Y{Enter}");
  createDataFiles(*rig.store);
  openDataFiles(*rig.store);
  readNextNumbers(*rig.store);
  test::addPerson(*rig.store, "Ann Lee");
  insertMarriage(*rig.store, takeNextNumber(*rig.store, DataFile::Marriage));
  closeDataFiles(*rig.store);
  test::fs::remove(rig.file("RWPERSON.DT5"));

  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kCreated);
  readNextNumbers(*rig.store);
  EXPECT_EQ(rig.store->nextNumber[index(DataFile::Marriage)], 1u);
}

TEST(OpenDataFiles, AnotherMissingFileIsReportedAndTheRestAreOpened) {
  StoreRig rig;
  createDataFiles(*rig.store);
  test::fs::remove(rig.file("RWMARR.DT5"));
  rig.console->cls();
  // One missing file still gives kOpened. It is reported with one beep and a 4-second pause, and
  // the other files open.
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kOpened);
  // "File not found" follows the name at row 25; the next names cover its start.
  EXPECT_EQ(rig.row(25), std::string(33, ' ') + "Opening RWMAIL.DT5   le not found");
  EXPECT_EQ(rig.backend->beeps(), 1);
  EXPECT_EQ(rig.pausedSeconds(), 4u);
  EXPECT_EQ(getLastPerson(*rig.store), status::kEndOfFile);
  rig.store->setKey(DataFile::Location, "");
  EXPECT_EQ(callManager(*rig.store, DataFile::Location, recman::Op::GetLast, 0), status::kEndOfFile);
  // Location answers end of file like person, so it is open. Marriage answers 3, read here as not
  // open.
  EXPECT_EQ(callManager(*rig.store, DataFile::Marriage, recman::Op::GetLast, 0), 3) << "not open";
}

TEST(OpenDataFiles, AFileThatIsNotOursGivesTheProblemReport) {
  StoreRig rig("{Enter}");
  createDataFiles(*rig.store);
  // Overwriting the location file with text leaves a file the record manager cannot open as data.
  std::ofstream(rig.file("RWLOCATE.DT5"), std::ios::trunc) << "not a data file\r\n";
  rig.console->cls();
  openDataFiles(*rig.store);
  const std::string screen = rig.screen();
  size_t at = screen.find("ERROR opening file.   Btrieve error code=");
  ASSERT_NE(at, std::string::npos) << screen;
  for (const char* line : {"There is a problem with your data files.", "Keep all existing backup copies of data files safe.",
                           "Write protect your existing backup copies of data files.",
                           "Make a new extra backup set of data files.  Then run the RWREPAIR program",
                           "Print this screen then Push Enter"}) {
    // Each line is searched from the previous match, so all must appear in this order, each right
    // after a newline. A line not found leaves at unchanged, so the rest are still checked.
    const size_t next = screen.find(std::string("\n") + line, at);
    EXPECT_NE(next, std::string::npos) << line << " on a line of its own, in order";
    at = next == std::string::npos ? at : next;
  }
  EXPECT_EQ(rig.pausedSeconds(), 3u);
  // The report pauses 3 seconds and then reads Enter, which uses up the script.
  EXPECT_TRUE(rig.backend->scriptDone()) << "the report waited for Enter";
}

TEST(OpenDataFiles, AFileOfAnotherKindIsNamedRefusedAndLeftClosed) {
  StoreRig rig("{Enter}");
  createDataFiles(*rig.store);
  openDataFiles(*rig.store);
  readNextNumbers(*rig.store);
  // Two shared locations put records in the location file. Copying it over the person file gives a
  // readable file of the wrong kind, with 47-byte records and 2 keys.
  for (const char* place : {"Leeds", "York"}) shareLocation(*rig.store, place);
  closeDataFiles(*rig.store);
  test::fs::copy_file(rig.file("RWLOCATE.DT5"), rig.file("RWPERSON.DT5"),
                      test::fs::copy_options::overwrite_existing);
  const auto before = test::fs::file_size(rig.file("RWPERSON.DT5"));
  rig.console->cls();

  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kPersonFileNotOpen);
  EXPECT_TRUE(rig.shows("RWPERSON.DT5 is not a person file: its records are 47 bytes long with 2 keys."))
      << rig.screen();
  EXPECT_TRUE(rig.shows("ERROR opening file.   Btrieve error code= 30"));
  // The refused file stays closed: counting gives 0, an insert answers 3, and the file's size does
  // not change.
  uint32_t count = 99;
  countPersons(*rig.store, count);
  EXPECT_EQ(count, 0u) << "the location records are not counted as persons";
  EXPECT_EQ(insertPerson(*rig.store, 1), 3) << "nothing is written into it";
  closeDataFiles(*rig.store);
  EXPECT_EQ(test::fs::file_size(rig.file("RWPERSON.DT5")), before);
}

TEST(OpenDataFiles, WithoutTheRecordManagerShowsTheMessageAndEnds) {
  StoreRig rig;
  stopRecordManager(*rig.store);
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kNotLoaded);
  EXPECT_TRUE(rig.shows("The record manager is not running."));
  // The reset before opening fails first, with a 2-second pause, and then the missing-manager
  // message pauses 4 more.
  EXPECT_EQ(rig.pausedSeconds(), 2u + 4u) << "the reset before opening failed first";
  EXPECT_EQ(rig.backend->beeps(), 1);
}

TEST(OpenDataFiles, WarnsAboutAnAuditFileOnlyAbove200000Bytes) {
  // Exactly 200000 bytes gives no warning, while 200001 warns and pauses 4 seconds. In both cases
  // the file is opened for appending: one sex line is a 20-character prefix, M, F and CR LF, which
  // makes 24 bytes.
  for (size_t size : {size_t{200000}, size_t{200001}}) {
    SCOPED_TRACE(size);
    StoreRig rig;
    createDataFiles(*rig.store);
    std::ofstream(rig.file("RWAUDIT.TXT"), std::ios::binary) << std::string(size, 'x');
    openDataFiles(*rig.store);
    const bool warned = rig.shows("RWAUDIT.TXT file is very large, you may want to delete it.");
    EXPECT_EQ(warned, size > 200000);
    EXPECT_EQ(rig.pausedSeconds(), size > 200000 ? 4u : 0u);
    EXPECT_TRUE(writeAuditLine(*rig.store, 1, audit_code::kSex, "M", "F"));
    EXPECT_EQ(test::fs::file_size(rig.file("RWAUDIT.TXT")), size + 24) << "appended, not replaced";
  }
}

TEST(DescendantsOpen, AsksWithItsOwnMessagesAndEndsWhenDeclined) {
  // The descendants store asks with its own texts and ends the same way when declined.
  StoreRig rig("n{Enter}", descendantsStore());
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kDeclined);
  EXPECT_TRUE(rig.shows("No files in "));
  EXPECT_TRUE(rig.shows("Create? n"));
  EXPECT_TRUE(rig.shows("Nothing was created."));
  EXPECT_TRUE(rig.shows("Fix the data path and run the report again."));
  EXPECT_FALSE(rig.manager->active());

  // Here j is taken as yes. While opening, the store names only the person file, after message 36
  // and without a directory.
  StoreRig yes("j{Enter}", descendantsStore());
  EXPECT_EQ(openDataFiles(*yes.store), OpenResult::kCreated);
  EXPECT_TRUE(test::fs::exists(yes.file("RWMAIL.DT5")));
  EXPECT_TRUE(test::fs::exists(yes.file("RWAUDIT.TXT")));
  EXPECT_EQ(yes.messages(36), "Reading ");
  EXPECT_EQ(yes.row(25), std::string(33, ' ') + "Reading RWPERSON.DT5") << "only the person file is shown";
}

TEST(DescendantsOpen, ReportsFailuresWithItsFixedTextsInsteadOfTheProblemReport) {
  StoreRig rig({}, descendantsStore());
  createDataFiles(*rig.store);
  std::ofstream(rig.file("RWPERSON.DT5"), std::ios::trunc) << "garbage";
  test::fs::remove(rig.file("RWMARR.DT5"));
  rig.console->cls();
  openDataFiles(*rig.store);
  // Garbage in the person file gives STAT 30 and the missing marriage file gives STAT 12, each as
  // one fixed text. The pauses total 8 seconds.
  EXPECT_TRUE(rig.shows("ERROR opening RWPERSON.DT5 file.   STAT= 30 ")) << rig.screen();
  EXPECT_TRUE(rig.shows("MARR open STAT= 12 "));
  EXPECT_FALSE(rig.shows("problem"));
  EXPECT_EQ(rig.pausedSeconds(), 8u);
}

TEST(DescendantsOpen, WithoutTheRecordManagerBlanksTheStatusRowAndEnds) {
  StoreRig rig({}, descendantsStore());
  stopRecordManager(*rig.store);
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kNotLoaded);
  // The status row is blanked rather than naming the person file.
  EXPECT_TRUE(rig.shows("No record manager."));
  EXPECT_FALSE(rig.shows("Reading RWPERSON.DT5"));
}

TEST(ConverterOpen, CreatesMissingFilesWithoutAskingAndLeavesTheMailFileClosed) {
  // The converter store asks nothing. It creates the missing files, opens all but the mail file
  // (whose GetLast answers 3) and makes no audit file.
  StoreRig rig({}, converterStore());
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kCreated);
  EXPECT_TRUE(rig.shows("OPENING FILE: RWPERSON.DT5"));
  EXPECT_TRUE(rig.shows("CREATING FILE: RWMAIL.DT5"));
  EXPECT_TRUE(rig.shows("OPENING FILE: RWSOURCE.DT5"));
  EXPECT_FALSE(rig.shows("OPENING FILE: RWMAIL.DT5"));
  EXPECT_FALSE(test::fs::exists(rig.file("RWAUDIT.TXT")));
  EXPECT_EQ(getLastPerson(*rig.store), status::kEndOfFile);
  EXPECT_EQ(callManager(*rig.store, DataFile::Mail, recman::Op::GetLast, 0), 3);

  // With the files now present, a second open only opens them.
  closeDataFiles(*rig.store);
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kOpened) << "the files existed";
}

TEST(ConverterOpen, CreatesOnlyOnceWhenTheFilesCannotBeMade) {
  StoreRig rig({}, converterStore());
  // A directory that does not exist makes the create fail, and the person file then fails to open
  // with STAT 12.
  rig.store->dataDirectory = common::DataDirectory("C:\\NOWHERE\\");
  EXPECT_EQ(openDataFiles(*rig.store), OpenResult::kPersonFileNotOpen);
  EXPECT_TRUE(rig.shows("Error during CREATE.   STAT="));
  EXPECT_TRUE(rig.shows("ERROR opening RWPERSON.DT5 file.   STAT= 12 "));
}

TEST(CloseDataFiles, ClosesTheFilesAndTheAuditFileAndReportsOnlyFailures) {
  StoreRig rig;
  // Closing after a fresh open shows nothing on row 1, closes the audit file and leaves the person
  // file closed, so GetLast answers 3.
  rig.openFresh();
  closeDataFiles(*rig.store);
  EXPECT_EQ(rig.row(1), "");
  EXPECT_FALSE(rig.store->audit.isOpen());
  EXPECT_EQ(getLastPerson(*rig.store), 3) << "closed";
}

}  // namespace
}  // namespace rw::store
