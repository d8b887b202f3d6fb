// The converter run in-process on the scripted machine, in a fresh folder
// that is drive C:, with the shipped language file; and readers of what it
// wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "convert/converter.h"
#include "machine/scripted_backend.h"
#include "recman/record_manager.h"
#include "store/data_files.h"
#include "store/records.h"

namespace rw::convert::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Remembers every screen shown, so that texts that scroll away later can
// still be found; and can press keys once the program has looked at the
// keyboard a number of times (an Esc in the middle of a conversion).
class RecordingBackend : public machine::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;
  void present(const machine::TextScreen& screen) override {
    ScriptedBackend::present(screen);
    shown += screen.text();
    shown += '\n';
  }
  std::optional<machine::InputEvent> waitInput(int timeoutMs) override {
    if (timeoutMs == 0 && crashAfterPolls > 0 && --crashAfterPolls == 0) std::_Exit(9);  // no clean-up at all
    if (timeoutMs == 0 && pollsLeft > 0 && --pollsLeft == 0) addKeys(lateKeys);
    return ScriptedBackend::waitInput(timeoutMs);
  }
  std::string shown;
  int pollsLeft = 0;  // keyboard looks before `lateKeys` arrive; 0 = never
  std::string lateKeys;
  int crashAfterPolls = 0;  // the process dies at once at that look; 0 = never
};

// Keys of a whole run into new files: introduction, the two directories,
// the counts, the check-field choice and the start.
inline std::string newFilesKeys(const std::string& v4 = "C:\\V4", const std::string& v5 = "C:\\V5",
                                const std::string& choice = "") {
  return "{Enter}" + v4 + "{Enter}" + v5 + "{Enter}{Enter}" + choice + "{Enter}{Enter}";
}

struct ConvertFixture : ::testing::Test {
  fs::path folder;  // drive C:
  RecordingBackend* backend = nullptr;
  std::string shown;  // every screen of the last run
  std::string lastScreen;
  int exitCode = -1;
  std::unique_ptr<Converter> converter;  // the last run's state

  void SetUp() override {
    folder = fs::path(::testing::TempDir()) /
             ("rw_conv_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "V5");
    fs::copy_file(fs::path(RW_DATA_DIR) / "LANGUAGE.RW5", folder / "LANGUAGE.RW5");
  }
  void TearDown() override {
    converter.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // The hand-made set of the fixtures into a folder of C:.
  void copyFixture(const std::string& name = "family", const std::string& to = "V4") {
    fs::create_directories(folder / to);
    for (const auto& e : fs::directory_iterator(fs::path(RW_FIXTURES) / "v4" / name))
      if (e.path().extension() != ".txt") fs::copy_file(e.path(), folder / to / e.path().filename());
  }

  // Every file under the version 4 folders, to prove they were only read.
  std::map<std::string, std::string> v4Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && e.path().extension().string().find("DT4") != std::string::npos)
        files[e.path().string()] = readBytes(e.path());
    return files;
  }

  // Runs the converter with `keys`; returns the exit code (3 when it waited
  // for keys the script did not have).
  int run(const std::string& keys, const recman::RecordManagerConfig* config = nullptr,
          int lateAfterPolls = 0, const std::string& lateKeys = "", int crashAfterPolls = 0) {
    const auto before = v4Files();
    auto b = std::make_unique<RecordingBackend>(keys);
    backend = b.get();
    backend->pollsLeft = lateAfterPolls;
    backend->lateKeys = lateKeys;
    backend->crashAfterPolls = crashAfterPolls;
    machine::Machine m(std::move(b), machine::DosFileSystem(folder.string()));
    m.setToday({1993, 5, 4});
    machine::Console con(m);
    common::DosLanguageFiles files(m.dos());
    recman::RecordManagerConfig cfg = config ? *config : store::recordManagerConfig(m.dos());
    recman::RecordManager manager(cfg);
    converter = nullptr;
    auto c = std::make_unique<Converter>(m, con, files, manager);
    try {
      exitCode = runConverter(*c);
    } catch (const machine::ProgramExit& e) {
      exitCode = e.code;
    } catch (const machine::ScriptExhausted&) {
      exitCode = 3;
    }
    m.refresh();
    shown = backend->shown;
    lastScreen = m.screen().text();
    // The run's counters outlive the machine; its references do not.
    repairs = c->repairs;
    personsConverted = c->personsConverted;
    familiesConverted = c->familiesConverted;
    EXPECT_EQ(before, v4Files()) << "the version 4 files were changed";
    return exitCode;
  }
  uint32_t repairs = 0, personsConverted = 0, familiesConverted = 0;

  bool showed(const std::string& text) const { return shown.find(text) != std::string::npos; }

  // All records of a version 5 file, by record number.
  std::map<uint32_t, std::string> records(store::DataFile f, const std::string& dir = "V5") const {
    std::map<uint32_t, std::string> out;
    const fs::path path = folder / dir / std::string(store::fileName(f));
    if (!fs::exists(path)) return out;
    recman::RecordManager rm;
    recman::PositionBlock pos;
    std::string name = path.string() + " ";
    std::string buffer(1024, ' ');
    uint16_t len = 0;
    if (rm.call(recman::Op::Open, pos, buffer.data(), len, name.data(), static_cast<uint16_t>(name.size()), 0) !=
        recman::Status::Success)
      return out;
    std::string key(4, ' ');
    recman::Op op = recman::Op::GetFirst;
    while (true) {
      len = static_cast<uint16_t>(buffer.size());
      if (rm.call(op, pos, buffer.data(), len, key.data(), 4, 0) != recman::Status::Success) break;
      std::string rec = buffer.substr(0, len);
      out[store::kRecordNumber.get(reinterpret_cast<const uint8_t*>(rec.data()))] = rec;
      op = recman::Op::GetNext;
    }
    rm.call(recman::Op::Close, pos, buffer.data(), len, key.data(), 4, 0);
    return out;
  }

  template <class Record>
  static Record as(const std::string& bytes) {
    Record r;
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), Record::kLength), r.bytes.begin());
    return r;
  }
  store::PersonRecord person(uint32_t n) const { return as<store::PersonRecord>(records(store::DataFile::Person).at(n)); }
  store::MarriageRecord marriage(uint32_t n) const {
    return as<store::MarriageRecord>(records(store::DataFile::Marriage).at(n));
  }
};

}  // namespace rw::convert::testing
