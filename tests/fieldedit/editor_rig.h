// A machine on the scripted back end for driving the field editor, with a
// temporary C: drive and a hook that lets a test act in the middle of an
// edit (move the mouse by a few driver units, look at the screen).
#pragma once

#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/language.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"

namespace rw::fieldedit::testing {

// {Alt-F9} in a script is no key for the program: it runs the next queued
// action on the next poll that finds no input, so the keys before it have
// all been handled by then.
class HookedBackend : public machine::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;

  std::deque<std::function<void()>> actions;

  std::optional<machine::InputEvent> waitInput(int timeoutMs) override {
    if (pending_) {
      pending_ = false;
      if (!actions.empty()) {
        auto action = std::move(actions.front());
        actions.pop_front();
        action();
      }
      return std::nullopt;
    }
    auto ev = ScriptedBackend::waitInput(timeoutMs);
    if (ev && ev->kind == machine::InputEvent::Kind::kKey &&
        ev->key == machine::Key::extended(machine::scan::kAltF1 + 8)) {
      pending_ = true;
      return std::nullopt;
    }
    return ev;
  }

 private:
  bool pending_ = false;
};

class TempFolder {
 public:
  TempFolder() {
    char templ[] = "/tmp/rw-fieldedit-XXXXXX";
    if (mkdtemp(templ)) path_ = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string readHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  std::string text;
  int col = 0;
  int exitCode = -1;
  int beeps = 0;
};

struct EditorRig {
  TempFolder folder;
  HookedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  AltKeyMacros macros;
  common::MessageTable msg{1000};
  FieldStyle style;
  Field regs;
  // As the address window gives it: Ctrl-L prints the box on the screen.
  FieldHooks hooks{{}, [this] { return addressBoxOnScreen(machine->screen()); }};

  explicit EditorRig(std::string_view script = {}) {
    auto b = std::make_unique<HookedBackend>(script);
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(folder.path().string()));
    con = std::make_unique<machine::Console>(*machine);
    msg.set(66, "Printer not ready. Check it and press Enter");
    regs.row = 5;
    regs.col = 10;
    style.fieldFg = 7;
    style.fieldBg = 1;
    style.statusFg = 1;
    style.statusBg = 3;
  }

  machine::Machine& m() { return *machine; }
  machine::TextScreen& screen() { return machine->screen(); }
  void addKeys(std::string_view script) { backend->addKeys(script); }
  void then(std::function<void()> action) { backend->actions.push_back(std::move(action)); }

  Outcome edit(std::string text) {
    regs.text = std::move(text);
    int before = backend->beeps();
    FieldEditor(*con, macros, msg, style).edit(regs, hooks);
    return Outcome{regs.text, regs.col, regs.exitCode, backend->beeps() - before};
  }
};

}  // namespace rw::fieldedit::testing
