// A back end without a terminal, for tests: keys come from a script, time is
// virtual (waits cost nothing), beeps and tones are recorded, and the screen
// can be dumped as text at chosen points.
//
// Script syntax: characters type themselves (UTF-8, turned into code page
// 437); {Name} is a named key as keyFromName reads it ({Enter}, {F10},
// {Alt-A}, {Shift-Tab}, {Chr-200} ...); {{ is a literal '{' and {}} a
// '}' (a '}' alone types itself too).  Directives:
//   {Wait N}        N seconds (0 to kMaxScriptWaitSeconds) pass with no input
//   {Mouse R,C}     the pointer moves to row R (1-25), column C (1-80)
//   {Click R,C}     the left button is pressed and released there
//   {Snap}          the screen is appended to the dump file at this point
// Numbers are plain digits.  Anything else (an unknown name, a bad or
// out-of-range number, an unclosed brace) makes the whole script invalid.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/screen.h"

namespace rw::machine {

// Thrown when a program waits for input that the script will never give:
// the scripted run is over.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// A key script that cannot be read; what() says where and why.
struct KeyScriptError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The longest {Wait}: about 31 years, far beyond any test, small enough
// that the virtual clock never wraps.
constexpr int kMaxScriptWaitSeconds = 1'000'000'000;

struct ScriptStep {
  enum class Kind { kKey, kWait, kMouse, kClick, kSnap };
  Kind kind = Kind::kKey;
  Key key;
  int seconds = 0;
  int row = 0;
  int col = 0;
  bool operator==(const ScriptStep&) const = default;
};

// Parses a key script; throws KeyScriptError naming the bad part.
std::vector<ScriptStep> parseKeyScript(std::string_view script);

// Writes steps back as script text that parseKeyScript reads as the same
// steps (used to pass the rest on at a hand-over).
std::string formatKeyScript(const std::vector<ScriptStep>& steps);

class ScriptedBackend : public Backend {
 public:
  explicit ScriptedBackend(std::string_view script = {}, bool monochrome = false);

  void addKeys(std::string_view script);
  bool scriptDone() const { return steps_.empty(); }

  void present(const TextScreen& screen) override;
  std::optional<InputEvent> waitInput(int timeoutMs) override;
  void beep() override;
  void tone(int frequency, int ticks) override;
  uint64_t nowMillis() override { return nowMs_; }
  void sleepMillis(uint64_t ms) override { nowMs_ += ms; }
  bool monochrome() const override { return monochrome_; }
  void restore() override {}
  void prepareHandOver() override;

  // What the program did, for the test to read.
  int beeps() const { return beeps_; }
  // Pictures shown so far, and the last one; showing one and ending it are
  // written to the dump file.
  int picturesShown() const { return pictures_; }
  const Picture& lastPicture() const { return lastPicture_; }
  bool pictureShowing() const { return pictureShowing_; }
  bool showPicture(const Picture& p) override;
  void endPicture() override;
  const std::vector<std::pair<int, int>>& tones() const { return tones_; }  // (frequency, ticks)
  uint64_t elapsedMillis() const { return nowMs_ - startMs_; }
  const std::string& lastPresented() const { return lastPresented_; }

  // Where {Snap} and the final screen go; empty = nowhere.  Set from
  // ROOTWISE_SCREEN_DUMP when the back end is made from the environment.
  void setDumpFile(std::string path) { dumpFile_ = std::move(path); }
  // Also dump the attributes: after the text, 25 lines of 80 two-digit hex
  // attribute bytes (ROOTWISE_SCREEN_DUMP_ATTRIBUTES=1).
  void setDumpAttributes(bool on) { dumpAttributes_ = on; }
  void dumpScreen(const TextScreen& screen, std::string_view label);

  // Idle virtual time after which a program still waiting on an empty script
  // is taken to wait forever.
  static constexpr uint64_t kIdleLimitMs = 15 * 60 * 1000;
  // A {Wait} passes in at most about this many polls, however long it is;
  // waits shorter than this many of the program's poll steps pass exactly
  // step by step.
  static constexpr uint64_t kWaitSlices = 100;

 private:
  std::deque<ScriptStep> steps_;
  bool monochrome_;
  uint64_t startMs_ = 9 * 3600 * 1000;  // a working morning, so tick counts look real
  uint64_t nowMs_ = startMs_;
  uint64_t idleMs_ = 0;
  uint64_t waitUntilMs_ = 0;  // end of a {Wait N}
  uint64_t waitSliceMs_ = 0;  // least time a poll inside that wait lets pass
  int beeps_ = 0;
  int pictures_ = 0;
  Picture lastPicture_;
  bool pictureShowing_ = false;
  std::vector<std::pair<int, int>> tones_;
  std::string lastPresented_;
  const TextScreen* screen_ = nullptr;
  uint64_t presentedGeneration_ = 0;
  std::string dumpFile_;
  bool dumpAttributes_ = false;
  bool buttonUp_ = false;  // second half of a click still to come
  int clickRow_ = 0, clickCol_ = 0;
};

}  // namespace rw::machine
