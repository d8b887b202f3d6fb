// The machine on the scripted back end: keys, mouse, clock, speaker, hand-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "programs/program_main.h"

namespace rw::machine {
namespace {

// The private constructor takes the back end's raw pointer before the owning pointer moves into
// the Machine; backend is declared before machine, so it is initialised first.
struct Scripted {
  ScriptedBackend* backend;
  Machine machine;
  explicit Scripted(std::string_view keys, bool mono = false)
      : Scripted(std::make_unique<ScriptedBackend>(keys, mono)) {}

 private:
  explicit Scripted(std::unique_ptr<ScriptedBackend> b) : backend(b.get()), machine(std::move(b)) {}
};

TEST(KeyNames, ScriptNamesReadBackToTheSameKeys) {
  struct Case {
    const char* name;
    Key key;
  } cases[] = {
      {"Enter", Key::character(13)},      {"Esc", Key::character(27)},
      {"Tab", Key::character(9)},         {"Backspace", Key::character(8)},
      {"Ctrl-A", Key::character(1)},      {"Ctrl-L", Key::character(12)},
      {"Shift-Tab", Key::extended(15)},   {"F1", Key::extended(59)},
      {"F10", Key::extended(68)},         {"Alt-A", Key::extended(30)},
      {"Alt-Q", Key::extended(16)},       {"Alt-M", Key::extended(50)},
      {"Alt-1", Key::extended(120)},      {"Alt-0", Key::extended(129)},
      {"Alt-Minus", Key::extended(130)},  {"Alt-Equals", Key::extended(131)},
      {"Alt-F2", Key::extended(105)},     {"Alt-F10", Key::extended(113)},
      {"Ctrl-F3", Key::extended(96)},     {"Up", Key::extended(72)},
      {"Down", Key::extended(80)},        {"Left", Key::extended(75)},
      {"Right", Key::extended(77)},       {"Home", Key::extended(71)},
      {"End", Key::extended(79)},         {"PgUp", Key::extended(73)},
      {"PgDn", Key::extended(81)},        {"Ins", Key::extended(82)},
      {"Del", Key::extended(83)},
  };
  // Each name must parse to its key, and the key must print back as the same name.
  for (const auto& c : cases) {
    auto k = keyFromName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
    EXPECT_EQ(keyName(c.key), c.name);
  }
  // An extended key reads as a NUL followed by its code, 68 being 'D'.
  EXPECT_EQ(Key::extended(68).inkey(), std::string("\0D", 2));
  EXPECT_FALSE(keyFromName("F11").has_value());
  EXPECT_FALSE(keyFromName("Alt-!").has_value());
}

TEST(KeyScript, ParsesKeysDirectivesAndLiteralBraces) {
  // é arrives as UTF-8 and is stored as code page byte 82h, and {{ is a literal brace; that gives
  // seven steps: a, é, F10, {, Wait, Click and Snap.
  auto steps = parseKeyScript("aé{F10}{{{Wait 3}{Click 4,15}{Snap}");
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[1].key, Key::character(0x82));
  EXPECT_EQ(steps[2].key, Key::extended(68));
  EXPECT_EQ(steps[3].key, Key::character('{'));
  EXPECT_EQ(steps[4].seconds, 3);
  EXPECT_EQ(steps[5].row, 4);
  EXPECT_EQ(steps[5].col, 15);
  EXPECT_EQ(formatKeyScript(steps), "aé{F10}{{{Wait 3}{Click 4,15}{Snap}");
  // An unknown name and an unclosed brace are both rejected.
  EXPECT_THROW(parseKeyScript("{Nope}"), std::invalid_argument);
  EXPECT_THROW(parseKeyScript("{F10"), std::invalid_argument);
}

TEST(KeyScript, BadScriptsAreRefusedNamingTheBadPart) {
  // Each of these once misread, overflowed, or ended the program with an
  // uncaught exception.
  struct Case {
    const char* script;
    // An unclosed brace is named by its position, counted from 1.
    const char* named;  // what the message must quote
  } cases[] = {
      {"{F9999999999}", "{F9999999999}"},
      {"{Bogus}", "{Bogus}"},
      {"{}", "{}"},
      {"{Mouse 1,1}{Mouse 1,300000000}a", "{Mouse 1,300000000}"},
      {"{Mouse 6,108333{M}", "character 1 "},
      {"ab{F10", "character 3 "},
      {"{Mouse 0,5}", "{Mouse 0,5}"},
      {"{Click 26,1}", "{Click 26,1}"},
      {"{Mouse 1,81}", "{Mouse 1,81}"},
      {"{Mouse 1, 2}", "{Mouse 1, 2}"},
      {"{Mouse 3}", "{Mouse 3}"},
      {"{Wait -40000}", "{Wait -40000}"},
      {"{Wait 1000000001}", "{Wait 1000000001}"},
      {"{Wait 3x}", "{Wait 3x}"},
      {"{Wait}", "{Wait}"},
      {"{Snap 2}", "{Snap 2}"},
      {"a\xff", "character 2 "},
      {"x\xe2\x82\xac", "at 2 has no code page 437 form"},
  };
  // A bad script that is accepted is itself a failure; otherwise the KeyScriptError text must
  // quote the bad part.
  for (const auto& c : cases) {
    try {
      parseKeyScript(c.script);
      ADD_FAILURE() << c.script << " was accepted";
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.script << ": " << e.what();
    }
  }
}

TEST(KeyScript, WhatIsWrittenBackReadsAsTheSameSteps) {
  // Leftover keys pass to the next program as text: every key, the braces
  // included, and every directive must come back as it went.
  std::vector<ScriptStep> steps;
  // Every plain byte, extended codes 1 to 255, both wait limits, the far screen corner, a click
  // and a snap: formatting then parsing must give back the same list.
  for (int c = 0; c < 256; ++c) steps.push_back({ScriptStep::Kind::kKey, Key::character(static_cast<uint8_t>(c))});
  for (int s = 1; s < 256; ++s) steps.push_back({ScriptStep::Kind::kKey, Key::extended(static_cast<uint8_t>(s))});
  steps.push_back({ScriptStep::Kind::kWait, Key{}, 0});
  steps.push_back({ScriptStep::Kind::kWait, Key{}, kMaxScriptWaitSeconds});
  steps.push_back({ScriptStep::Kind::kMouse, Key{}, 0, 25, 80});
  steps.push_back({ScriptStep::Kind::kClick, Key{}, 0, 1, 1});
  steps.push_back({ScriptStep::Kind::kSnap, Key{}, 0, 0, 0});
  EXPECT_EQ(parseKeyScript(formatKeyScript(steps)), steps);

  // A typed } is itself, and {}} names it too.
  auto braces = parseKeyScript("a}b{}}{{");
  ASSERT_EQ(braces.size(), 5u);
  EXPECT_EQ(braces[1].key, Key::character('}'));
  EXPECT_EQ(braces[3].key, Key::character('}'));
  EXPECT_EQ(formatKeyScript(braces), "a}b}{{");
}

TEST(KeyScript, AProgramRefusesABadScriptBeforeItStarts) {
  // runProgram reads the script from ROOTWISE_SCRIPT; the variable is removed afterwards so later
  // tests don't see it.
  setenv("ROOTWISE_SCRIPT", "Smith{Bogus}", 1);
  bool started = false;
  testing::internal::CaptureStderr();
  int code = programs::runProgram([&](Machine&) {
    started = true;
    return 0;
  });
  std::string said = testing::internal::GetCapturedStderr();
  unsetenv("ROOTWISE_SCRIPT");
  // A refused script ends with code 2 before the program body runs, and the error output names
  // both the variable and the bad directive.
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(started);
  EXPECT_NE(said.find("ROOTWISE_SCRIPT"), std::string::npos) << said;
  EXPECT_NE(said.find("{Bogus}"), std::string::npos) << said;
}

TEST(ScriptedMachine, AWaitOfAnyLengthPassesInABoundedNumberOfPolls) {
  // A program polling the keyboard in short steps once needed a poll for
  // every 15 ms of the wait.
  Scripted s("{Wait 1000000000}x");
  int polls = 0;
  std::string k;
  while (polls < 100000 && (k = s.machine.inkey()).empty()) ++polls;
  EXPECT_EQ(k, "x");
  EXPECT_LT(polls, 200);
  // The ull keeps 10^9 × 1000 ms from overflowing 32-bit arithmetic.
  EXPECT_GE(s.backend->elapsedMillis(), 1000000000ull * 1000);

  // Inside a long wait, the program's own pause still ends without a key.
  Scripted pause("{Wait 3600}y");
  // The four-second pause ends with no key while still inside the hour-long wait; waitKey then
  // runs out the rest of that wait before y arrives.
  EXPECT_FALSE(pause.machine.waitSecondsOrKey(4));
  EXPECT_LT(pause.backend->elapsedMillis(), 3600u * 1000);
  EXPECT_EQ(pause.machine.waitKey(), Key::character('y'));
  EXPECT_GE(pause.backend->elapsedMillis(), 3600u * 1000);
}

TEST(ScriptedMachine, TheTerminalReportsTheMouseOnlyWhileTheProgramWantsIt) {
  // Mouse reports keep the user from selecting text in the terminal: they
  // are asked for by the driver reset and stopped when the mouse is turned off.
  struct Recording : ScriptedBackend {
    std::vector<bool> calls;
    // Records each tracking change instead of sending it to a terminal.
    void setMouseTracking(bool on) override { calls.push_back(on); }
  };
  auto owned = std::make_unique<Recording>();
  Recording* backend = owned.get();
  Machine machine(std::move(owned), DosFileSystem(::testing::TempDir()));
  // Building the machine does not switch tracking on.
  EXPECT_TRUE(backend->calls.empty());
  EXPECT_TRUE(machine.mouse().reset());
  machine.mouse().off();
  EXPECT_FALSE(machine.mouse().present());
  EXPECT_TRUE(machine.mouse().reset());
  // The first reset turns tracking on, off turns it off, and the second reset turns it on again.
  EXPECT_EQ(backend->calls, (std::vector<bool>{true, false, true}));
}

TEST(ScriptedMachine, MouseReportsOffTheScreenCountAsItsEdge) {
  Scripted s("");
  Mouse& mouse = s.machine.mouse();
  ASSERT_TRUE(mouse.reset());
  mouse.report(1, 1, 0);
  // The report is held to column 80, so x stops at the right edge, 639.
  mouse.report(1, 300000000, 0);
  EXPECT_EQ(mouse.x(), 639);
  mouse.report(-2000000000, 1, 0);  // back across the whole width, still on row 1
  // The move back counts only the 79 columns from 80 to 1, at 8 pixels each: 639 − 632 = 7.
  EXPECT_EQ(mouse.x(), 639 - 79 * 8);
  EXPECT_EQ(mouse.y(), 96);
}

TEST(ScriptedMachine, InkeyGivesBytesAndExtendedPairsThenNothing) {
  Scripted s("A{F1}");
  EXPECT_EQ(s.machine.inkey(), "A");
  // F1 is extended code 59, which reads as NUL followed by ';'.
  EXPECT_EQ(s.machine.inkey(), std::string("\0;", 2));
  // Unlike waitKey, inkey on an exhausted script returns empty instead of throwing.
  EXPECT_EQ(s.machine.inkey(), "");
}

TEST(ScriptedMachine, WaitsCostNoRealTimeAndKeysTypedMeanwhileStayQueued) {
  Scripted s("x");
  uint32_t before = s.machine.ticks();
  // Ten simulated seconds at about 18.2 ticks a second give about 182 ticks, and the key waiting
  // in the queue is not consumed.
  s.machine.waitSeconds(10);
  EXPECT_EQ(s.backend->elapsedMillis(), 10000u);
  EXPECT_NEAR(static_cast<double>(s.machine.ticks() - before), 182.0, 1.0);
  EXPECT_EQ(s.machine.inkey(), "x");
}

TEST(ScriptedMachine, WaitOrKeyEndsEarlyOnAKey) {
  Scripted s("{Wait 2}q");
  // The key after two seconds ends the five-second wait early; with the script then empty, the
  // one-second wait runs out and returns false.
  EXPECT_TRUE(s.machine.waitSecondsOrKey(5));
  EXPECT_GE(s.backend->elapsedMillis(), 2000u);
  EXPECT_LT(s.backend->elapsedMillis(), 5000u);
  EXPECT_EQ(s.machine.waitKey(), Key::character('q'));
  EXPECT_FALSE(s.machine.waitSecondsOrKey(1));
}

TEST(ScriptedMachine, AProgramWaitingOnAnEmptyScriptIsEnded) {
  Scripted s("");
  // With no keys left, a program waiting for one is stopped by an exception instead of blocking.
  EXPECT_THROW(s.machine.waitKey(), ScriptExhausted);
}

TEST(ScriptedMachine, CtrlCEndsTheProgram) {
  Scripted s("{Ctrl-C}");
  try {
    s.machine.waitKey();
    FAIL() << "Ctrl-C did not end the program";
  } catch (const ProgramExit& e) {
    // Ctrl-C ends the program with exit code 130.
    EXPECT_EQ(e.code, 130);
  }
}

TEST(ScriptedMachine, SpeakerRecordsBeepsAndAudibleTones) {
  Scripted s("");
  s.machine.beep();
  s.machine.tone(36, 5);   // below the speaker's range: silent
  s.machine.tone(880, 9);  // half a second
  EXPECT_EQ(s.backend->beeps(), 1);
  ASSERT_EQ(s.backend->tones().size(), 1u);
  EXPECT_EQ(s.backend->tones()[0], std::make_pair(880, 9));
  // 9 ticks at about 18.2 a second is about 494 ms; the total matches the 880 Hz tone alone, so
  // the beep and the silent 36 Hz tone add no more than a couple of milliseconds.
  EXPECT_NEAR(static_cast<double>(s.backend->elapsedMillis()), 494.0, 2.0);
}

TEST(ScriptedMachine, MouseMovesByTheCellsThePointerTravelled) {
  // The first report anchors the pointer; the move from row 10, column 10 to row 8, column 13 is 3
  // columns right and 2 rows up, at 8 pixels a cell.
  Scripted s("{Mouse 10,10}{Mouse 8,13}{Click 8,13}");
  ASSERT_TRUE(s.machine.mouse().reset());
  s.machine.mouse().setPosition(150, 100);
  s.machine.keyWaiting();  // the first report only anchors the pointer
  EXPECT_EQ(s.machine.mouse().x(), 150 + 3 * 8);
  EXPECT_EQ(s.machine.mouse().y(), 100 - 2 * 8);
  EXPECT_EQ(s.machine.mouse().buttons(), 1);  // the press is seen before its release
  // The click's release is handled on the next poll.
  s.machine.keyWaiting();
  EXPECT_EQ(s.machine.mouse().buttons(), 0);
}

TEST(ScriptedMachine, TodayCanBeFixedByTests) {
  Scripted s("");
  // ROOTWISE_TODAY in YYYYMMDD form fixes the date; it is unset straight after so no other test
  // sees it.
  setenv("ROOTWISE_TODAY", "19930504", 1);
  Date d = s.machine.today();
  unsetenv("ROOTWISE_TODAY");
  EXPECT_EQ(d.year, 1993);
  EXPECT_EQ(d.month, 5);
  EXPECT_EQ(d.day, 4);
}

TEST(ScriptedMachine, MonochromeDisplayReportsVideoMode7) {
  Scripted colour(""), mono("", true);
  // Colour gives text mode 3 and monochrome gives mode 7.
  EXPECT_EQ(colour.machine.videoMode(), 3);
  EXPECT_EQ(mono.machine.videoMode(), 7);
}

TEST(ScriptedMachine, SnapAndHandOverAppendTheScreenToTheDumpFile) {
  std::string dump = ::testing::TempDir() + "/rw_dump.txt";
  // Removing any old dump makes sure the markers found below come from this run.
  std::remove(dump.c_str());
  Scripted s("{Snap}k");
  s.backend->setDumpFile(dump);
  s.machine.screen().put(1, 1, 0xC9, 7);
  // The {Snap} ahead of k is carried out while inkey reaches the key.
  EXPECT_EQ(s.machine.inkey(), "k");
  s.backend->prepareHandOver();  // what handOver does before exec
  std::ifstream in(dump);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("==== snap"), std::string::npos);
  EXPECT_NE(all.find("==== hand-over"), std::string::npos);
  // The 0xC9 cell appears in the dump as the UTF-8 ╔.
  EXPECT_NE(all.find("╔"), std::string::npos);
  // After hand-over, ROOTWISE_SCRIPT holds the unused part of the script, which is empty here
  // because k was read; the variable is then unset.
  EXPECT_STREQ(std::getenv("ROOTWISE_SCRIPT"), "");
  unsetenv("ROOTWISE_SCRIPT");
}

TEST(HandOver, FindsProgramsByDosNameAndRefusesPaths) {
  // Unknown names and names that carry a path both give an empty result.
  EXPECT_EQ(Machine::findProgram("NOSUCHPROGRAM.EXE"), "");
  EXPECT_EQ(Machine::findProgram("../bin/sh"), "");
  // The test binary itself stands beside the running executable.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  std::string dosName = self;
  // The name is upper-cased and given .EXE to form a DOS program name; finding it shows that the
  // lookup maps such a name to the host file beside the executable.
  for (auto& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(Machine::findProgram(dosName + ".EXE"), "");
}

}  // namespace
}  // namespace rw::machine
