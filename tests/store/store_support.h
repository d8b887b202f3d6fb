// Shared pieces of the record store tests: a scratch folder as drive C:, a
// scripted machine, a small message table, and a record store over them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/language.h"
#include "common/text.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "recman/record_manager.h"
#include "store/data_files.h"
#include "store/record_store.h"

namespace rw::store::test {

namespace fs = std::filesystem;

struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "store-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline std::string readHostFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The texts the layer takes from the main program's language file, and a
// few of the report programs' for the descendants profile.
inline common::MessageTable storeMessages() {
  common::MessageTable m(1000);
  m.set(32, "M");
  m.set(33, "F");
  m.set(56, "You can correct the data directory on the options page.");
  m.set(70, "Y");
  m.set(428, "Esc quits, any other key shows the options.");
  m.set(969, "Creating ");
  m.set(971, "Opening    ");
  m.set(972, "The record manager is not running.");
  m.set(973, "No data files in ");
  m.set(974, "Create them? ");
  m.set(975, "Stopped.");
  const char* suffixes[] = {"JR.", "SR.", "JR ", "SR ", "II ", "III", "IV ", "MD ", "PHD"};
  for (int i = 0; i < 9; ++i) m.set(716 + i, suffixes[i]);
  const char* prefixes[] = {"VAN", "VON", "DE", "DER", "DEN", "DI", "DA", "DU", "LA", "LE", "DEL", "ST."};
  for (int i = 0; i < 12; ++i) m.set(258 + i, prefixes[i]);
  // The report programs' numbers used by the descendants profile.
  m.set(36, "Reading   ");
  m.set(37, "No record manager.");
  m.set(38, "No files in ");
  m.set(39, "Create? ");
  m.set(40, "Fix the data path and run the report again.");
  m.set(57, "Nothing was created.");
  m.set(63, "J");
  return m;
}

// A record store on a scripted machine whose drive C: is a scratch folder.
struct StoreRig {
  ScratchDir dir;
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  common::MessageTable messages = storeMessages();
  std::unique_ptr<recman::RecordManager> manager;
  std::unique_ptr<RecordStore> store;

  explicit StoreRig(std::string_view keys = {}, StoreProfile profile = mainProgramStore()) {
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(dir.path.string()));
    machine->setToday({1993, 5, 7});
    console = std::make_unique<machine::Console>(*machine);
    manager = std::make_unique<recman::RecordManager>(recordManagerConfig(machine->dos()));
    store = std::make_unique<RecordStore>(*manager, *console, messages, std::move(profile));
    store->nameRules.markers = {"[", "]"};
  }

  // Creates the five files, opens them and reads the next numbers, then
  // clears the screen and the clock for what the test does next.
  void openFresh() {
    createDataFiles(*store);
    openDataFiles(*store);
    readNextNumbers(*store);
    console->cls();
    elapsedBefore = backend->elapsedMillis();
    beepsBefore = backend->beeps();
  }

  // Runs a program object to its end: its exit code, 3 when the scripted
  // keys ran out (the screen it waited on goes into the dump file).
  template <class Program>
  int runToEnd(Program& program) {
    try {
      return program.run();
    } catch (const machine::ProgramExit& e) {
      return e.code;
    } catch (const machine::ScriptExhausted&) {
      backend->dumpScreen(machine->screen(), "keys ran out");
      return 3;
    }
  }

  std::string row(int r) const { return common::trimRight(machine->screen().rowText(r)); }
  std::string screen() const { return machine->screen().text(); }
  // Whether the screen shows a text, also when it wrapped onto the next row.
  bool shows(std::string_view text) const {
    std::string flat;
    for (int r = 1; r <= 25; ++r) flat += machine->screen().rowText(r);
    return flat.find(text) != std::string::npos;
  }
  // Virtual seconds the store paused since openFresh (or the start).
  uint64_t pausedSeconds() const { return (backend->elapsedMillis() - elapsedBefore) / 1000; }
  int beeps() const { return backend->beeps() - beepsBefore; }
  fs::path file(std::string_view name) const { return dir.path / std::string(name); }

  uint64_t elapsedBefore = 0;
  int beepsBefore = 0;
};

// Inserts a person with the next number.
inline uint32_t addPerson(RecordStore& s, std::string_view name, std::string_view sex = "M") {
  const uint32_t n = takeNextNumber(s, DataFile::Person);
  s.person = PersonRecord{};
  s.person.set(PersonRecord::name, name);
  s.person.set(PersonRecord::sex, sex);
  for (size_t i = 1; i <= 5; ++i) s.person.set(PersonRecord::eventLocation(i), 0);
  insertPerson(s, n);
  return n;
}

}  // namespace rw::store::test
