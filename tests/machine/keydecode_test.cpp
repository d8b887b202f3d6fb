// Terminal input to PC keys: every key the programs use, in the forms that
// xterm, tmux/screen, the Linux console and rxvt send.
#include "machine/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw::machine {
namespace {

// Decodes all of `bytes` as the back end does once no further byte comes,
// and names what came out: key names, "<interrupt>", "<beep>",
// "<mouse r,c b>".
std::vector<std::string> decodeAll(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<std::string> out;
  while (!bytes.empty()) {
    Decoded d = decoder.decode(bytes, false);
    if (d.status == Decoded::Status::kNeedMore || d.consumed == 0 || d.consumed > bytes.size()) {
      out.push_back("<stuck>");
      break;
    }
    if (d.status == Decoded::Status::kEvent) {
      switch (d.event.kind) {
        case InputEvent::Kind::kKey: out.push_back(keyName(d.event.key)); break;
        case InputEvent::Kind::kInterrupt: out.push_back("<interrupt>"); break;
        case InputEvent::Kind::kHangup: out.push_back("<hangup>"); break;
        case InputEvent::Kind::kMouse:
          out.push_back("<mouse " + std::to_string(d.event.mouseRow) + "," + std::to_string(d.event.mouseCol) +
                        " " + std::to_string(d.event.buttons) + ">");
          break;
      }
    } else if (d.beep) {
      out.push_back("<beep>");
    }
    bytes.remove_prefix(d.consumed);
  }
  return out;
}

std::vector<std::string> decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  return decodeAll(decoder, bytes);
}

struct KeyRow {
  const char* terminal;
  std::string bytes;
  const char* expected;  // keyName of the one key these bytes make
};

class EveryKeyForm : public testing::TestWithParam<KeyRow> {};

TEST_P(EveryKeyForm, DecodesToOneKey) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(decodeAll(row.bytes), std::vector<std::string>{row.expected})
      << row.terminal << " bytes " << testing::PrintToString(row.bytes);
}

const std::string E = "\x1b";

