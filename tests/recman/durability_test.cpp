// A writer killed at any instant leaves a sound data file: every insert it
// was told had succeeded is there, no record is torn, transactions are all
// or nothing, and every index agrees with the records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "recman_support.h"

namespace rw::recman::test {
namespace {

constexpr uint32_t kBatch = 5;

// Record n of batch `first` (of `size` records): every byte follows from the
// three numbers, so a torn record cannot pass for a whole one.
std::string writerRecord(uint32_t n, uint32_t first, uint32_t size) {
  const std::string code = (n % 2 ? "c" : "C") + std::to_string(n % 17);
  const std::string ident = n % 3 == 0 ? "" : "id" + std::to_string(n);
  const std::string place = (n % 2 ? "p" : "P") + std::to_string(n);
  std::string r = sampleRecord(n, code, ident, place);
  r.replace(37, 10, pad(std::to_string(first), 10));
  r.replace(47, 2, pad(std::to_string(size), 2));
  for (size_t i = 49; i < r.size(); ++i) r[i] = static_cast<char>('a' + (n + i) % 26);
  return r;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Runs in the child: inserts until killed, reporting each acknowledged
// record number on the pipe.  Odd rounds insert in transactions of kBatch.
[[noreturn]] void writer(const std::string& path, int round, int out) {
  RecordManager rm;
  Client c{rm};
  if (c.open(path) != Status::Success) _exit(2);
  uint32_t next = 1;
  Status s = c.get(Op::GetLast, kNumberKey);
  if (s == Status::Success) next = c.number() + 1;
  else if (s != Status::EndOfFile) _exit(3);
  uint16_t len = 0;
  PositionBlock none;
  for (;;) {
    if (round % 2 == 0) {
      if (c.insert(writerRecord(next, next, 1)) != Status::Success) _exit(4);
      if (write(out, &next, sizeof next) != sizeof next) _exit(5);
      ++next;
      continue;
    }
    if (rm.call(Op::BeginTransaction, none, nullptr, len, nullptr, 0, 0) != Status::Success) _exit(6);
    for (uint32_t i = 0; i < kBatch; ++i)
      if (c.insert(writerRecord(next + i, next, kBatch)) != Status::Success) _exit(7);
    if (rm.call(Op::EndTransaction, none, nullptr, len, nullptr, 0, 0) != Status::Success) _exit(8);
    for (uint32_t i = 0; i < kBatch; ++i) {
      const uint32_t n = next + i;
      if (write(out, &n, sizeof n) != sizeof n) _exit(5);
    }
    next += kBatch;
  }
}

// Runs `write(round, fd)` in a child 20 times, kills it after a random
// few milliseconds each time, and gathers the record numbers it reported
// as written on the pipe `fd`.
template <class Writer>
void killWriters(uint32_t seed, int leastMs, int spanMs, Writer write, std::set<uint32_t>& acknowledged) {
  std::mt19937 random(seed);
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      write(round, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(leastMs + random() % spanMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
    uint32_t n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) acknowledged.insert(n);
    close(fds[0]);
  }
}

TEST(RecordManagerDurability, AKilledWriterLeavesEveryAcknowledgedRecordAndSoundIndexes) {
  ScratchDir dir;
  const std::string path = (dir.path / "RWPERSON.DT5").string();
  {
    RecordManager rm;
    Client c{rm};
    ASSERT_EQ(c.create(path, sampleDefinition()), Status::Success);
  }

  std::set<uint32_t> acknowledged;
  ASSERT_NO_FATAL_FAILURE(
      killWriters(20240607, 30, 90, [&](int round, int out) { writer(path, round, out); }, acknowledged));
  ASSERT_FALSE(acknowledged.empty());

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  auto query = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    return st;
  };
  sqlite3_stmt* check = query("PRAGMA integrity_check");
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);

  const auto blob = [](sqlite3_stmt* st, int col) -> std::optional<std::string> {
    if (sqlite3_column_type(st, col) == SQLITE_NULL) return std::nullopt;
    return std::string(static_cast<const char*>(sqlite3_column_blob(st, col)),
                       static_cast<size_t>(sqlite3_column_bytes(st, col)));
  };
  std::set<uint32_t> present;
  std::map<uint32_t, uint32_t> batchMembers, batchSize;
  sqlite3_stmt* rows = query("SELECT data, k0, k1, k2, k3 FROM rw_records");
  while (sqlite3_step(rows) == SQLITE_ROW) {
    const std::string data = *blob(rows, 0);
    ASSERT_EQ(data.size(), kRecordLength);
    const uint32_t n = numberOf(data);
    const uint32_t first = static_cast<uint32_t>(std::stoul(data.substr(37, 10)));
    const uint32_t size = static_cast<uint32_t>(std::stoul(data.substr(47, 2)));
    ASSERT_EQ(data, writerRecord(n, first, size)) << "record " << n << " is torn";
    present.insert(n);
    ++batchMembers[first];
    batchSize[first] = size;
    // Each key column holds the record's key as the collating sequence maps it.
    EXPECT_EQ(blob(rows, 1), numberKey(n));
    EXPECT_EQ(blob(rows, 2), upper(data.substr(4, 10)));
    const std::string ident = data.substr(14, 15);
    EXPECT_EQ(blob(rows, 3), ident == std::string(15, ' ') ? std::nullopt
                                                             : std::optional(upper(ident)));
    EXPECT_EQ(blob(rows, 4), upper(data.substr(29, 8)));
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);

