// A main program on the scripted machine, in a fresh folder, with the
// shipped English language file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/language.h"
#include "machine/scripted_backend.h"
#include "shell/main_program.h"

namespace rw::shell::testing {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that does not exist gives an empty string.
inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Reads the language file from the source tree's data folder, not the test folder. countLines
// sizes the table before splitLines fills it.
inline common::MessageTable shippedMessages() {
  std::string bytes = readBytes(fs::path(RW_DATA_DIR) / "LANGUAGE.RW5");
  common::MessageTable t(common::countLines(bytes));
  common::splitLines(bytes, t);
  return t;
}

// backend is not owned: start moves it into machine, so the pointer is valid only while machine
// lives.
struct ShellFixture : ::testing::Test {
  fs::path folder;
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<common::DosLanguageFiles> files;
  std::unique_ptr<session::Session> session;
  std::unique_ptr<MainProgram> program;

  void SetUp() override {
    // The process id and test name keep concurrent runs apart, and leftovers from an earlier run
    // are removed first.
    folder = fs::path(::testing::TempDir()) /
             ("rw_shell_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // The objects are reset in the reverse of the order start builds them. The error_code form of
  // remove_all lets a failed removal pass without throwing.
  void TearDown() override {
    program.reset();
    session.reset();
    con.reset();
    machine.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // A program whose messages and tables are loaded, ready for a screen;
  // its session, which the screens take.
  Session& start(std::string_view keys) {
    // Each call rebuilds everything on the same folder, so a second start in one test sees the
    // files the first one left on disk.
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(folder.string()));
    con = std::make_unique<machine::Console>(*machine);
    files = std::make_unique<common::DosLanguageFiles>(machine->dos());
    session = std::make_unique<session::Session>(*machine, *con);
    program = std::make_unique<MainProgram>(*session, *files, " ");
    // The messages are loaded only after MainProgram exists, and before fillMainTexts, which takes
    // its texts from them.
    session->msg = shippedMessages();
    fillMainTexts(session->msg, program->texts);
    return *session;
  }
  const MainTexts& texts() const { return program->texts; }
  std::string row(int r) { return machine->screen().rowText(r); }
};

}  // namespace rw::shell::testing