// Ctrl and Alt with the editing keys have no names in key scripts; the PC's
// scan codes are 115 Ctrl-Left, 116 Ctrl-Right, 119 Ctrl-Home, 152 Alt-Up,
// 133/134 F11/F12.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, EveryKeyForm,
    testing::Values(
        // Typed characters and control keys (every terminal).
        KeyRow{"any", "a", "a"}, KeyRow{"any", "Z", "Z"}, KeyRow{"any", " ", "Space"},
        KeyRow{"any", "~", "~"}, KeyRow{"any", "\r", "Enter"}, KeyRow{"any", "\n", "Enter"},
        KeyRow{"any", "\t", "Tab"}, KeyRow{"any", "\x7f", "Backspace"}, KeyRow{"any", "\x08", "Backspace"},
        KeyRow{"any", "\x01", "Ctrl-A"}, KeyRow{"any", "\x0c", "Ctrl-L"}, KeyRow{"any", "\x05", "Chr-5"},
        KeyRow{"any", "\x1a", "Chr-26"}, KeyRow{"any", E, "Esc"}, KeyRow{"any", E + "[Z", "Shift-Tab"},
        // Alt with letters, digits, minus and equals: Esc + the byte, either case.
        KeyRow{"any", E + "a", "Alt-A"}, KeyRow{"any", E + "A", "Alt-A"}, KeyRow{"any", E + "q", "Alt-Q"},
        KeyRow{"any", E + "m", "Alt-M"}, KeyRow{"any", E + "x", "Alt-X"}, KeyRow{"any", E + "Z", "Alt-Z"},
        KeyRow{"any", E + "1", "Alt-1"}, KeyRow{"any", E + "9", "Alt-9"}, KeyRow{"any", E + "0", "Alt-0"},
        KeyRow{"any", E + "-", "Alt-Minus"}, KeyRow{"any", E + "=", "Alt-Equals"},
        KeyRow{"xterm modifyOtherKeys", E + "[27;3;97~", "Alt-A"},
        KeyRow{"CSI u", E + "[97;3u", "Alt-A"}, KeyRow{"CSI u", E + "[49;3u", "Alt-1"},
        KeyRow{"CSI u", E + "[108;5u", "Ctrl-L"},
        KeyRow{"kitty, shifted and base keys", E + "[97:65:97;3u", "Alt-A"}, KeyRow{"CSI u", E + "[9;2u", "Shift-Tab"},
        // xterm: cursor keys in both cursor modes, editing keys, F1..F10.
        KeyRow{"xterm", E + "[A", "Up"}, KeyRow{"xterm", E + "[B", "Down"}, KeyRow{"xterm", E + "[C", "Right"},
        KeyRow{"xterm", E + "[D", "Left"}, KeyRow{"xterm", E + "OA", "Up"}, KeyRow{"xterm", E + "OB", "Down"},
        KeyRow{"xterm", E + "OC", "Right"}, KeyRow{"xterm", E + "OD", "Left"}, KeyRow{"xterm", E + "[H", "Home"},
        KeyRow{"xterm", E + "[F", "End"}, KeyRow{"xterm", E + "OH", "Home"}, KeyRow{"xterm", E + "OF", "End"},
        KeyRow{"xterm", E + "[5~", "PgUp"}, KeyRow{"xterm", E + "[6~", "PgDn"}, KeyRow{"xterm", E + "[2~", "Ins"},
        KeyRow{"xterm", E + "[3~", "Del"}, KeyRow{"xterm", E + "OP", "F1"}, KeyRow{"xterm", E + "OQ", "F2"},
        KeyRow{"xterm", E + "OR", "F3"}, KeyRow{"xterm", E + "OS", "F4"}, KeyRow{"xterm", E + "[15~", "F5"},
        KeyRow{"xterm", E + "[17~", "F6"}, KeyRow{"xterm", E + "[18~", "F7"}, KeyRow{"xterm", E + "[19~", "F8"},
        KeyRow{"xterm", E + "[20~", "F9"}, KeyRow{"xterm", E + "[21~", "F10"},
        KeyRow{"xterm", E + "[23~", "Scan-133"}, KeyRow{"xterm", E + "[24~", "Scan-134"},
        // xterm modifiers: parameter minus one, bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
        KeyRow{"xterm", E + "[1;2P", "Shift-F1"}, KeyRow{"xterm", E + "[1;5R", "Ctrl-F3"},
        KeyRow{"xterm", E + "[1;3Q", "Alt-F2"}, KeyRow{"xterm", E + "[21;3~", "Alt-F10"},
        KeyRow{"xterm", E + "[13;5~", "Ctrl-F3"}, KeyRow{"xterm", E + "[1;3P", "Alt-F1"},
        KeyRow{"xterm", E + "[21;5~", "Ctrl-F10"}, KeyRow{"xterm", E + "[15;2~", "Shift-F5"},
        KeyRow{"xterm meta", E + "[1;9Q", "Alt-F2"},
        // The keyboard BIOS lets Alt win over Ctrl and Ctrl over Shift, so
        // Alt-Shift-F2 is a way round a desktop that keeps Alt-F2 for itself.
        KeyRow{"xterm", E + "[1;4Q", "Alt-F2"}, KeyRow{"xterm", E + "[21;4~", "Alt-F10"},
        KeyRow{"xterm", E + "[1;6R", "Ctrl-F3"}, KeyRow{"xterm", E + "[1;8P", "Alt-F1"},
        KeyRow{"xterm", E + "[1;5D", "Scan-115"}, KeyRow{"xterm", E + "[1;5C", "Scan-116"},
        KeyRow{"xterm", E + "[1;5H", "Scan-119"}, KeyRow{"xterm", E + "[1;3A", "Scan-152"},
        KeyRow{"xterm", E + "[1;2A", "Up"}, KeyRow{"xterm", E + "[5;5~", "Scan-132"},
        KeyRow{"old xterm", E + "[5D", "Scan-115"}, KeyRow{"old xterm", E + "O5P", "Ctrl-F1"},
        KeyRow{"xterm", E + "O1;5P", "Ctrl-F1"}, KeyRow{"keypad", E + "OM", "Enter"},
        // tmux and screen (TERM=screen, tmux): xterm forms with vt220 Home and End.
        KeyRow{"tmux", E + "[1~", "Home"}, KeyRow{"tmux", E + "[4~", "End"}, KeyRow{"tmux", E + "OP", "F1"},
        KeyRow{"tmux", E + "[1;3Q", "Alt-F2"}, KeyRow{"tmux", E + "[21;3~", "Alt-F10"},
        KeyRow{"tmux", E + "[1;5R", "Ctrl-F3"}, KeyRow{"tmux", E + "[Z", "Shift-Tab"},
        // The Linux console.
        KeyRow{"linux", E + "[[A", "F1"}, KeyRow{"linux", E + "[[B", "F2"}, KeyRow{"linux", E + "[[C", "F3"},
        KeyRow{"linux", E + "[[D", "F4"}, KeyRow{"linux", E + "[[E", "F5"}, KeyRow{"linux", E + "[17~", "F6"},
        KeyRow{"linux", E + "[21~", "F10"}, KeyRow{"linux", E + "[1~", "Home"}, KeyRow{"linux", E + "[4~", "End"},
        KeyRow{"linux", E + "[25~", "Shift-F3"}, KeyRow{"linux", E + "[34~", "Shift-F10"},
        // rxvt: F1..F4 numbered, Home/End 7/8, '^' Ctrl, '$' Shift, Esc prefix Alt.
        KeyRow{"rxvt", E + "[11~", "F1"}, KeyRow{"rxvt", E + "[12~", "F2"}, KeyRow{"rxvt", E + "[13~", "F3"},
        KeyRow{"rxvt", E + "[14~", "F4"}, KeyRow{"rxvt", E + "[7~", "Home"}, KeyRow{"rxvt", E + "[8~", "End"},
        KeyRow{"rxvt", E + "[13^", "Ctrl-F3"}, KeyRow{"rxvt", E + "[12$", "Shift-F2"},
        KeyRow{"rxvt", E + "[a", "Up"}, KeyRow{"rxvt", E + "Od", "Scan-115"},
        KeyRow{"rxvt", E + E + "[21~", "Alt-F10"}, KeyRow{"rxvt", E + E + "[12~", "Alt-F2"},
        KeyRow{"rxvt", E + E + "OP", "Alt-F1"}, KeyRow{"rxvt", E + E + "[A", "Scan-152"},
        // Typed Unicode becomes code page 437.
        KeyRow{"UTF-8", "\xc3\xa9", "Chr-130"}, KeyRow{"UTF-8", "\xe2\x94\x80", "Chr-196"},
        KeyRow{"UTF-8", "\xc3\x9c", "Chr-154"}, KeyRow{"UTF-8", "\xc2\xa3", "Chr-156"},
        KeyRow{"UTF-8", "\xf0\x9f\x98\x80", "<beep>"}, KeyRow{"UTF-8", "\xe2\x82\xac", "<beep>"},
        KeyRow{"Latin-1", "\xe9", "Chr-130"}, KeyRow{"Latin-1", "\x85", "<beep>"},
        // Ctrl-C ends the program; NUL is Ctrl-@.
        KeyRow{"any", "\x03", "<interrupt>"}, KeyRow{"any", std::string(1, '\0'), "Scan-3"}));

