// Backup of the data files: the drive answer, the space arithmetic, the
// dialogue's warnings and refusals, the copies and their dates, and what a
// failed or stopped backup leaves behind.
#include "backup_support.h"

namespace rw::shell::testing {
namespace {

// ------------------------------------------------------------ pure rules

struct SpaceCase {
  // The label printed when a case fails.
  const char* what;
  // Sizes are in bytes; -1 stands for a file that does not exist.
  int64_t freeBytes, sourceSize, targetSize;
  SpaceVerdict verdict;
};

TEST(BackupSpaceTest, AnExistingCopyCountsTowardsTheSpaceAndAMissingOneAsMinusOne) {
  // Needed space is source minus the old copy when one exists, or source plus one byte when none
  // does. For example, 100000 over 90000 needs 10000, so 9999 fails; a new 100-byte file needs
  // 101. A bigger old copy wins whatever the free space, and a missing source always gets kCopy.
  const SpaceCase cases[] = {
      {"replacing a 90000-byte copy needs only the difference", 10000, 100000, 90000, SpaceVerdict::kCopy},
      {"one byte short of the difference", 9999, 100000, 90000, SpaceVerdict::kNotEnoughSpace},
      {"a new file needs one byte more than its size", 100, 100, -1, SpaceVerdict::kNotEnoughSpace},
      {"... and fits with that byte", 101, 100, -1, SpaceVerdict::kCopy},
      {"a copy of the same size needs no space", 0, 5000, 5000, SpaceVerdict::kCopy},
      {"a bigger old copy is never silently replaced", 1000000, 100, 200, SpaceVerdict::kBiggerCopy},
      {"a bigger old copy on a full disk", 0, 100, 200, SpaceVerdict::kBiggerCopy},
      {"an empty data file onto an empty diskette", 0, 0, -1, SpaceVerdict::kNotEnoughSpace},
      {"a missing data file is left to the copy to report", 0, -1, 200, SpaceVerdict::kCopy},
      {"a missing data file and no copy", 0, -1, -1, SpaceVerdict::kCopy},
  };
  for (const SpaceCase& c : cases)
    EXPECT_EQ(checkBackupSpace(c.freeBytes, c.sourceSize, c.targetSize), c.verdict) << c.what;
}

// The two-character field may hold a letter, with a colon or a blank on either side. Case is
// folded, so "a " gives "A:". Every other answer is kMalformed with an empty target.
TEST(BackupDriveAnswerTest, ALetterAloneIsItsDriveAndAnythingElseIsNoDrive) {
  struct Case {
    const char* field;
    DriveAnswer::Kind kind;
    const char* target;
  };
  // "D:" parses as a drive here; refusing a fixed disk is left to the dialogue, as the later test
  // shows.
  const Case cases[] = {
      {"  ", DriveAnswer::Kind::kBlank, ""},   {"A ", DriveAnswer::Kind::kDrive, "A:"},
      {"a ", DriveAnswer::Kind::kDrive, "A:"}, {"b:", DriveAnswer::Kind::kDrive, "B:"},
      {" A", DriveAnswer::Kind::kDrive, "A:"}, {"D:", DriveAnswer::Kind::kDrive, "D:"},
      {"AB", DriveAnswer::Kind::kMalformed, ""}, {"1:", DriveAnswer::Kind::kMalformed, ""},
      {"A\\", DriveAnswer::Kind::kMalformed, ""}, {": ", DriveAnswer::Kind::kMalformed, ""},
  };
  for (const Case& c : cases) {
    DriveAnswer a = readDriveAnswer(c.field);
    EXPECT_EQ(a.kind, c.kind) << '"' << c.field << '"';
    EXPECT_EQ(a.target, c.target) << '"' << c.field << '"';
  }
}

// ------------------------------------------------------------ the dialogue

using BackupTest = BackupFixture;

// Copies are compared byte for byte, and their modification times must match to the nanosecond.
TEST_F(BackupTest, CopiesTheFiveFilesByteForByteKeepingTheirDates) {
  Session& p = ready("A{Enter}");
  backupDataFiles(p);
  for (size_t i = 0; i < kBackupFiles.size(); ++i) {
    const fs::path copy = diskA / kBackupFiles[i];
    ASSERT_TRUE(fs::exists(copy)) << kBackupFiles[i];
    EXPECT_EQ(readBytes(copy), contentOf(i, kSizes[i])) << kBackupFiles[i];
    struct timespec source = mtimeOf(data / kBackupFiles[i]), target = mtimeOf(copy);
    EXPECT_EQ(target.tv_sec, source.tv_sec) << kBackupFiles[i];
    EXPECT_EQ(target.tv_nsec, source.tv_nsec) << kBackupFiles[i];
  }
  EXPECT_EQ(backend->beeps(), 0);
  // The dialogue's lines, and the report under it.
  EXPECT_EQ(row(2).substr(0, 24), "BACKUP OF THE DATA FILES");
  EXPECT_EQ(row(5).substr(0, 14), "The five data ");
  EXPECT_EQ(row(8).substr(0, 35), "Copy the data files to which drive?");
  // Columns 69 and 70 of row 8 hold the two-character answer field.
  EXPECT_EQ(row(8).substr(69, 2), "A ");
  EXPECT_EQ(row(10).substr(18, 9), "Keep more");
  EXPECT_EQ(row(18).substr(0, 23), "Copying the data files:");
  // The report lists one file per row from row 19 to row 23, and DONE follows on row 24.
  EXPECT_EQ(row(19).substr(0, 14), "A:RWPERSON.DT5");
  EXPECT_EQ(row(23).substr(0, 12), "A:RWMAIL.DT5");
  EXPECT_EQ(row(24).substr(0, 4), "DONE");
}

TEST_F(BackupTest, ACopyReplacesAnOlderSmallerOne) {
  // The 3-byte old copy is smaller than the 5000-byte source, so the space rule allows replacing
  // it.
  writeFile(diskA / "RWMARR.DT5", "old");
  Session& p = ready("A{Enter}");
  backupDataFiles(p);
  EXPECT_EQ(readBytes(diskA / "RWMARR.DT5"), contentOf(1, kSizes[1]));
  EXPECT_EQ(row(24).substr(0, 4), "DONE");
}

TEST_F(BackupTest, ABlankAnswerOrEscMakesNoBackup) {
  // Each keystroke script is a separate run of the dialogue on a new start; scriptDone shows no
  // key was left unread.
  for (const char* keys : {"{Enter}", "  {Enter}", "{Esc}"}) {
    Session& p = ready(keys);
    backupDataFiles(p);
    EXPECT_EQ(row(19).substr(32, 15), "No backup made.") << keys;
    EXPECT_TRUE(fs::is_empty(diskA)) << keys;
    EXPECT_TRUE(backend->scriptDone()) << keys;
  }
}

TEST_F(BackupTest, AFixedDiskNeedsTheConfirmingLetter) {
  struct Case {
    const char* confirm;
    bool copied;
  };
  // Only the single letter Y, in either case, confirms; "YES" and an empty answer are refused.
  const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"", false}, {"YES", false}};
  for (const Case& c : cases) {
    // A fresh diskD folder for each case keeps a copy made by a Y case from showing up in an N
    // case.
    fs::path diskD = folder / "diskD";
    fs::remove_all(diskD);
    fs::create_directories(diskD);
    // A refused confirmation asks for the drive again; a blank answer ends.
    Session& p = ready(std::string("D{Enter}{Snap}") + c.confirm + "{Enter}" + (c.copied ? "" : "{Enter}"));
    machine->dos().mapDrive('D', diskD.string());
    // Removing the snaps file means snaps() holds only this case's screens.
    fs::remove(folder / "screens.txt");
    backupDataFiles(p);
    std::string warning = snaps();
    EXPECT_NE(warning.find("    That is not a diskette drive (A: or B:)."), std::string::npos) << c.confirm;
    EXPECT_NE(warning.find("\nCopy there anyway? Y = yes:"), std::string::npos) << c.confirm;
    EXPECT_EQ(backend->beeps(), 1) << c.confirm;
    EXPECT_EQ(fs::exists(diskD / "RWPERSON.DT5"), c.copied) << c.confirm;
    EXPECT_EQ(fs::exists(diskD / "RWMAIL.DT5"), c.copied) << c.confirm;
    if (c.copied) {
      EXPECT_NE(screenNow().find("DONE"), std::string::npos) << c.confirm;
    } else {
      EXPECT_EQ(row(19).substr(32, 15), "No backup made.") << c.confirm;
      // Row 17 held the warning; after a refusal it must be blank again.
      EXPECT_EQ(row(17).find_first_not_of(' '), std::string::npos) << "warning rows blanked";
    }
  }
}

