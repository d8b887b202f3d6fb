// ALTKEYS.DT5: the slots of the Alt keys, preparing and loading the file,
// storing one text.
#include "fieldedit/alt_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/text.h"
#include "editor_rig.h"
#include "machine/keys.h"

namespace rw::fieldedit {
namespace {

namespace fs = std::filesystem;
using testing::readHostFile;
using testing::TempFolder;

// A record is 81 bytes: a 78-character text field, here the marker followed by 77 blanks, then *
// and CR LF.
std::string emptyRecord() { return "<" + std::string(77, ' ') + "*\r\n"; }

// 38 empty records, 3078 bytes, as a first start writes them.
std::string emptyFile() {
  std::string file;
  for (int n = 0; n < kAltKeySlots; ++n) file += emptyRecord();
  return file;
}

void writeHost(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

TEST(AltKeySlots, EveryAltLetterDigitMinusAndEqualsOwnsItsSlot) {
  // The slots in record order, as the keyboard rows and the digit row fill them.
  const std::string order = "QWERTYUIOP1234ASDFGHJKL56789ZXCVBNM0-=";
  ASSERT_EQ(order.size(), static_cast<size_t>(kAltKeySlots));
  // Slot numbers count from 1: Alt-Q is slot 1, Alt-1 is slot 11, Alt-A is slot 15 and Alt-= is
  // slot 38.
  for (size_t i = 0; i < order.size(); ++i) {
    auto scanCode = machine::altScanFor(order[i]);
    ASSERT_TRUE(scanCode.has_value()) << order[i];
    EXPECT_EQ(altKeySlot(*scanCode), static_cast<int>(i) + 1) << "Alt-" << order[i];
  }
}

TEST(AltKeySlots, OtherKeysOwnNoSlot) {
  // The codes between the letter rows (Alt with brackets, Enter, semicolon,
  // comma ...) and everything else.
  for (int code : {0, 1, 15, 26, 27, 28, 29, 39, 40, 41, 42, 43, 51, 52, 53, 59, 68, 105, 113, 119, 132, 255})
    EXPECT_EQ(altKeySlot(static_cast<uint8_t>(code)), 0) << code;
}

class AltKeyFileTest : public ::testing::Test {
 protected:
  // The DOS file system serves the temporary folder as its drive, so the file the macros name by
  // default lands at hostFile().
  AltKeyFileTest() : dos_(folder_.path().string()) {}
  fs::path hostFile() const { return folder_.path() / "ALTKEYS.DT5"; }

  TempFolder folder_;
  machine::DosFileSystem dos_;
  AltKeyMacros macros_;
};

TEST_F(AltKeyFileTest, FirstStartCreatesThirtyEightEmptySlots) {
  ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
  EXPECT_EQ(readHostFile(hostFile()), emptyFile());
  for (const auto& slot : macros_.slots) EXPECT_EQ(slot, emptyAltKeySlot());
}

TEST_F(AltKeyFileTest, ShortFileIsStartedAgain) {
  // Every size below the full 3078 bytes, even 3077, counts as damaged, and the file is written
  // again empty.
  for (size_t size : {size_t{1}, size_t{81}, size_t{3077}}) {
    SCOPED_TRACE(size);
    writeHost(hostFile(), std::string(size, 'x'));
    ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
    EXPECT_EQ(readHostFile(hostFile()), emptyFile());
    EXPECT_EQ(macros_.slots[0], emptyAltKeySlot());
  }
}

TEST_F(AltKeyFileTest, FullOrLongerFileIsLeftAloneAndItsFirst38RecordsRead) {
  std::string file = emptyFile();
  // Slot 15 begins at byte 14 * 81 = 1134. Slot 38 gets 78 letters and no marker, so its whole
  // field is the text.
  file.replace(14 * 81, 6, "Smith<");                    // slot 15
  file.replace(37 * 81, 78, std::string(78, 'z'));       // slot 38, no end marker
  // Bytes past the 38th record are neither read nor removed.
  std::string longer = file + "trailing bytes of some other record";
  for (const std::string& content : {file, longer}) {
    SCOPED_TRACE(content.size());
    writeHost(hostFile(), content);
    ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
    EXPECT_EQ(readHostFile(hostFile()), content);
    EXPECT_EQ(macros_.slots[14], common::fitText("Smith<", 78));
    // The text to type stops before the first marker, so slot 15's trailing blanks go with it.
    EXPECT_EQ(altKeyTextToType(macros_, 15), "Smith");
    EXPECT_EQ(altKeyTextToType(macros_, 38), std::string(78, 'z'));
    EXPECT_EQ(altKeyTextToType(macros_, 1), "");
  }
}

TEST_F(AltKeyFileTest, StoreWritesOneRecordAndTheMemorySlot) {
  ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
  struct StoreCase {
    int slot;
    std::string text;
    std::string field;  // the 78 bytes expected in the record and in memory
  } cases[] = {
      {15, "Smith<", common::fitText("Smith<", 78)},
      {11, std::string(77, 'a') + "<", std::string(77, 'a') + "<"},  // the marker is the 78th character
      {38, std::string(78, 'b') + "<", std::string(78, 'b')},        // the marker falls off
  };
  std::string expectFile = emptyFile();
  // Each store rewrites only its own 81 bytes, so the expected file is patched record by record.
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.slot);
    ASSERT_TRUE(storeAltKeyMacro(dos_, macros_, c.slot, c.text));
    EXPECT_EQ(macros_.slots[c.slot - 1], c.field);
    expectFile.replace(static_cast<size_t>(c.slot - 1) * 81, 81, c.field + "*\r\n");
    EXPECT_EQ(readHostFile(hostFile()), expectFile);
  }
  // Slot 11's marker sits in the 78th place and ends its text at 77 characters.
  EXPECT_EQ(altKeyTextToType(macros_, 11), std::string(77, 'a'));
  EXPECT_EQ(altKeyTextToType(macros_, 38), std::string(78, 'b'));