TEST(KeyDecoder, UnfinishedSequencesWaitForMoreBytes) {
  for (std::string partial : {E, E + "[", E + "[2", E + "[21;", E + "[21;3", E + "O", E + "O1;", E + "[[",
                              E + "[<0;1", E + "[<0;10;5", E + "[M", E + "[M a", E + E, E + E + "[",
                              E + E + "[21", E + "[2$", std::string("\xc3"), std::string("\xe2\x94"),
                              std::string("\xf0\x9f\x98")}) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.decode(partial, true).status, Decoded::Status::kNeedMore)
        << testing::PrintToString(partial);
  }
}

TEST(KeyDecoder, EscAloneIsTheEscKeyOnceTheDelayHasPassed) {
  EXPECT_EQ(decodeAll(E), std::vector<std::string>{"Esc"});
  EXPECT_EQ(decodeAll(E + E), (std::vector<std::string>{"Esc", "Esc"}));
  // Alt-O and Alt-[ are what a lone Esc O or Esc [ were.
  EXPECT_EQ(decodeAll(E + "O"), std::vector<std::string>{"Alt-O"});
  EXPECT_EQ(decodeAll(E + "["), (std::vector<std::string>{"Esc", "["}));
}

TEST(KeyDecoder, EscFollowedByAByteWithoutAltFormIsEscThenThatByte) {
  EXPECT_EQ(decodeAll(E + "\r"), (std::vector<std::string>{"Esc", "Enter"}));
  EXPECT_EQ(decodeAll(E + ","), (std::vector<std::string>{"Esc", ","}));
  EXPECT_EQ(decodeAll(E + "\x7f"), (std::vector<std::string>{"Esc", "Backspace"}));
  EXPECT_EQ(decodeAll(E + "\xc3\xa9"), (std::vector<std::string>{"Esc", "Chr-130"}));
  EXPECT_EQ(decodeAll(E + E + "a"), (std::vector<std::string>{"Esc", "Alt-A"}));
  // Esc before a key that has no Alt form stays an Esc of its own.
  EXPECT_EQ(decodeAll(E + E + "[Z"), (std::vector<std::string>{"Esc", "Shift-Tab"}));
}