TEST_F(BackupTest, TheDataFilesOwnDriveIsRefusedAndAskedAgain) {
  Session& p = ready("B{Enter}{Snap}A{Enter}");
  machine->dos().mapDrive('B', data.string());
  p.dataDirectory = common::DataDirectory("B:\\");
  backupDataFiles(p);
  std::string first = snaps();
  EXPECT_NE(first.find("That is the drive of your data files"), std::string::npos);
  EXPECT_EQ(backend->beeps(), 1);
  // The second answer went ahead from the same data.
  EXPECT_EQ(readBytes(diskA / "RWSOURCE.DT5"), contentOf(3, kSizes[3]));
  EXPECT_EQ(screenNow().find("That is the drive"), std::string::npos) << "the warning went before copying";
  EXPECT_EQ(row(24).substr(0, 4), "DONE");
}

TEST_F(BackupTest, AnEmptyDataPathIsNeverRefusedAndAFileIsNeverCopiedOntoItself) {
  // Data in the current folder of C:; the copy to C: would be each file
  // onto itself.
  for (size_t i = 0; i < kBackupFiles.size(); ++i) fs::copy_file(data / kBackupFiles[i], folder / kBackupFiles[i]);
  Session& p = ready("C{Enter}Y{Enter}{Enter}");
  // With an empty data path there is no drive to compare, so C is not refused as the data drive,
  // and the Y answers the fixed-disk question.
  p.dataDirectory = common::DataDirectory("");
  backupDataFiles(p);
  for (size_t i = 0; i < kBackupFiles.size(); ++i)
    EXPECT_EQ(readBytes(folder / kBackupFiles[i]), contentOf(i, kSizes[i])) << kBackupFiles[i];
  // Each of the five files fails with code 2 rather than being copied onto itself, and the
  // originals stay intact.
  EXPECT_EQ(count(screenNow(), "Error code 2\n"), 5u);
  EXPECT_EQ(screenNow().find("DONE"), std::string::npos);
  EXPECT_TRUE(backend->scriptDone()) << "the failures were held until Enter";
}

