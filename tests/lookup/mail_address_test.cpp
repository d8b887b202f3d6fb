// Mailing addresses: what the window stores for the keys typed (which mail
// record, which reference the person gets), what it shows and gives back,
// the label printed from it, and the store step's refusals.
#include "lookup/mail_address.h"

#include <optional>
#include <vector>

#include "common/text.h"
#include "data_rig.h"
#include "machine/cp437.h"

namespace rw::lookup::testing {
namespace {

using common::fitText;
using store::DataFile;
using store::MailRecord;

using Lines = std::vector<std::string>;

// Starts from blankAddress and fits each given line to kAddressWidth; given lines beyond the
// address's size are ignored.
AddressLines address(const Lines& lines) {
  AddressLines a = blankAddress();
  for (size_t i = 0; i < lines.size() && i < a.size(); ++i) a[i] = fitText(lines[i], kAddressWidth);
  return a;
}

// Writes a mail record as an earlier session would have.
uint32_t addMail(store::RecordStore& s, const Lines& lines) {
  // The buffer is reset first so no field of an earlier record is written with this one.
  s.mail = MailRecord{};
  const AddressLines a = address(lines);
  for (size_t i = 0; i < a.size(); ++i) s.mail.set(MailRecord::addressLine(i + 1), a[i]);
  // On empty files the first record gets number 1, which the tests below assert.
  const uint32_t n = store::takeNextNumber(s, DataFile::Mail);
  EXPECT_EQ(store::insertMail(s, n), 0);
  return n;
}

// The record's lines as the file holds them; nothing when there is none.
std::optional<AddressLines> stored(store::RecordStore& s, uint32_t number) {
  // The number goes into the key before the GetEqual read; any nonzero status counts as no record.
  s.setNumberKey(DataFile::Mail, number);
  if (store::callManager(s, DataFile::Mail, recman::Op::GetEqual, 0) != 0) return std::nullopt;
  AddressLines a;
  for (size_t i = 0; i < a.size(); ++i) a[i] = s.mail.get(MailRecord::addressLine(i + 1));
  return a;
}

// The number of the last mail record; numbers are taken in order, so it also counts the records
// written.
uint32_t mailRecords(store::RecordStore& s) {
  store::getLast(s, DataFile::Mail);
  return s.xcode;
}

// Exactly kAddressWidth-wide, so the whole line fits with no column to spare.
const std::string kFull = "Chez \x82mile, 4 all\x82" "e des \x84pfel, Z\x81rich CH";  // 40 bytes

TEST(AddressWindow, KeysGiveThisReferenceAndRecord) {
  ASSERT_EQ(kFull.size(), 40u);
  // The file holds record 1 (two lines) before every case; case references
  // 0 (none), 1, or 7 (a record that is not in the file).
  const Lines kOld = {"Anna Ortega", "12 Mill Lane"};
  struct Case {
    const char* what;
    uint32_t reference;
    std::string keys;
    uint32_t expect;            // the reference afterwards
    Lines record;               // what record `expect` holds ({} when expect is 0)
    Lines record1 = {"Anna Ortega", "12 Mill Lane"};  // record 1 afterwards
    int beeps = 0;
  } cases[] = {
      {"no address, six blank lines: nothing written, no reference", 0, "{F10}", 0, {}},
      {"no address, Enter through all six lines", 0, "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", 0, {}},
      {"a new address takes the next mail number", 0, "Bob Lee{Enter}1 High St{F10}", 2, {"Bob Lee", "1 High St"}},
      {"an address changed in place", 1, "{Down}{End} West{F10}", 1, {"Anna Ortega", "12 Mill Lane West"},
       {"Anna Ortega", "12 Mill Lane West"}},
      {"all six lines blanked: no reference, the record stays", 1, "{Ctrl-F3}{Enter}{Ctrl-F3}{F10}", 0, {}},
      {"Up goes back a line, and not above line 1", 0, "a{Enter}b{Up}{Up}c{F10}", 2, {"c", "b"}},
      {"the sixth line ends the window", 0, "{Down}{Down}{Down}{Down}{Down}Leeds{Enter}", 2,
       {"", "", "", "", "", "Leeds"}},
      {"a full line of code page 437 letters is kept byte for byte", 0,
       machine::cp437ToUtf8(kFull) + "{F10}", 2, {kFull}},
      {"typing past the 40th column beeps and keeps the line", 0, machine::cp437ToUtf8(kFull) + "x{F10}", 2, {kFull},
       {"Anna Ortega", "12 Mill Lane"}, 1},
      {"a reference to a missing record: blank window, the address becomes a new record", 7,
       "New Street{F10}", 2, {"New Street"}, {"Anna Ortega", "12 Mill Lane"}, 1},
      {"a missing record left blank: the reference is dropped", 7, "{F10}", 0, {}, {"Anna Ortega", "12 Mill Lane"}, 1},
  };
  // Each case gets a fresh rig with record 1 written first, so the expected numbers start from 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataRig rig(c.keys);
    store::RecordStore& st = rig.store();
    ASSERT_EQ(addMail(st, kOld), 1u);
    // Beeps are counted from here, after the rig's own setup.
    const int beepsBefore = rig.backend->beeps();
    uint32_t reference = c.reference;
    addressWindow(*rig.s, reference, kFamilyGroupMode);
    // Every key of the script must have been read, so a window that ends early or waits for more
    // keys fails here.
    EXPECT_TRUE(rig.backend->scriptDone());
    EXPECT_EQ(reference, c.expect);
    if (c.expect != 0) {
      EXPECT_EQ(stored(st, c.expect), address(c.record));
      // A record written by the window carries "*" in its changed marker.
      EXPECT_EQ(stored(st, c.expect).has_value() ? st.mail.get(MailRecord::changedMarker) : "", "*");
    }
    EXPECT_EQ(stored(st, 1), address(c.record1)) << "the record the person had";
    // Record 1 always exists, so the last number is 2 when a new record was made and 1 otherwise.
    EXPECT_EQ(mailRecords(st), std::max<uint32_t>(c.expect, 1)) << "no record beyond the one written";
    EXPECT_EQ(rig.backend->beeps() - beepsBefore, c.beeps);
  }
}

// The second window, with reference 0, takes a new number instead of reusing the first person's
// record.
TEST(AddressWindow, TwoPersonsNeverShareARecord) {
  DataRig rig("Ann{F10}Bob{F10}");
  uint32_t ann = 0, bob = 0;
  addressWindow(*rig.s, ann, kFamilyGroupMode);
  addressWindow(*rig.s, bob, kFamilyEntryMode);
  EXPECT_EQ(ann, 1u);
  EXPECT_EQ(bob, 2u);
  EXPECT_EQ(stored(rig.store(), 1), address({"Ann"}));
  EXPECT_EQ(stored(rig.store(), 2), address({"Bob"}));
}

// The window as a row of code page 437 bytes shows it, in UTF-8.
std::string row(const std::string& cp437) { return machine::cp437ToUtf8(fitText(cp437, 80)); }

TEST(AddressWindow, ShowsTheBoxBelowTheRuleOfItsScreenModeAndGivesTheScreenBack) {
  // A 78-byte rule for a full-width line and a 40-byte rule for the inside of the box.
  const std::string h(78, '\xc4'), inner(40, '\xc4');
  for (int mode : {kFamilyGroupMode, kFamilyEntryMode}) {
    SCOPED_TRACE(mode);
    DataRig rig("{Snap}{F10}");
    uint32_t reference = addMail(rig.store(), {"Anna Ortega", "12 Mill Lane"});
    // Every row is painted with its own letter ('A' + row), so the snap shows which columns the
    // window covered and the comparison afterwards shows that everything was put back.
    for (int r = 1; r <= 25; ++r) {
      rig.con->locate(r, 1);
      rig.con->print(std::string(r == 25 ? 79 : 80, static_cast<char>('A' + r)));
    }
    const machine::ScreenImage before = rig.machine->screen().save();
    addressWindow(*rig.s, reference, mode);
    EXPECT_EQ(rig.machine->screen().save(), before);
    EXPECT_EQ(reference, 1u);

    const auto snaps = rig.snaps();
    ASSERT_EQ(snaps.size(), 1u);
    const auto& at = snaps[0];
    auto edge = [](int r) { return std::string(1, static_cast<char>('A' + r)); };
    // Beside the box, row 17 is filled with the rule byte in entry mode and with blanks in group
    // mode.
    const std::string fill17(17, mode == kFamilyEntryMode ? '\xc4' : ' ');
    const std::string fill19(19, mode == kFamilyEntryMode ? '\xc4' : ' ');
    // Row 16 ('A' + 16 = 'Q') is redrawn as a rule between its edge letters only in group mode; in
    // entry mode it keeps the painted letters.
    EXPECT_EQ(at[15], row(mode == kFamilyGroupMode ? edge(16) + h + edge(16) : std::string(80, 'Q'))) << "row 16";
    // The columns add up to 80: edge 1, fill 2 to 18, corner 19, inside 20 to 59, corner 60, fill
    // 61 to 79, edge 80.
    EXPECT_EQ(at[16], row(edge(17) + fill17 + "\xda" + inner + "\xbf" + fill19 + edge(17))) << "row 17";
    EXPECT_EQ(at[17], row(edge(18) + "  Mailing" + std::string(8, ' ') + "\xb3" + fitText("Anna Ortega", 40) +
                          "\xb3" + std::string(19, ' ') + edge(18)));
    // Row 19 starts with its painted edge 'T' ('A' + 19) before the caption.
    EXPECT_EQ(at[18].substr(0, 12), "T  address: ");
    EXPECT_EQ(at[22].substr(0, 18), "X  Ctrl-L = label ");
    EXPECT_EQ(at[23], row(edge(24) + std::string(17, ' ') + "\xc0" + inner + "\xd9" + std::string(19, ' ') + edge(24)));
    EXPECT_EQ(at[24].substr(0, 17), "ZUp to six lines;");
  }
}

TEST(AddressWindow, CtrlLPrintsTheBoxAsShownWithTheLineBeingTyped) {
  DataRig rig("{Down}{End} West{Ctrl-L}{F10}");
  const auto printed = rig.folder / "lpt1.prn";
  // Printer 1 writes to a host file, so the printed bytes can be read back.
  rig.machine->dos().printers().mapFile(1, printed.string());
  uint32_t reference = addMail(rig.store(), {"Anna Ortega", "12 Mill Lane", "Leeds"});
  addressWindow(*rig.s, reference, kFamilyGroupMode);
  // Each printed line is a blank and the 40 columns ended by CR LF; the expected print is five
  // such lines and an empty line.
  auto line = [](const std::string& t) { return " " + fitText(t, 40) + "\r\n"; };
  EXPECT_EQ(rig.read("lpt1.prn"),
            line("Anna Ortega") + line("12 Mill Lane West") + line("Leeds") + line("") + line("") + "\r\n");
}

TEST(DrawBox, CornersSidesAndATitleCentredHalfToEven) {
  struct Case {
    int left, right;
    std::string title;
    int titleCol;
  } cases[] = {
      {1, 10, "ab", 5},    // 8 / 2 = 4
      {1, 10, "abc", 5},   // 7 / 2 = 3.5 -> 4
      {1, 13, "ab", 7},    // 11 / 2 = 5.5 -> 6
      {1, 6, "much too long", 2},  // cut to the inside
  };
  // The expected top row is the corners around a rule, with the title cut to the inside width and
  // written from titleCol; "much too long" inside 4 columns becomes "much" at column 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LookupRig rig("");
    drawBox(*rig.con, 2, c.left, 4, c.right, c.title);
    const std::string top = rig.row(2);
    const std::string inside(static_cast<size_t>(c.right - c.left - 1), '\xc4');
    std::string expectTop = std::string(static_cast<size_t>(c.left - 1), ' ') + "\xda" + inside + "\xbf";
    const std::string shown = c.title.substr(0, inside.size());
    expectTop.replace(static_cast<size_t>(c.titleCol - 1), shown.size(), shown);
    EXPECT_EQ(top, row(expectTop));
    EXPECT_EQ(rig.row(3), row(std::string(static_cast<size_t>(c.left - 1), ' ') + "\xb3" +
                              std::string(inside.size(), ' ') + "\xb3"));
    EXPECT_EQ(rig.row(4), row(std::string(static_cast<size_t>(c.left - 1), ' ') + "\xc0" + inside + "\xd9"));
  }
}