TEST(KeyDecoder, ALongRunOfEscsIsARunOfEscKeys) {
  // A paste of Escs (or a key stuck down) once ran the stack out, one
  // nested call per Esc.  Each Esc must be read on its own, whether the
  // rest is known to be all there or more may still come.
  const std::string run = std::string(1, '\0') + std::string(100000, '\x1b');
  std::vector<std::string> expected(100001, "Esc");
  expected[0] = "Scan-3";
  EXPECT_EQ(decodeAll(run), expected);

  KeyDecoder decoder;
  std::string_view rest = run;
  size_t escs = 0;
  while (true) {
    Decoded d = decoder.decode(rest, true);
    if (d.status == Decoded::Status::kNeedMore) break;
    ASSERT_EQ(d.status, Decoded::Status::kEvent);
    if (rest.size() < run.size()) {
      ASSERT_EQ(d.event.key, Key::character(ascii::kEsc));
      ++escs;
    }
    rest.remove_prefix(d.consumed);
  }
  // The last two wait: they may yet be Alt with a function key.
  EXPECT_EQ(escs, 100000u - 2);
  EXPECT_EQ(rest, E + E);
  EXPECT_EQ(decodeAll(decoder, E + E + E + "OP"), (std::vector<std::string>{"Esc", "Alt-F1"}));
}

TEST(KeyDecoder, KeysArrivingTogetherComeOutInOrder) {
  EXPECT_EQ(decodeAll("ab" + E + "[A" + E + "x" + E + "OP\r"),
            (std::vector<std::string>{"a", "b", "Up", "Alt-X", "F1", "Enter"}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // Answers to queries, bracketed paste markers and keys the PC lacks must
  // not be typed into a field as text.
  EXPECT_EQ(decodeAll(E + "[99x" + "a"), std::vector<std::string>{"a"});
  EXPECT_EQ(decodeAll(E + "[?1;2c" + "b"), std::vector<std::string>{"b"});
  EXPECT_EQ(decodeAll(E + "[200~" + "c"), std::vector<std::string>{"c"});
  EXPECT_EQ(decodeAll(E + "[1;2$y" + "d"), std::vector<std::string>{"d"});
  EXPECT_EQ(decodeAll(E + "[E" + "e"), std::vector<std::string>{"e"});  // keypad 5
  EXPECT_EQ(decodeAll(E + "[57399u"), std::vector<std::string>{});
  // A sequence broken off by a control byte loses only what came before it.
  EXPECT_EQ(decodeAll(E + "[12\r"), std::vector<std::string>{"Enter"});
  // Endless parameters are dropped rather than held forever.
  KeyDecoder decoder;
  std::string endless = E + "[" + std::string(100, '1');
  Decoded d = decoder.decode(endless, true);
  EXPECT_EQ(d.status, Decoded::Status::kIgnore);
  EXPECT_GT(d.consumed, 0u);
}

TEST(KeyDecoder, SgrMouseReportsFollowTheButtons) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeAll(decoder, E + "[<0;10;5M"), std::vector<std::string>{"<mouse 5,10 1>"});
  EXPECT_EQ(decodeAll(decoder, E + "[<32;11;6M"), std::vector<std::string>{"<mouse 6,11 1>"});  // drag
  EXPECT_EQ(decodeAll(decoder, E + "[<2;11;6M"), std::vector<std::string>{"<mouse 6,11 3>"});   // + right
  EXPECT_EQ(decodeAll(decoder, E + "[<0;11;6m"), std::vector<std::string>{"<mouse 6,11 2>"});   // left up
  EXPECT_EQ(decodeAll(decoder, E + "[<1;80;25M"), std::vector<std::string>{"<mouse 25,80 6>"});  // middle
  EXPECT_EQ(decodeAll(decoder, E + "[<35;1;1M"), std::vector<std::string>{"<mouse 1,1 0>"});  // moved, none held
  EXPECT_EQ(decodeAll(decoder, E + "[<64;1;1M" + E + "[<65;1;1M"), std::vector<std::string>{});  // wheel
  EXPECT_EQ(decoder.mouseButtons(), 0);
}