TEST_F(BackupTest, ADriveWithNoFolderIsRefusedWithItsName) {
  Session& p = ready("B{Enter}{Snap}{Enter}");
  // Unmapping B leaves the drive letter with no folder; the final Enter answers the next drive
  // prompt with a blank.
  machine->dos().unmapDrive('B');
  backupDataFiles(p);
  EXPECT_NE(snaps().find("    Invalid drive: B: (set ROOTWISE_DRIVE_B to a folder)"), std::string::npos);
  EXPECT_EQ(row(19).substr(32, 15), "No backup made.");
  EXPECT_EQ(backend->beeps(), 1);
}

TEST_F(BackupTest, AnAnswerThatIsNoDriveIsRefused) {
  // "1:" is malformed and gets the same not-a-diskette message as a fixed disk.
  Session& p = ready("1:{Enter}{Snap}{Enter}");
  backupDataFiles(p);
  EXPECT_NE(snaps().find("    That is not a diskette drive (A: or B:)."), std::string::npos);
  EXPECT_EQ(row(19).substr(32, 15), "No backup made.");
  EXPECT_TRUE(fs::is_empty(diskA));
}

// ------------------------------------------------------------ space and stops

TEST_F(BackupTest, NotEnoughSpaceShowsTheCountsAndEachStopKeyEndsTheBackup) {
  // The stop key is tried as Esc, S and s; the trailing Enter answers "Press Enter to continue."
  for (const char* stop : {"{Esc}", "S", "s"}) {
    fs::remove_all(diskA);
    fs::create_directories(diskA);
    Session& p = ready(std::string("A{Enter}") + stop + "{Enter}");
    // Room for the first two files, then the diskette is full.
    faults().freeBytes = {1000000, 1000000, 300};
    backupDataFiles(p);
    std::string screen = screenNow();
    EXPECT_NE(screen.find("Not enough free space on the diskette for RWLOCATE.DT5"), std::string::npos) << stop;
    EXPECT_NE(screen.find("Free space: 300 bytes, needed: 700\n"), std::string::npos) << stop;
    EXPECT_NE(screen.find("Put in another diskette and press a key, or press Esc or S to stop."),
              std::string::npos)
        << stop;
    EXPECT_NE(screen.find("Backup stopped. Files copied so far stay on the diskette."), std::string::npos) << stop;
    EXPECT_NE(screen.find("Press Enter to continue."), std::string::npos) << stop;
    EXPECT_EQ(screen.find("DONE"), std::string::npos) << stop;
    // What was copied stays; nothing after the stop was touched.
    EXPECT_EQ(readBytes(diskA / "RWPERSON.DT5"), contentOf(0, kSizes[0])) << stop;
    EXPECT_EQ(readBytes(diskA / "RWMARR.DT5"), contentOf(1, kSizes[1])) << stop;
    EXPECT_FALSE(fs::exists(diskA / "RWLOCATE.DT5")) << stop;
    EXPECT_FALSE(fs::exists(diskA / "RWMAIL.DT5")) << stop;
    EXPECT_TRUE(backend->scriptDone()) << stop;
  }
}