TEST(StoreAddress, AWriteTheManagerRefusesLeavesTheReferenceAsItWas) {
  DataRig rig("");
  store::RecordStore& st = rig.store();
  ASSERT_EQ(addMail(st, {"Anna Ortega"}), 1u);
  // With the data files closed, every write the manager is asked for fails.
  rig.s->data.close();
  // A refused insert gives reference 0, a refused update keeps reference 1, and blank lines with
  // reference 1 give 0 without any write.
  EXPECT_EQ(storeAddress(st, 0, address({"Bob Lee"})), 0u) << "insert refused";
  EXPECT_EQ(storeAddress(st, 1, address({"Bob Lee"})), 1u) << "update refused";
  EXPECT_EQ(storeAddress(st, 1, blankAddress()), 0u) << "blank lines need no write";
  EXPECT_TRUE(rig.machine->screen().text().find("mail INSERT STAT=") != std::string::npos);
}

TEST(StoreAddress, TheUpdateRewritesTheReferencedRecordWhateverTheBufferHoldsNow) {
  DataRig rig("");
  store::RecordStore& st = rig.store();
  addMail(st, {"Anna Ortega"});
  addMail(st, {"Bob Lee"});
  AddressLines read;
  ASSERT_TRUE(readAddress(st, 1, read));
  // After this read the buffer holds record 2, yet the store below still has to rewrite record 1
  // and leave record 2 as it was.
  ASSERT_TRUE(readAddress(st, 2, read));  // another reader of the file came in between
  EXPECT_EQ(storeAddress(st, 1, address({"Anna Ortega", "Leeds"})), 1u);
  EXPECT_EQ(stored(st, 1), address({"Anna Ortega", "Leeds"}));
  EXPECT_EQ(stored(st, 2), address({"Bob Lee"}));
}

}  // namespace
}  // namespace rw::lookup::testing