  // A fresh load reads back what was stored.
  AltKeyMacros again;
  ASSERT_TRUE(loadAltKeyMacros(dos_, again));
  EXPECT_EQ(again.slots, macros_.slots);
}

// The file holds slots 1 to 38. Numbers 0, -1 and 39 are refused, write nothing and read back as
// empty.
TEST_F(AltKeyFileTest, SlotNumbersOutsideTheFileAreRefused) {
  ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
  for (int slot : {0, -1, 39}) EXPECT_FALSE(storeAltKeyMacro(dos_, macros_, slot, "x<")) << slot;
  EXPECT_EQ(readHostFile(hostFile()), emptyFile());
  EXPECT_EQ(altKeyTextToType(macros_, 0), "");
  EXPECT_EQ(altKeyTextToType(macros_, 39), "");
}

TEST_F(AltKeyFileTest, FileThatCannotBeMadeLeavesEmptySlots) {
  macros_.slots[3] = common::fitText("stale<", 78);
  macros_.fileName = "C:\\NOSUCH\\ALTKEYS.DT5";  // its folder is missing
  // A failed load still empties every slot, which wipes the stale text set just above.
  EXPECT_FALSE(loadAltKeyMacros(dos_, macros_));
  for (const auto& slot : macros_.slots) EXPECT_EQ(slot, emptyAltKeySlot());

  // Storing still gives the text for this run.
  EXPECT_FALSE(storeAltKeyMacro(dos_, macros_, 4, "kept<"));
  // The write fails and the call returns false, yet the slot in memory takes the text.
  EXPECT_EQ(altKeyTextToType(macros_, 4), "kept");
}

TEST_F(AltKeyFileTest, DataDirectoryNamesTheFile) {
  // The data folder is made on the temporary drive, so C:\DATA resolves to it.
  fs::create_directories(folder_.path() / "data");
  macros_.fileName = "C:\\DATA\\ALTKEYS.DT5";
  ASSERT_TRUE(loadAltKeyMacros(dos_, macros_));
  ASSERT_TRUE(storeAltKeyMacro(dos_, macros_, 1, "q<"));
  std::string file = readHostFile(folder_.path() / "data" / "ALTKEYS.DT5");
  // One store into a newly created file still leaves all 38 records, 3078 bytes, with the new text
  // at the start.
  ASSERT_EQ(file.size(), 3078u);
  EXPECT_EQ(file.substr(0, 3), "q< ");
}

}  // namespace
}  // namespace rw::fieldedit
