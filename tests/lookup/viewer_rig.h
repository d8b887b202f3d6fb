// A session on the scripted machine in a fresh folder, with the shipped
// messages, for driving the lookup screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/language.h"
#include "machine/scripted_backend.h"
#include "session/session.h"

namespace rw::lookup::testing {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Owns the machine, console and session. backend is a non-owning pointer, taken before the backend
// moves into the Machine, that lets tests read and steer the scripted keys and screen.
struct LookupRig {
  fs::path folder;
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;

  explicit LookupRig(std::string_view keys) {
    // The folder name carries the process id and test name, so parallel runs do not share a
    // folder. It is removed first so nothing left from an earlier run remains.
    folder = fs::path(::testing::TempDir()) /
             ("rw_lookup_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(folder.string()));
    con = std::make_unique<machine::Console>(*machine);
    // The console is built on the machine and the session on both, so they must be made in this
    // order.
    s = std::make_unique<session::Session>(*machine, *con);
    const std::string bytes = readBytes(fs::path(RW_DATA_DIR) / "LANGUAGE.RW5");
    // The table is sized to the number of message lines in LANGUAGE.RW5 and then filled from them.
    s->msg = common::MessageTable(common::countLines(bytes));
    common::splitLines(bytes, s->msg);
    s->applyOptions("");
  }
  ~LookupRig() {
    // The session is destroyed while its folder still exists. The error_code form of remove_all
    // keeps the destructor from throwing.
    s.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF and any other bytes exactly as given.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) { return readBytes(folder / name); }
  std::string row(int r) { return machine->screen().rowText(r); }
};

}  // namespace rw::lookup::testing