TEST(KeyDecoder, X10AndUrxvtMouseReports) {
  KeyDecoder decoder;
  auto x10 = [](int cb, int col, int row) {
    return E + "[M" + static_cast<char>(32 + cb) + static_cast<char>(32 + col) + static_cast<char>(32 + row);
  };
  EXPECT_EQ(decodeAll(decoder, x10(0, 10, 5)), std::vector<std::string>{"<mouse 5,10 1>"});
  EXPECT_EQ(decodeAll(decoder, x10(3, 12, 7)), std::vector<std::string>{"<mouse 7,12 0>"});
  EXPECT_EQ(decodeAll(decoder, x10(2, 200, 24)), std::vector<std::string>{"<mouse 24,200 2>"});
  EXPECT_EQ(decodeAll(decoder, E + "[35;3;4M"), std::vector<std::string>{"<mouse 4,3 0>"});
  EXPECT_EQ(decodeAll(decoder, E + "[32;3;4M"), std::vector<std::string>{"<mouse 4,3 1>"});
}

TEST(KeyDecoder, AddedSequencesComeBeforeTheBuiltInOnes) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.addSequence(E + "[1~", Key::extended(scan::kEnd)));
  EXPECT_TRUE(decoder.addSequence(E + "\t", Key::extended(scan::kShiftTab)));  // Linux console kcbt
  EXPECT_TRUE(decoder.addSequence(E + "[[K", Key::extended(scan::kF9)));
  EXPECT_EQ(decodeAll(decoder, E + "[1~"), std::vector<std::string>{"End"});
  EXPECT_EQ(decodeAll(decoder, E + "\t"), std::vector<std::string>{"Shift-Tab"});
  EXPECT_EQ(decodeAll(decoder, E + "[[K"), std::vector<std::string>{"F9"});
  EXPECT_EQ(decoder.decode(E + "[[", true).status, Decoded::Status::kNeedMore);
  // The built-in forms still work around them.
  EXPECT_EQ(decodeAll(decoder, E + "[4~" + E + "a"), (std::vector<std::string>{"End", "Alt-A"}));
  // Re-adding replaces; single bytes and a lone Esc would shadow typing.
  EXPECT_TRUE(decoder.addSequence(E + "[1~", Key::extended(scan::kHome)));
  EXPECT_EQ(decodeAll(decoder, E + "[1~"), std::vector<std::string>{"Home"});
  EXPECT_FALSE(decoder.addSequence("a", Key::extended(scan::kF1)));
  EXPECT_FALSE(decoder.addSequence(E, Key::extended(scan::kF1)));
  EXPECT_EQ(decodeAll(decoder, "a" + E), (std::vector<std::string>{"a", "Esc"}));
}

TEST(KeyDecoder, UnfinishedSequenceIsResolvedWhenNoMoreComes) {
  // An Esc sequence cut short by a slow link is dropped, never typed as text.
  EXPECT_EQ(decodeAll(E + "[21"), std::vector<std::string>{});
  EXPECT_EQ(decodeAll(E + "[<0;1"), std::vector<std::string>{});
  // A UTF-8 character cut short is read as the Latin-1 byte it would be.
  EXPECT_EQ(decodeAll("\xc4"), std::vector<std::string>{"Chr-142"});
}

}  // namespace
}  // namespace rw::machine