  for (uint32_t n : acknowledged) EXPECT_TRUE(present.count(n)) << "acknowledged record " << n << " lost";
  for (const auto& [first, members] : batchMembers)
    EXPECT_EQ(members, batchSize[first]) << "transaction from " << first << " is partly there";

  // The manager reads the same file back along every key.
  RecordManager rm;
  Client c{rm};
  ASSERT_EQ(c.open(path), Status::Success);
  EXPECT_EQ(c.recordCount(), present.size());
  for (int key = 0; key < 4; ++key) {
    size_t walked = 0;
    for (Status s = c.get(Op::GetFirst, key); s == Status::Success; s = c.next(key)) ++walked;
    EXPECT_EQ(walked, key == kIdentKey ? present.size() - std::count_if(present.begin(), present.end(),
                                                                         [](uint32_t n) { return n % 3 == 0; })
                                       : present.size());
  }
  ASSERT_EQ(c.call(Op::Close), Status::Success);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"RWPERSON.DT5"});
}

}  // namespace
}  // namespace rw::recman::test

namespace rw::recman::test {
namespace {

// Runs in the child: each transaction inserts record n into both files,
// then reports n; runs until killed.
[[noreturn]] void pairWriter(const std::string& first, const std::string& second, int out) {
  RecordManager rm;
  Client a{rm}, b{rm};
  if (a.open(first) != Status::Success || b.open(second) != Status::Success) _exit(2);
  uint32_t next = 1;
  if (a.get(Op::GetLast, kNumberKey) == Status::Success) next = a.number() + 1;
  uint16_t len = 0;
  PositionBlock none;
  for (;; ++next) {
    if (rm.call(Op::BeginTransaction, none, nullptr, len, nullptr, 0, 0) != Status::Success) _exit(6);
    if (a.insert(writerRecord(next, next, 1)) != Status::Success) _exit(7);
    if (b.insert(writerRecord(next, next, 1)) != Status::Success) _exit(7);
    if (rm.call(Op::EndTransaction, none, nullptr, len, nullptr, 0, 0) != Status::Success) _exit(8);
    if (write(out, &next, sizeof next) != sizeof next) _exit(5);
  }
}

// What a screen's save relies on: a transaction over two files is in both
// of them or in neither, whenever the writer dies.
TEST(RecordManagerDurability, AKilledTransactionOverTwoFilesIsInBothOrInNeither) {
  ScratchDir dir;
  const std::string first = (dir.path / "RWPERSON.DT5").string();
  const std::string second = (dir.path / "RWMARR.DT5").string();
  {
    RecordManager rm;
    Client c{rm};
    ASSERT_EQ(c.create(first, sampleDefinition()), Status::Success);
    ASSERT_EQ(c.create(second, sampleDefinition()), Status::Success);
  }

  std::set<uint32_t> acknowledged;
  ASSERT_NO_FATAL_FAILURE(
      killWriters(20261213, 20, 60, [&](int, int out) { pairWriter(first, second, out); }, acknowledged));
  ASSERT_FALSE(acknowledged.empty());

  RecordManager rm;
  const auto numbers = [&](const std::string& path) {
    std::set<uint32_t> seen;
    Client c{rm};
    EXPECT_EQ(c.open(path), Status::Success);
    for (Status s = c.get(Op::GetFirst, kNumberKey); s == Status::Success; s = c.next(kNumberKey)) {
      EXPECT_EQ(c.record, writerRecord(c.number(), c.number(), 1)) << "record " << c.number() << " is torn";
      seen.insert(c.number());
    }
    EXPECT_EQ(c.call(Op::Close), Status::Success);
    return seen;
  };
  const std::set<uint32_t> inFirst = numbers(first);
  const std::set<uint32_t> inSecond = numbers(second);
  EXPECT_EQ(inFirst, inSecond) << "a transaction reached one file and not the other";
  for (uint32_t n : acknowledged) {
    EXPECT_TRUE(inFirst.count(n)) << "acknowledged transaction " << n << " lost";
  }
  // Nothing but the two files stays beside them, bar an empty-handed
  // super-journal of a commit that died before naming it in any journal.
  for (const std::string& name : dir.entries()) {
    if (name.find("-mj") != std::string::npos) continue;
    EXPECT_TRUE(name == "RWPERSON.DT5" || name == "RWMARR.DT5") << name;
  }
}

}  // namespace
}  // namespace rw::recman::test
