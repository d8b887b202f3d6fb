// Pictures named in notes: shown whole until a key, the text screen given
// back as it was; a file that is no picture beeps and shows nothing.
#include "lookup/picture_display.h"

#include "viewer_rig.h"

namespace rw::lookup::testing {
namespace {

// Reads a PCX test picture from the fixtures' pcx folder; readBytes gives an empty string if the
// file cannot be opened.
std::string fixture(const std::string& name) { return readBytes(fs::path(RW_FIXTURES) / "pcx" / name); }

TEST(PictureDisplay, ShowsTheWholePictureUntilAKeyAndGivesTheScreenBack) {
  // The script holds a single key, the one that should end the picture.
  LookupRig rig("x");
  rig.write("FAMILY.PCX", fixture("palette_8bit_1plane.pcx"));
  // Text is put on screen first, so the saved image has content that must come back unchanged.
  rig.con->locate(5, 5);
  rig.con->print("the note lines");
  const machine::ScreenImage before = rig.machine->screen().save();
  // The name is asked for in lowercase while the host file is FAMILY.PCX, so the picture is found
  // whatever the case of the name.
  EXPECT_TRUE(showPicture(*rig.s, "family.pcx"));
  EXPECT_EQ(rig.backend->picturesShown(), 1);
  EXPECT_EQ(rig.backend->lastPicture().width, 8);
  EXPECT_EQ(rig.backend->lastPicture().height, 4);
  // 8 × 4 pixels at 3 bytes each gives 96 bytes of RGB.
  EXPECT_EQ(rig.backend->lastPicture().rgb.size(), 8u * 4u * 3u);
  EXPECT_FALSE(rig.backend->pictureShowing());
  EXPECT_TRUE(rig.backend->scriptDone()) << "the key was taken";
  EXPECT_EQ(rig.machine->screen().save(), before);
}

TEST(PictureDisplay, WithAudit4ItWaitsAtMostFourSeconds) {
  struct Case {
    const char* keys;
    bool keyLeft;  // the key came too late and is still to be read
  } cases[] = {{"", false}, {"{Wait 2}q", false}, {"{Wait 5}q", true}};
  // With no key, the wait has to end on its own. A key after 2 seconds is taken. A key after 5
  // seconds comes after the limit and is still waiting when showPicture returns.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LookupRig rig(c.keys);
    rig.write("FAMILY.PCX", fixture("sixteen_1bit_4planes.pcx"));
    // Setting audit to 4 is what limits the wait to four seconds.
    rig.s->options.audit = 4;
    const uint32_t start = rig.machine->ticks();
    EXPECT_TRUE(showPicture(*rig.s, "FAMILY.PCX"));
    // 4 × 19 = 76 ticks is the bound taken for four seconds.
    EXPECT_LE(rig.machine->ticks() - start, 4u * 19u);
    EXPECT_EQ(rig.backend->scriptDone(), !c.keyLeft);
  }
}

TEST(PictureDisplay, AFileThatIsNoPictureBeepsAndShowsNothing) {
  struct Case {
    const char* what;
    std::string bytes;  // "" = no file
  } cases[] = {
      {"missing", ""},
      {"a text file", "Not a picture at all\r\n"},
      {"a header of 60000 x 60000", [] {
         std::string g = fixture("sixteen_1bit_4planes.pcx");
         // Bytes 8 to 11 of a PCX header hold the right and bottom coordinates, little-endian;
         // both become 0xEA5F, which is 59999, the last coordinate of 60000 counted from 0.
         g[8] = g[10] = '\x5F';
         g[9] = g[11] = '\xEA';
         return g;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookupRig rig("x");
    // An empty string means no file is written, which gives the missing-file case.
    if (!c.bytes.empty()) rig.write("BAD.PCX", c.bytes);
    const machine::ScreenImage before = rig.machine->screen().save();
    EXPECT_FALSE(showPicture(*rig.s, "BAD.PCX"));
    // Each kind of bad file gives exactly one beep.
    EXPECT_EQ(rig.backend->beeps(), 1);
    EXPECT_EQ(rig.backend->picturesShown(), 0);
    EXPECT_FALSE(rig.backend->scriptDone()) << "no key was waited for";
    EXPECT_EQ(rig.machine->screen().save(), before);
  }
}

}  // namespace
}  // namespace rw::lookup::testing
