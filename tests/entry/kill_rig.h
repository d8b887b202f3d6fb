// Killing a screen at any instant while it writes: the data files of an
// EntryRig are laid down once, then each round puts them back, runs the
// screen in a child process on a session of its own and kills it after a
// random few milliseconds, and hands the files as they were left to a
// check.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>
#include <thread>

#include "entry/places.h"
#include "entry_rig.h"
#include "machine/scripted_backend.h"

namespace rw::entry::testing {

// A session over the data files of `folder`, as the main program holds it.
struct Files {
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;
  explicit Files(const fs::path& folder, std::string_view keys = {}) {
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(keys),
                                                 machine::DosFileSystem(folder.string()));
    machine->setToday({1993, 5, 7});
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    s->msg = common::MessageTable(1000);
    s->msg.set(32, "M");
    s->msg.set(33, "F");
    s->msg.set(70, "Y");
    s->msg.set(235, "FMSBACRUD");
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\DATA");
    s->data.open(s->dataDirectory, s->today.stamp, {});
  }
  store::RecordStore& store() { return s->data.store(); }
};

// `screen(session, places)` runs in the child with `keys`; `check(files)`
// reads what each kill left.  The rig's data files are closed first.
template <class Screen, class Check>
void killWhileWriting(EntryRig& rig, std::string_view keys, int rounds, int maxMillis, Screen screen, Check check) {
  rig.s->data.close();
  const fs::path data = rig.folder / "DATA";
  const fs::path original = rig.folder / "ORIGINAL";
  fs::copy(data, original, fs::copy_options::recursive);
  std::mt19937 random(20261213);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(data);
    fs::copy(original, data, fs::copy_options::recursive);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Files files(rig.folder, keys);
      PlaceMemory places;
      try {
        screen(*files.s, places);
      } catch (...) {
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % maxMillis));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    Files files(rig.folder);
    check(files);
  }
}

}  // namespace rw::entry::testing
