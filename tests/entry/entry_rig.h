// A session of the main program on the scripted machine, in a fresh folder,
// with its five data files created empty and open, and a few messages of
// its own, so that a test fills the files through the store and reads what
// a screen routine leaves on the screen.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/text.h"
#include "machine/scripted_backend.h"
#include "session/session.h"
#include "store/record_store.h"
#include "store/records.h"

namespace rw::entry::testing {

namespace fs = std::filesystem;

// A disk that takes nothing more while it lives: every write past the first
// kilobyte of a file fails, as on a full disk.
struct FullDisk {
  rlimit old{};
  FullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() { setrlimit(RLIMIT_FSIZE, &old); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

struct EntryRig {
  fs::path folder;
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;

  enum Files { kNoFiles, kEmptyFiles };
  explicit EntryRig(std::string_view keys = {}, Files files = kEmptyFiles) {
    folder = fs::path(::testing::TempDir()) /
             ("rw_entry_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "DATA");
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend = b.get();
    backend->setDumpFile((folder / "screens.txt").string());
    backend->setDumpAttributes(true);
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(folder.string()));
    machine->setToday({1993, 5, 7});
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    s->msg = common::MessageTable(1000);
    s->msg.set(32, "M");
    s->msg.set(33, "F");
    s->msg.set(70, "Y");
    s->msg.set(957, "Up/Down = choose   Enter = take   Esc = back");
    s->msg.set(961, "Page/detail:");
    s->msg.set(962, "Quality code:");
    s->msg.set(963, "Type where this fact comes from.");
    s->msg.set(964, "F8 = look up   PgDn = page   F10 = done");
    s->msg.set(965, "No source starts with that text.");
    s->msg.set(966, "F10 = use this source   Up/Down = next one   Esc = back");
    s->msg.set(967, "Up to three lines of source text.");
    s->msg.set(968, "Up/Down = move   PgDn = page   F8 on line 1 = look up   F10 = done");
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\DATA");
    if (files == kEmptyFiles) {
      store().dataDirectory = s->dataDirectory;
      store::createDataFiles(store());
      s->data.open(s->dataDirectory, s->today.stamp, {});
      con->cls();
    }
  }
  ~EntryRig() {
    s.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  store::RecordStore& store() { return s->data.store(); }

  // Records as the files hold them now, and the links they list.
  store::PersonRecord person(uint32_t n) {
    EXPECT_EQ(store::getPersonByNumber(store(), n), 0) << n;
    return store().person;
  }
  store::MarriageRecord marriage(uint32_t n) {
    EXPECT_EQ(store::getMarriageByNumber(store(), n), 0) << n;
    return store().marriage;
  }
  std::vector<uint32_t> children(uint32_t m) {
    const store::MarriageRecord r = marriage(m);
    std::vector<uint32_t> out;
    for (int i = 1; i <= 24; ++i)
      if (r.get(store::MarriageRecord::child(i)) != 0) out.push_back(r.get(store::MarriageRecord::child(i)));
    return out;
  }
  std::vector<uint32_t> marriagesOf(uint32_t n) {
    const store::PersonRecord r = person(n);
    std::vector<uint32_t> out;
    for (int i = 1; i <= 8; ++i)
      if (r.get(store::PersonRecord::marriage(i)) != 0) out.push_back(r.get(store::PersonRecord::marriage(i)));
    return out;
  }
  void keys(std::string_view script) { backend->addKeys(script); }
  std::string row(int r) const { return common::trimRight(machine->screen().rowText(r)); }
  // The code page 437 bytes of a row from a column on.
  std::string cells(int r, int col, size_t width) const {
    std::string out;
    for (size_t i = 0; i < width; ++i)
      out += static_cast<char>(machine->screen().cell(r, col + static_cast<int>(i)).ch);
    return out;
  }
  uint8_t attr(int r, int col) const { return machine->screen().cell(r, col).attr; }

  // The screens taken at each {Snap}: 25 rows of text, then 25 rows of
  // attributes in hex.
  struct Snap {
    std::vector<std::string> rows;   // [0] is row 1, trailing blanks removed
    std::vector<std::string> attrs;  // 160 hex digits a row
    std::string row(int r) const { return rows[static_cast<size_t>(r - 1)]; }
    // The attribute of a cell.
    int attr(int r, int col) const {
      return std::stoi(attrs[static_cast<size_t>(r - 1)].substr(static_cast<size_t>(col - 1) * 2, 2), nullptr, 16);
    }
  };
  std::vector<Snap> snaps() const {
    std::ifstream in(folder / "screens.txt", std::ios::binary);
    std::vector<Snap> out;
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("==== ", 0) != 0) continue;
      Snap snap;
      for (int r = 0; r < 25 && std::getline(in, line); ++r) snap.rows.push_back(common::trimRight(line));
      for (int r = 0; r < 25 && std::getline(in, line); ++r) snap.attrs.push_back(line);
      out.push_back(snap);
    }
    return out;
  }
};

// Location and source records as a test lays them down.
inline uint32_t addLocation(store::RecordStore& st, std::string_view name) {
  const uint32_t n = store::takeNextNumber(st, store::DataFile::Location);
  st.location = store::LocationRecord{};
  st.location.set(store::LocationRecord::name, name);
  st.location.set(store::LocationRecord::changedMarker, "*");
  EXPECT_EQ(store::insertLocation(st, n), 0) << name;
  return n;
}

inline uint32_t addSource(store::RecordStore& st, std::string_view text) {
  const uint32_t n = store::takeNextNumber(st, store::DataFile::Source);
  st.source = store::SourceRecord{};
  st.source.set(store::SourceRecord::text, text);
  st.source.set(store::SourceRecord::changedMarker, "*");
  EXPECT_EQ(store::insertSource(st, n), 0) << text;
  return n;
}

}  // namespace rw::entry::testing