TEST_F(BackupTest, AnyOtherKeyMeasuresAgainAfterTheDisketteChanged) {
  // The x key is neither Esc nor S, so it asks for a new measurement.
  Session& p = ready("A{Enter}x");
  // Too little room for the first file; after the key, plenty.
  faults().freeBytes = {10, 1000000};
  backupDataFiles(p);
  for (size_t i = 0; i < kBackupFiles.size(); ++i)
    EXPECT_EQ(readBytes(diskA / kBackupFiles[i]), contentOf(i, kSizes[i])) << kBackupFiles[i];
  std::string screen = screenNow();
  EXPECT_EQ(count(screen, "Not enough free space"), 1u);
  EXPECT_NE(screen.find("DONE"), std::string::npos);
}

TEST_F(BackupTest, ABiggerCopyOnTheDisketteIsKeptUntilTheUserActs) {
  const std::string bigger(9000, 'Z');
  // A 9000-byte old copy is bigger than the 5000-byte source, so it is kept even though the disk
  // has room.
  writeFile(diskA / "RWMARR.DT5", bigger);
  // After the drive answer, Enter retries and gets the same notice again, Esc stops, and the last
  // Enter continues.
  Session& p = ready("A{Enter}{Enter}{Esc}{Enter}");
  backupDataFiles(p);
  std::string screen = screenNow();
  // Shown once, again after the retry key, then the stop.
  EXPECT_EQ(count(screen, "The diskette already holds a bigger copy of this file,"), 2u);
  EXPECT_NE(screen.find("perhaps from another database."), std::string::npos);
  EXPECT_NE(screen.find("Use another diskette, or delete that file from it first."), std::string::npos);
  EXPECT_NE(screen.find("Backup stopped."), std::string::npos);
  EXPECT_EQ(readBytes(diskA / "RWMARR.DT5"), bigger);
  EXPECT_EQ(readBytes(diskA / "RWPERSON.DT5"), contentOf(0, kSizes[0]));
}

