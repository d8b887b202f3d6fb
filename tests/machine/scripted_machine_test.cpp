// The machine on the scripted back end: keys, mouse, clock, speaker, hand-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "machine/machine.h"
#include "machine/scripted_backend.h"

namespace rw::machine {
namespace {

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
  for (const auto& c : cases) {
    auto k = keyFromName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
    EXPECT_EQ(keyName(c.key), c.name);
  }
  EXPECT_EQ(Key::extended(68).inkey(), std::string("\0D", 2));
  EXPECT_FALSE(keyFromName("F11").has_value());
  EXPECT_FALSE(keyFromName("Alt-!").has_value());
}

TEST(KeyScript, ParsesKeysDirectivesAndLiteralBraces) {
  auto steps = parseKeyScript("aé{F10}{{{Wait 3}{Click 4,15}{Snap}");
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[1].key, Key::character(0x82));
  EXPECT_EQ(steps[2].key, Key::extended(68));
  EXPECT_EQ(steps[3].key, Key::character('{'));
  EXPECT_EQ(steps[4].seconds, 3);
  EXPECT_EQ(steps[5].row, 4);
  EXPECT_EQ(steps[5].col, 15);
  EXPECT_EQ(formatKeyScript(steps), "aé{F10}{{{Wait 3}{Click 4,15}{Snap}");
  EXPECT_THROW(parseKeyScript("{Nope}"), std::invalid_argument);
  EXPECT_THROW(parseKeyScript("{F10"), std::invalid_argument);
}

TEST(ScriptedMachine, InkeyGivesBytesAndExtendedPairsThenNothing) {
  Scripted s("A{F1}");
  EXPECT_EQ(s.machine.inkey(), "A");
  EXPECT_EQ(s.machine.inkey(), std::string("\0;", 2));
  EXPECT_EQ(s.machine.inkey(), "");
}

TEST(ScriptedMachine, WaitsCostNoRealTimeAndKeysTypedMeanwhileStayQueued) {
  Scripted s("x");
  uint32_t before = s.machine.ticks();
  s.machine.waitSeconds(10);
  EXPECT_EQ(s.backend->elapsedMillis(), 10000u);
  EXPECT_NEAR(static_cast<double>(s.machine.ticks() - before), 182.0, 1.0);
  EXPECT_EQ(s.machine.inkey(), "x");
}

TEST(ScriptedMachine, WaitOrKeyEndsEarlyOnAKey) {
  Scripted s("{Wait 2}q");
  EXPECT_TRUE(s.machine.waitSecondsOrKey(5));
  EXPECT_GE(s.backend->elapsedMillis(), 2000u);
  EXPECT_LT(s.backend->elapsedMillis(), 5000u);
  EXPECT_EQ(s.machine.waitKey(), Key::character('q'));
  EXPECT_FALSE(s.machine.waitSecondsOrKey(1));
}

TEST(ScriptedMachine, AProgramWaitingOnAnEmptyScriptIsEnded) {
  Scripted s("");
  EXPECT_THROW(s.machine.waitKey(), ScriptExhausted);
}

TEST(ScriptedMachine, CtrlCEndsTheProgram) {
  Scripted s("{Ctrl-C}");
  try {
    s.machine.waitKey();
    FAIL() << "Ctrl-C did not end the program";
  } catch (const ProgramExit& e) {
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
  EXPECT_NEAR(static_cast<double>(s.backend->elapsedMillis()), 494.0, 2.0);
}

TEST(ScriptedMachine, MouseMovesByTheCellsThePointerTravelled) {
  Scripted s("{Mouse 10,10}{Mouse 8,13}{Click 8,13}");
  ASSERT_TRUE(s.machine.mouse().reset());
  s.machine.mouse().setPosition(150, 100);
  s.machine.keyWaiting();  // the first report only anchors the pointer
  EXPECT_EQ(s.machine.mouse().x(), 150 + 3 * 8);
  EXPECT_EQ(s.machine.mouse().y(), 100 - 2 * 8);
  EXPECT_EQ(s.machine.mouse().buttons(), 1);  // the press is seen before its release
  s.machine.keyWaiting();
  EXPECT_EQ(s.machine.mouse().buttons(), 0);
}

TEST(ScriptedMachine, TodayCanBeFixedByTests) {
  Scripted s("");
  setenv("ROOTWISE_TODAY", "19930504", 1);
  Date d = s.machine.today();
  unsetenv("ROOTWISE_TODAY");
  EXPECT_EQ(d.year, 1993);
  EXPECT_EQ(d.month, 5);
  EXPECT_EQ(d.day, 4);
}

TEST(ScriptedMachine, MonochromeDisplayReportsVideoMode7) {
  Scripted colour(""), mono("", true);
  EXPECT_EQ(colour.machine.videoMode(), 3);
  EXPECT_EQ(mono.machine.videoMode(), 7);
}

TEST(ScriptedMachine, SnapAndHandOverAppendTheScreenToTheDumpFile) {
  std::string dump = ::testing::TempDir() + "/rw_dump.txt";
  std::remove(dump.c_str());
  Scripted s("{Snap}k");
  s.backend->setDumpFile(dump);
  s.machine.screen().put(1, 1, 0xC9, 7);
  EXPECT_EQ(s.machine.inkey(), "k");
  s.backend->prepareHandOver();  // what handOver does before exec
  std::ifstream in(dump);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("==== snap"), std::string::npos);
  EXPECT_NE(all.find("==== hand-over"), std::string::npos);
  EXPECT_NE(all.find("╔"), std::string::npos);
  EXPECT_STREQ(std::getenv("ROOTWISE_SCRIPT"), "");
  unsetenv("ROOTWISE_SCRIPT");
}

TEST(HandOver, FindsProgramsByDosNameAndRefusesPaths) {
  EXPECT_EQ(Machine::findProgram("NOSUCHPROGRAM.EXE"), "");
  EXPECT_EQ(Machine::findProgram("../bin/sh"), "");
  // The test binary itself stands beside the running executable.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  std::string dosName = self;
  for (auto& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(Machine::findProgram(dosName + ".EXE"), "");
}

}  // namespace
}  // namespace rw::machine