TEST_F(BackupTest, ADriveWhoseFolderIsMissingIsNotReadyAndCanBeStopped) {
  Session& p = ready("A{Enter}{Esc}{Enter}");
  // Mapping A to a folder that does not exist makes the drive not ready.
  machine->dos().mapDrive('A', (folder / "no-stick-here").string());
  backupDataFiles(p);
  std::string screen = screenNow();
  EXPECT_NE(screen.find("Drive not ready: A:"), std::string::npos);
  EXPECT_NE(screen.find("Put in another diskette"), std::string::npos);
  EXPECT_NE(screen.find("Backup stopped."), std::string::npos);
  // Stopping must not create the missing folder.
  EXPECT_FALSE(fs::exists(folder / "no-stick-here"));
  EXPECT_EQ(backend->beeps(), 1);
}

// ------------------------------------------------------------ failed copies

TEST_F(BackupTest, AShortWriteIsStageThreeAndLeavesNoTruncatedCopy) {
  // Only the writes of RWMARR's copy are cut short; the other four files copy normally.
  Session& p = ready("A{Enter}{Enter}");
  faults().shortWrite = "/diskA/RWMARR.DT5";
  faults().shortBudget = 2100;  // the first buffer and a little of the second
  backupDataFiles(p);
  std::string screen = screenNow();
  EXPECT_NE(screen.find("A:RWMARR.DT5\nError code 3\n"), std::string::npos) << screen;
  EXPECT_EQ(backend->beeps(), 1);
  // The partly written copy is removed rather than left truncated.
  EXPECT_FALSE(fs::exists(diskA / "RWMARR.DT5"));
  // The backup went on with the other files, and did not call itself done.
  for (size_t i : {0u, 2u, 3u, 4u}) {
    EXPECT_EQ(readBytes(diskA / kBackupFiles[i]), contentOf(i, kSizes[i])) << kBackupFiles[i];
    // The copies made after the failure still get their source times.
    EXPECT_EQ(mtimeOf(diskA / kBackupFiles[i]).tv_sec, mtimeOf(data / kBackupFiles[i]).tv_sec);
  }
  EXPECT_EQ(screen.find("DONE"), std::string::npos);
  EXPECT_NE(screen.find("Press Enter to continue."), std::string::npos);
  EXPECT_TRUE(backend->scriptDone());
}

TEST_F(BackupTest, ACopyThatCannotBeCreatedIsStageTwoAndTheOldCopyStays) {
  writeFile(diskA / "RWSOURCE.DT5", "an older backup");
  Session& p = ready("A{Enter}{Enter}");
  // Opening this copy for creation fails with EACCES. The old copy keeps its contents, so it was
  // not removed before the new one was opened.
  faults().refuseCreate = "/diskA/RWSOURCE.DT5";
  backupDataFiles(p);
  EXPECT_NE(screenNow().find("A:RWSOURCE.DT5\nError code 2\n"), std::string::npos);
  EXPECT_EQ(readBytes(diskA / "RWSOURCE.DT5"), "an older backup");
  // RWMAIL, the file after the failure, is still copied.
  EXPECT_EQ(readBytes(diskA / "RWMAIL.DT5"), contentOf(4, kSizes[4]));
  EXPECT_EQ(screenNow().find("DONE"), std::string::npos);
}

TEST_F(BackupTest, AMissingDataFileIsStageOneAndItsOldCopyIsLeftAlone) {
  // The old copy is bigger than nothing: it must not be taken for a bigger
  // copy the user is told to delete.
  fs::remove(data / "RWLOCATE.DT5");
  // The 10000-byte old copy sits opposite a missing source (-1), which the space rule passes as
  // kCopy, so the copy step reports code 1.
  writeFile(diskA / "RWLOCATE.DT5", std::string(10000, 'L'));
  Session& p = ready("A{Enter}{Enter}");
  backupDataFiles(p);
  std::string screen = screenNow();
  EXPECT_NE(screen.find("A:RWLOCATE.DT5\nError code 1\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("bigger copy"), std::string::npos);
  EXPECT_EQ(readBytes(diskA / "RWLOCATE.DT5"), std::string(10000, 'L'));
  EXPECT_EQ(readBytes(diskA / "RWSOURCE.DT5"), contentOf(3, kSizes[3]));
  EXPECT_EQ(backend->beeps(), 1);
}

}  // namespace
}  // namespace rw::shell::testing
