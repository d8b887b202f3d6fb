// The record manager's operations, statuses and key semantics, as the
// programs rely on them.
#include "recman/record_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

#include "recman_support.h"

namespace rw::recman::test {
namespace {

// Each test gets its own scratch folder, a manager whose resolver points into that folder, and an
// empty four-key PEOPLE.DT5 that `people` has already created and opened. Any other file a test
// opens by name lands in the same folder.
class RecordManagerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `dir` exists before the resolver below can be
  // called. They are torn down in reverse, so `rm` and `people` are gone before the folder is
  // removed.
  ScratchDir dir;
  // The resolver joins the given name onto the scratch folder, so "PEOPLE.DT5" becomes
  // dir.path/PEOPLE.DT5.
  RecordManager rm{RecordManagerConfig{
      .resolver = [this](std::string_view name) { return (dir.path / std::string(name)).string(); }}};
  // It binds to `rm`, which must therefore be declared above it.
  Client people{rm};

  // ASSERT inside SetUp stops the test body from running when the file cannot be made ready.
  void SetUp() override {
    ASSERT_EQ(people.create("PEOPLE.DT5", sampleDefinition()), Status::Success);
    ASSERT_EQ(people.open("PEOPLE.DT5"), Status::Success);
  }

  // Inserts records 1..n with the given codes (key 1).
  void insertCodes(const std::vector<std::string>& codes) {
    // Numbers start at 1, so the i-th code belongs to record i; insertCodes({"X", "Y"}) stores 1
    // with X and 2 with Y. The place is left empty, so sampleRecord gives each record "P<n>" and
    // unique key 3 never collides.
    uint32_t n = 0;
    for (const auto& c : codes) ASSERT_EQ(people.insert(sampleRecord(++n, c)), Status::Success);
  }

  // The record numbers met walking key `key` with get next from a first get.
  std::vector<uint32_t> walk(Op first, int key, const std::string& value = "") {
    std::vector<uint32_t> seen;
    // The walk stops at the first status that is not Success, usually EndOfFile. When the first
    // get already fails, the result is empty.
    for (Status s = people.get(first, key, value); s == Status::Success; s = people.next(key))
      seen.push_back(people.number());
    return seen;
  }
};

TEST_F(RecordManagerTest, ABlockThatNamesNoOpenFileGivesFileNotOpen) {
  // It is never opened.
  Client fresh{rm};  // 128 spaces, as the programs start them
  // It is opened and then closed, so it once named a real file.
  Client closed{rm};
  ASSERT_EQ(closed.open("PEOPLE.DT5"), Status::Success);
  ASSERT_EQ(closed.call(Op::Close), Status::Success);
  // Only operations that act on an already open block are listed. Open and Create take a file name
  // instead.
  for (Op op : {Op::Close, Op::Insert, Op::Update, Op::Delete, Op::GetEqual, Op::GetNext,
                Op::GetGreaterOrEqual, Op::GetLessOrEqual, Op::GetLast, Op::Stat,
                Op::GetPosition, Op::GetDirect}) {
    // Each failure is labelled with the numeric code of the operation being tried.
    SCOPED_TRACE(code(op));
    EXPECT_EQ(fresh.call(op), Status::FileNotOpen);
    EXPECT_EQ(closed.call(op), Status::FileNotOpen);
  }
  // A block closed by reset is refused the same way, even once its slot is reused.
  Client a{rm};
  ASSERT_EQ(a.open("PEOPLE.DT5"), Status::Success);
  // Length is a variable because call can write a length back, as the GetPosition test checks.
  uint16_t len = 0;
  ASSERT_EQ(rm.call(Op::Reset, a.pos, nullptr, len, nullptr, 0, 0), Status::Success);
  // `b` may be given the slot that `a` held before the reset. `a` must still be refused, while `b`
  // sees its own empty file and gets EndOfFile.
  Client b{rm};
  ASSERT_EQ(b.open("PEOPLE.DT5"), Status::Success);
  EXPECT_EQ(a.get(Op::GetFirst, 0), Status::FileNotOpen);
  EXPECT_EQ(b.get(Op::GetFirst, 0), Status::EndOfFile);
}

TEST_F(RecordManagerTest, OpenReportsWhatIsWrongWithTheFile) {
  // The temporary stream is flushed and closed at the end of the full expression, so each file is
  // complete before it is opened.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path / name, std::ios::binary) << bytes;
  };
  write("TEXT.DT5", "Name,Born\r\nJohn Smith,1850\r\n");
  std::string noise(8192, '\0');
  // A repeatable spread of varied bytes that does not form a record manager file.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
  write("NOISE.DT5", noise);
  write("EMPTY.DT5", "");
  {
    sqlite3* db = nullptr;
    // A genuine SQLite database holding an unrelated table. Being a valid database is not enough
    // to pass as a record manager file.
    sqlite3_open((dir.path / "OTHER.DB").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // A folder that carries a data file's name.
  std::filesystem::create_directory(dir.path / "FOLDER.DT5");

  const struct {
    std::string name;
    Status expected;
  } cases[] = {
      {"MISSING.DT5", Status::FileNotFound},
      {"NOSUCHDIR/RWPERSON.DT5", Status::FileNotFound},
      {"", Status::InvalidFileName},
      {"TEXT.DT5", Status::NotRecordManagerFile},
      {"NOISE.DT5", Status::NotRecordManagerFile},
      {"EMPTY.DT5", Status::NotRecordManagerFile},
      {"OTHER.DB", Status::NotRecordManagerFile},
      {"FOLDER.DT5", Status::NotRecordManagerFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Client per case keeps one case's failed open from affecting the next.
    Client client{rm};
    EXPECT_EQ(client.open(c.name), c.expected);
    // A failed open must leave the block with no open file.
    EXPECT_EQ(client.get(Op::GetFirst, 0), Status::FileNotOpen);
  }
}

// The resolver gets the name exactly as the program wrote it, drive letter and backslashes
// included, and whatever path it returns is the one opened.
TEST_F(RecordManagerTest, TheResolverMapsDosNamesToHostPaths) {
  std::vector<std::string> asked;
  RecordManager mapped{RecordManagerConfig{.resolver = [&](std::string_view name) {
    asked.emplace_back(name);
    return (dir.path / "PEOPLE.DT5").string();
  }}};
  Client c{mapped};
  EXPECT_EQ(c.open("C:\\DATA\\RWPERSON.DT5"), Status::Success);
  // The trailing space that Client::open puts after the name in the key buffer does not reach the
  // resolver, and the resolver is asked only once.
  EXPECT_EQ(asked, std::vector<std::string>{"C:\\DATA\\RWPERSON.DT5"});
}

TEST_F(RecordManagerTest, UniqueKeyRefusesADuplicateAndChangesNothing) {
  // "Boston" is stored through the collating sequence, so any letter case of it later folds to the
  // same key.
  ASSERT_EQ(people.insert(sampleRecord(1, "SMITHJOHN", "", "Boston")), Status::Success);
  const struct {
    std::string record;
    const char* why;
  } refused[] = {
      {sampleRecord(1, "OTHER", "", "Denver"), "same number"},
      {sampleRecord(2, "OTHER", "", "BOSTON"), "same place in other letter case"},
  };
  // Each refused insert must leave every index untouched. The count stays at 1, and the code
  // "OTHER" never reaches key 1, even though only key 0 or key 3 collided.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(people.insert(r.record), Status::DuplicateKey);
    EXPECT_EQ(people.recordCount(), 1u);
    EXPECT_EQ(people.get(Op::GetEqual, kCodeKey, "OTHER"), Status::KeyNotFound);
  }
  // An update that would collide is refused the same way.
  ASSERT_EQ(people.insert(sampleRecord(2, "LEE", "", "Denver")), Status::Success);
  // Update works on the current record, so record 2 is fetched first.
  ASSERT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(2)), Status::Success);
  // "boston" folds to "BOSTON" and collides with record 1's place.
  EXPECT_EQ(people.update(sampleRecord(2, "LEE", "", "boston")), Status::DuplicateKey);
  // Reading the record again shows the refused update left "Denver" in place.
  ASSERT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(2)), Status::Success);
  EXPECT_EQ(people.record, sampleRecord(2, "LEE", "", "Denver"));
}

// The records are 1 SMITH, 2 ADAMS, 3 smith, 4 ZIMMER, 5 Smith and 6 ADAMS. Folded, they group as
// ADAMS {2,6}, SMITH {1,3,5} and ZIMMER {4}. GetEqual lands on the oldest SMITH, and get next runs
// through its group and then moves on to ZIMMER.
TEST_F(RecordManagerTest, DuplicatesComeInInsertionOrderAlongGetNext) {
  insertCodes({"SMITH", "ADAMS", "smith", "ZIMMER", "Smith", "ADAMS"});
  EXPECT_EQ(walk(Op::GetEqual, kCodeKey, "SMITH"), (std::vector<uint32_t>{1, 3, 5, 4}));
  EXPECT_EQ(walk(Op::GetFirst, kCodeKey), (std::vector<uint32_t>{2, 6, 1, 3, 5, 4}));
  // Backwards the duplicates come newest first.
  std::vector<uint32_t> back;
  // Walking back from ZIMMER goes through SMITH 5, 3, 1 and then ADAMS 6, 2.
  for (Status s = people.get(Op::GetLast, kCodeKey); s == Status::Success;
       s = people.get(Op::GetPrevious, kCodeKey))
    back.push_back(people.number());
  EXPECT_EQ(back, (std::vector<uint32_t>{4, 5, 3, 1, 6, 2}));
}

// The stored codes are 1 abc, 2 ABD, 3 \x82TE, 4 \x90TE and 5 Zoe, which fold to ABC, ABD, \x82TE,
// \x90TE and ZOE. Bytes at or above 0x80 sort after 'Z' and are not folded into each other, so the
// order is 1, 2, 5, 3, 4.
TEST_F(RecordManagerTest, CollatingSequenceFoldsOnlyAsciiLetters) {
  // 0x82 and 0x90 are e-acute and E-acute in code page 437.
  insertCodes({"abc", "ABD", "\x82TE", "\x90TE", "Zoe"});
  EXPECT_EQ(walk(Op::GetFirst, kCodeKey), (std::vector<uint32_t>{1, 2, 5, 3, 4}));
  ASSERT_EQ(people.get(Op::GetEqual, kCodeKey, "ABC"), Status::Success);
  EXPECT_EQ(people.number(), 1u);
  // Matching happens on folded values, but the key buffer is given the record's own bytes, "abc",
  // not "ABC".
  EXPECT_EQ(people.key.substr(0, 10), pad("abc", 10)) << "the key buffer gets the stored bytes";
  // Only "te" is folded here. The 0x82 byte must still match record 3 and not record 4.
  ASSERT_EQ(people.get(Op::GetEqual, kCodeKey, "\x82te"), Status::Success);
  EXPECT_EQ(people.number(), 3u);
  ASSERT_EQ(people.get(Op::GetEqual, kCodeKey, "\x90TE"), Status::Success);
  EXPECT_EQ(people.number(), 4u);
  // The number key has no collating sequence: its bytes compare as they are.
  EXPECT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(1) ), Status::Success);
}

// An empty ident is padded to 15 spaces, and so is "  ". Both therefore equal the key's null
// value, and records 1 and 3 are left out of key 2.
TEST_F(RecordManagerTest, NullKeyStaysOutOfItsIndex) {
  ASSERT_EQ(people.insert(sampleRecord(1, "A", "  ")), Status::Success);
  ASSERT_EQ(people.insert(sampleRecord(2, "B", "X-12")), Status::Success);
  ASSERT_EQ(people.insert(sampleRecord(3, "C", "")), Status::Success);
  EXPECT_EQ(walk(Op::GetFirst, kIdentKey), (std::vector<uint32_t>{2}));
  // Searching for the null value itself finds nothing. For less-or-equal, nothing in the index
  // sorts at or below 15 spaces, because "X-12" is above them.
  EXPECT_EQ(people.get(Op::GetEqual, kIdentKey, std::string(15, ' ')), Status::KeyNotFound);
  EXPECT_EQ(people.get(Op::GetLessOrEqual, kIdentKey, std::string(15, ' ')), Status::EndOfFile);
  // Records left out of a null-keyed index are still in the file.
  EXPECT_EQ(people.recordCount(), 3u);

  // Giving a record an identification puts it in; blanking it takes it out.
  ASSERT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(3)), Status::Success);
  // "a-1" folds to "A-1", which sorts before "X-12", so record 3 enters the index ahead of record
  // 2.
  ASSERT_EQ(people.update(sampleRecord(3, "C", "a-1")), Status::Success);
  EXPECT_EQ(walk(Op::GetFirst, kIdentKey), (std::vector<uint32_t>{3, 2}));
  ASSERT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(2)), Status::Success);
  ASSERT_EQ(people.update(sampleRecord(2, "B", "")), Status::Success);
  EXPECT_EQ(walk(Op::GetFirst, kIdentKey), (std::vector<uint32_t>{3}));
}

// The records are 1 BAKER, 2 DAVIS, 3 DAVIS and 4 FOX. With two DAVIS records, the edge cases show
// which duplicate each operation picks. GetLessOrEqual "DAVIS" stops on the first one, 2, but
// GetLessOrEqual "DAVIT" comes down onto the last one, 3. GetGreaterOrEqual "DAVIT" skips both
// DAVIS records and reaches FOX, 4.
TEST_F(RecordManagerTest, RangeGetsAtTheEdges) {
  insertCodes({"BAKER", "DAVIS", "DAVIS", "FOX"});
  const struct {
    Op op;
    const char* value;
    Status status;
    uint32_t number;
  } cases[] = {
      {Op::GetGreaterOrEqual, "AARON", Status::Success, 1},
      {Op::GetGreaterOrEqual, "DAVIS", Status::Success, 2},
      {Op::GetGreaterOrEqual, "davis", Status::Success, 2},
      {Op::GetGreaterOrEqual, "DAVIT", Status::Success, 4},
      {Op::GetGreaterOrEqual, "GREEN", Status::EndOfFile, 0},
      {Op::GetGreater, "BAKER", Status::Success, 2},
      {Op::GetGreater, "FOX", Status::EndOfFile, 0},
      {Op::GetLessOrEqual, "AARON", Status::EndOfFile, 0},
      {Op::GetLessOrEqual, "DAVIS", Status::Success, 2},
      {Op::GetLessOrEqual, "DAVIT", Status::Success, 3},
      {Op::GetLessOrEqual, "ZZZ", Status::Success, 4},
      {Op::GetLess, "DAVIS", Status::Success, 1},
      {Op::GetLess, "BAKER", Status::EndOfFile, 0},
      {Op::GetEqual, "DAVIT", Status::KeyNotFound, 0},
      {Op::GetFirst, "", Status::Success, 1},
      {Op::GetLast, "", Status::Success, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(code(c.op)) + " " + c.value);
    // An empty value becomes 64 spaces in the key buffer. GetFirst and GetLast are given that too.
    EXPECT_EQ(people.get(c.op, kCodeKey, c.value), c.status);
    // The record number is checked only on success, because nothing is expected of the buffer
    // otherwise.
    if (c.status == Status::Success) {
      EXPECT_EQ(people.number(), c.number);
    }
  }
}

TEST_F(RecordManagerTest, GetNextFollowsTheKeyOfThePreviousGet) {
  // Each key orders the three records differently.
  ASSERT_EQ(people.insert(sampleRecord(1, "CARTER", "ID-B", "ROME")), Status::Success);
  // By code the order is ALLEN 2, BROWN 3, CARTER 1. By ident it is ID-A 3, ID-B 1, ID-C 2. By
  // place it is OSLO 3, PARIS 2, ROME 1. By number it is 1, 2, 3.
  ASSERT_EQ(people.insert(sampleRecord(2, "ALLEN", "ID-C", "PARIS")), Status::Success);
  ASSERT_EQ(people.insert(sampleRecord(3, "BROWN", "ID-A", "OSLO")), Status::Success);
  const struct {
    int key;
    std::string value;
    uint32_t found, next, previous;
  } cases[] = {
      {kNumberKey, numberKey(2), 2, 3, 1},
      {kCodeKey, "BROWN", 3, 1, 2},
      {kIdentKey, "ID-B", 1, 2, 3},
      {kPlaceKey, "PARIS", 2, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case checks next and previous from the same starting record along one key. For example,
    // on the code key BROWN is found as 3, next gives CARTER 1, and previous gives ALLEN 2.
    ASSERT_EQ(people.get(Op::GetEqual, c.key, c.value), Status::Success);
    EXPECT_EQ(people.number(), c.found);
    ASSERT_EQ(people.next(c.key), Status::Success);
    EXPECT_EQ(people.number(), c.next);
    ASSERT_EQ(people.get(Op::GetEqual, c.key, c.value), Status::Success);
    ASSERT_EQ(people.get(Op::GetPrevious, c.key), Status::Success);
    EXPECT_EQ(people.number(), c.previous);
    // Asking for get next on any key other than the one the last get used is refused. Key 3 wraps
    // around to key 0.
    EXPECT_EQ(people.next((c.key + 1) % 4), Status::DifferentKeyNumber);
  }
  ASSERT_EQ(people.get(Op::GetLast, kCodeKey), Status::Success);
  EXPECT_EQ(people.next(kCodeKey), Status::EndOfFile);
  // On EndOfFile the buffer still holds the blanks that get() put there before the call.
  EXPECT_EQ(people.record, std::string(kRecordLength, ' ')) << "status 9 returns no record";

  Client other{rm};
  ASSERT_EQ(other.open("PEOPLE.DT5"), Status::Success);
  // A newly opened block has no position, so get next does not start at the beginning. It is
  // refused.
  EXPECT_EQ(other.next(kCodeKey), Status::InvalidPositioning);
}

// Codes 1 ADAMS and 2 CLARK are stored first.
TEST_F(RecordManagerTest, InsertAndUpdateLeaveTheFilePositionedOnTheirKey) {
  insertCodes({"ADAMS", "CLARK"});
  // Giving key 1 to Insert places the block on BAKER in that key. The key buffer then holds BAKER,
  // and get next goes on to CLARK, record 2.
  ASSERT_EQ(people.insert(sampleRecord(3, "BAKER"), kCodeKey), Status::Success);
  EXPECT_EQ(people.key.substr(0, 10), pad("BAKER", 10));
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 2u);
  // The update acts on record 2, the current one. It leaves the block on AARON, which sorts first,
  // so get next reaches ADAMS, record 1.
  ASSERT_EQ(people.update(sampleRecord(2, "AARON"), kCodeKey), Status::Success);
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 1u);
  // Opening again through the same block starts with no position.
  ASSERT_EQ(people.open("PEOPLE.DT5"), Status::Success);
  // Open resets the position, but the three records stay.
  EXPECT_EQ(people.next(kCodeKey), Status::InvalidPositioning);
  EXPECT_EQ(people.recordCount(), 3u);
}

TEST_F(RecordManagerTest, GetDirectReturnsToTheRecordAndItsKeyPath) {
  // The records are 1 KING, 2 JONES, 3 KING, 4 KING and 5 LANG.
  insertCodes({"KING", "JONES", "KING", "KING", "LANG"});
  // Stand on the second KING, as the person search does before it reports a match.
  ASSERT_EQ(people.get(Op::GetEqual, kCodeKey, "KING"), Status::Success);
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  ASSERT_EQ(people.number(), 3u);
  std::string saved(4, '\0');
  uint16_t len = 4;
  // GetPosition writes a 4-byte position of the current record into the data buffer and sets the
  // length to 4.
  ASSERT_EQ(rm.call(Op::GetPosition, people.pos, saved.data(), len, people.key.data(), 64, kCodeKey),
            Status::Success);
  EXPECT_EQ(len, 4);

  // The block moves to a different record along a different key, so GetDirect must restore both.
  ASSERT_EQ(people.get(Op::GetFirst, kNumberKey), Status::Success);  // elsewhere, other key
  people.record.assign(kRecordLength, ' ');
  // GetDirect reads the position from the first four bytes of the data buffer. The rest of the
  // buffer is reset to a full record length so the record fits.
  people.record.replace(0, 4, saved);
  people.dataLen = kRecordLength;
  // The key number given to GetDirect becomes the path for the following get next calls. From
  // record 3 on the code key, they reach the third KING, 4, and then LANG, 5.
  ASSERT_EQ(people.call(Op::GetDirect, kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 3u);
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 4u) << "get next goes on along the key given to get direct";
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 5u);

  const struct {
    uint32_t position;
    int key;
    Status status;
  } refused[] = {
      {0, kCodeKey, Status::InvalidRecordAddress},
      {99, kCodeKey, Status::InvalidRecordAddress},
      {1, kIdentKey, Status::NullKeyPath},  // record 1 has no identification
      {1, 7, Status::InvalidKeyNumber},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.position);
    people.record.assign(kRecordLength, ' ');
    // The position is written through the file's own layout helper instead of hand-built bytes.
    layout::physicalPosition.set(reinterpret_cast<uint8_t*>(people.record.data()), r.position);
    people.dataLen = kRecordLength;
    EXPECT_EQ(people.call(Op::GetDirect, r.key), r.status);
  }
}

TEST_F(RecordManagerTest, ShortBuffersAreRefusedOrFilledAsFarAsTheyGo) {
  ASSERT_EQ(people.insert(sampleRecord(1, "SHORT")), Status::Success);
  std::string small(20, '#');
  uint16_t len = 20;
  std::string key = numberKey(1);
  // The 20-byte buffer cannot hold the 60-byte record. The status says so, but the buffer is still
  // filled as far as it goes, and the length stays 20.
  EXPECT_EQ(rm.call(Op::GetEqual, people.pos, small.data(), len, key.data(), 4, kNumberKey),
            Status::DataBufferTooShort);
  EXPECT_EQ(len, 20);
  EXPECT_EQ(small, sampleRecord(1, "SHORT").substr(0, 20));

  // A key buffer narrower than the key is never read past.
  std::string narrow = "SHORT";
  len = kRecordLength;
  // Key 1 is 10 bytes long and the key buffer declares only 5, so the call is refused before
  // anything past those 5 bytes is read.
  EXPECT_EQ(rm.call(Op::GetEqual, people.pos, people.record.data(), len, narrow.data(), 5, kCodeKey),
            Status::KeyBufferTooShort);

  // Inserting fewer or more bytes than the fixed record changes nothing.
  EXPECT_EQ(people.insert(sampleRecord(2, "X").substr(0, 40)), Status::DataBufferTooShort);
  // Records are fixed at 60 bytes. A 40-byte insert and a 65-byte insert are both refused with the
  // same status, and the count shows neither was stored.
  EXPECT_EQ(people.insert(sampleRecord(2, "X") + "extra"), Status::DataBufferTooShort);
  EXPECT_EQ(people.recordCount(), 1u);

  // Stat with a buffer too small for the file definition.
  std::string def(30, '\0');
  len = 30;
  // The 30-byte buffer cannot hold even the header and key specs of the definition that Stat
  // returns.
  EXPECT_EQ(rm.call(Op::Stat, people.pos, def.data(), len, people.key.data(), 64, 0),
            Status::DataBufferTooShort);
}

TEST_F(RecordManagerTest, InvalidKeyNumbersAndOperations) {
  ASSERT_EQ(people.insert(sampleRecord(1, "A")), Status::Success);
  // The file has keys 0 to 3, so both 4 and -1 are out of range. Insert checks its key number too,
  // although it writes every key.
  for (Op op : {Op::GetEqual, Op::GetFirst, Op::GetGreaterOrEqual, Op::Insert}) {
    SCOPED_TRACE(code(op));
    people.record = sampleRecord(2, "B");
    people.dataLen = kRecordLength;
    EXPECT_EQ(people.call(op, 4), Status::InvalidKeyNumber);
    EXPECT_EQ(people.call(op, -1), Status::InvalidKeyNumber);
  }
  EXPECT_EQ(people.recordCount(), 1u);

  int status = -1;
  uint16_t len = kRecordLength;
  // This overload of call takes a raw operation code and reports the status through an int. The
  // code used here is not one the manager accepts.
  rm.call(16, status, people.pos, people.record.data(), len, people.key.data(), 64, 0);
  EXPECT_EQ(status, code(Status::InvalidOperation));
  // A get with a lock bias reads as the plain get does.
  people.key = numberKey(1) + std::string(60, ' ');
  rm.call(105, status, people.pos, people.record.data(), len, people.key.data(), 64, 0);
  // A status of 0 means success, and the record comes back just as with the plain get.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(people.number(), 1u);
}

TEST_F(RecordManagerTest, UpdateAndDeleteWorkOnTheCurrentRecord) {
  insertCodes({"ONE", "TWO", "THREE"});
  Client fresh{rm};
  ASSERT_EQ(fresh.open("PEOPLE.DT5"), Status::Success);
  // A block that has never read a record has no current record, so update and delete both have
  // nothing to act on.
  EXPECT_EQ(fresh.update(sampleRecord(1, "NEW")), Status::InvalidPositioning);
  EXPECT_EQ(fresh.call(Op::Delete), Status::InvalidPositioning);

  ASSERT_EQ(people.get(Op::GetEqual, kNumberKey, numberKey(2)), Status::Success);
  // The number key is marked as not modifiable, so changing 2 into 9 is refused.
  EXPECT_EQ(people.update(sampleRecord(9, "TWO")), Status::KeyNotModifiable);
  // ALPHA now sorts first, giving the order ALPHA 2, ONE 1, THREE 3.
  ASSERT_EQ(people.update(sampleRecord(2, "ALPHA"), kCodeKey), Status::Success);
  EXPECT_EQ(people.key.substr(0, 10), pad("ALPHA", 10));
  EXPECT_EQ(walk(Op::GetFirst, kCodeKey), (std::vector<uint32_t>{2, 1, 3}));

  // After a delete get next goes on from where the record stood.
  ASSERT_EQ(people.get(Op::GetEqual, kCodeKey, "ONE"), Status::Success);
  ASSERT_EQ(people.call(Op::Delete), Status::Success);
  // After a delete there is no current record to update or to report a position for. A position
  // along the key is still kept, though.
  EXPECT_EQ(people.update(sampleRecord(1, "ONE")), Status::InvalidPositioning);
  uint16_t len = 4;
  std::string position(4, '\0');
  // GetPosition needs no key buffer, so a null one with length 0 is given.
  EXPECT_EQ(rm.call(Op::GetPosition, people.pos, position.data(), len, nullptr, 0, 0),
            Status::InvalidPositioning);
  // From where ONE stood, get next reaches THREE, record 3.
  ASSERT_EQ(people.next(kCodeKey), Status::Success);
  EXPECT_EQ(people.number(), 3u);
  EXPECT_EQ(people.recordCount(), 2u);
}

TEST_F(RecordManagerTest, StatLaysOutTheFileDefinitionWithTheRecordCountAtOffsetSix) {
  // The person file's create buffer built by hand: 16 + 4 x 16 + 265 = 345 bytes.
  std::vector<uint8_t> create(345, 0);
  // Each 16-bit field is written low byte first.
  auto put16 = [&](size_t at, uint16_t v) {
    create[at] = static_cast<uint8_t>(v);
    create[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // Offset 0 holds 992, the length that every record inserted below has.
  put16(0, 992);
  put16(2, 1024);
  put16(4, 4);
  put16(10, 9);
  // Each row is written at offsets 0, 2 and 4 of a key's 16-byte spec.
  const uint16_t keys[4][3] = {{1, 4, 256}, {5, 10, 291}, {15, 40, 291}, {95, 15, 299}};
  for (size_t k = 0; k < 4; ++k) {
    put16(16 + 16 * k, keys[k][0]);
    put16(18 + 16 * k, keys[k][1]);
    put16(20 + 16 * k, keys[k][2]);
  }
  // This is byte 11 of the fourth key's spec, offset 75. It is the null value that the Stat check
  // reads back.
  create[16 + 16 * 3 + 11] = ' ';
  const auto acs = upperCaseSequence();
  // The collating sequence follows the 16-byte header and the four 16-byte key specs, starting at
  // offset 80.
  std::copy(acs.begin(), acs.end(), create.begin() + 80);
  std::string name = "RWPERSON.DT5 ";
  uint16_t len = 345;
  Client person{rm};
  // 13 is the length of "RWPERSON.DT5 ", trailing space included.
  ASSERT_EQ(rm.call(Op::Create, person.pos, create.data(), len, name.data(), 13, 0),
            Status::Success);
  ASSERT_EQ(person.open("RWPERSON.DT5"), Status::Success);
  for (uint32_t n = 1; n <= 3; ++n) {
    std::string rec(992, ' ');
    rec.replace(0, 4, numberKey(n));
    // String offsets start at 0 while key positions start at 1. So "Smith" or "Jones" at offset 14
    // falls inside key 2, which starts at position 15.
    rec.replace(14, 5, n == 2 ? "Smith" : "Jones");
    person.record = rec;
    person.dataLen = 992;
    ASSERT_EQ(person.call(Op::Insert), Status::Success);
  }

  // The 0xEE fill makes any byte that Stat fails to write show up as a mismatch.
  std::vector<uint8_t> answer(345, 0xEE);
  std::string key64(64, ' ');
  len = 345;
  ASSERT_EQ(rm.call(Op::Stat, person.pos, answer.data(), len, key64.data(), 64, 0),
            Status::Success);
  EXPECT_EQ(len, 345);
  const uint8_t count[4] = {3, 0, 0, 0};
  // Create left bytes 6 to 9 at zero, so they are checked against the count and skipped in the
  // comparisons that follow.
  EXPECT_TRUE(std::equal(count, count + 4, answer.begin() + 6)) << "record count, low byte first";
  EXPECT_TRUE(std::equal(create.begin(), create.begin() + 6, answer.begin()));
  EXPECT_TRUE(std::equal(create.begin() + 10, create.begin() + 16, answer.begin() + 10));
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const size_t at = 16 + 16 * k;
    EXPECT_TRUE(std::equal(create.begin() + at, create.begin() + at + 6, answer.begin() + at));
    EXPECT_EQ(answer[at + 11], create[at + 11]) << "null value";
    // The expected distinct values are 3, 1, 2 and 0. Key 0 sees three numbers. Key 1, at bytes 4
    // to 13, is all spaces in every record, giving 1. Key 2 sees "Smith" and "Jones", giving 2.
    // Key 3, at bytes 94 to 108, is all spaces, which equals its null value, so no record enters
    // it and the count is 0.
    const uint32_t unique = layout::key_segment::uniqueValues.get(answer.data() + at);
    EXPECT_EQ(unique, std::vector<uint32_t>({3, 1, 2, 0})[k]);
  }
  EXPECT_TRUE(std::equal(create.begin() + 80, create.end(), answer.begin() + 80));
}

TEST_F(RecordManagerTest, CreateReplacesAnExistingFile) {
  insertCodes({"A", "B"});
  Client creator{rm};
  // `people` still has the file open.
  EXPECT_EQ(creator.create("PEOPLE.DT5", sampleDefinition()), Status::AccessDenied)
      << "an open file is not replaced under its users";
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  // With key number -1, create refuses to replace an existing file. With the default 0, it
  // replaces it.
  EXPECT_EQ(creator.create("PEOPLE.DT5", sampleDefinition(), -1), Status::FileAlreadyExists);
  ASSERT_EQ(creator.create("PEOPLE.DT5", sampleDefinition()), Status::Success);
  ASSERT_EQ(people.open("PEOPLE.DT5"), Status::Success);
  EXPECT_EQ(people.recordCount(), 0u);
  // The replaced file is the only entry in the folder, with no temporary or journal files left
  // beside it.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"PEOPLE.DT5"});

  Client nowhere{rm};
  // Creating in a missing folder gives CreateIoError, whereas opening such a path gives
  // FileNotFound.
  EXPECT_EQ(nowhere.create("NOSUCHDIR/X.DT5", sampleDefinition()), Status::CreateIoError);
}

TEST_F(RecordManagerTest, CreateChecksTheFileDefinition) {
  // Each case starts from the valid sample definition with exactly one thing changed.
  const auto with = [](auto change) {
    FileDefinition s = sampleDefinition();
    change(s);
    return s.encode();
  };
  std::vector<uint8_t> withoutCollatingSequence = sampleDefinition().encode();
  // This removes the last 265 bytes, the size of upperCaseSequence's table.
  withoutCollatingSequence.resize(withoutCollatingSequence.size() - 265);
  const struct {
    const char* why;
    std::vector<uint8_t> buffer;
    Status status;
  } cases[] = {
      {"page size", with([](FileDefinition& s) { s.pageSize = 1000; }), Status::PageSizeError},
      {"record length", with([](FileDefinition& s) { s.recordLength = 2; }), Status::InvalidRecordLength},
      {"no keys", with([](FileDefinition& s) { s.keys.clear(); }), Status::NumberOfKeys},
      {"key past the record",
       with([](FileDefinition& s) { s.keys[1].segments[0].position = 55; }), Status::InvalidKeyPosition},
      {"key length 0", with([](FileDefinition& s) { s.keys[1].segments[0].length = 0; }),
       Status::InvalidKeyLength},
      {"no signature", with([](FileDefinition& s) { (*s.collating)[0] = 0; }),
       Status::InvalidCollatingSequence},
      {"unknown key type",
       with([](FileDefinition& s) { s.keys[0].segments[0].type = 7; }), Status::KeyTypeError},
      {"segments disagree on duplicates", with([](FileDefinition& s) {
         // kSegmented on the first segment joins it to the segment pushed next, whose flags differ
         // from the first segment's.
         s.keys[1].segments[0].flags |= layout::key_flag::kSegmented;
         s.keys[1].segments.push_back(segment(40, 4, 256 | 2));
       }),
       Status::InconsistentKeyFlags},
      {"collating sequence missing", withoutCollatingSequence, Status::DataBufferTooShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A copy is taken because call needs a writable buffer.
    std::vector<uint8_t> buf = c.buffer;
    uint16_t len = static_cast<uint16_t>(buf.size());
    std::string name = "BAD.DT5 ";
    PositionBlock pos;
    // 8 is the length of "BAD.DT5 ".
    EXPECT_EQ(rm.call(Op::Create, pos, buf.data(), len, name.data(), 8, 0), c.status);
    // A refused create leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "BAD.DT5"));
  }
}

TEST_F(RecordManagerTest, SegmentedAndIntegerKeysSortByValue) {
  FileDefinition def;
  def.recordLength = 12;
  def.pageSize = 512;
  // Sorted numerically, the values go -70000, -3, 0, 5, 300. Comparing their little-endian bytes
  // without sign would give a different order.
  Key k0;  // a little-endian signed integer
  k0.segments = {segment(1, 4, 256)};
  k0.segments[0].type = layout::key_type::kInteger;
  k0.length = 4;
  k0.duplicates = false;
  Key k1;  // two segments: a letter, then a descending byte
  // The five records carry (B,1) with 5, (A,1) with -3, (B,9) with 300, (A,5) with 0 and (B,5)
  // with -70000. The letter sorts ascending and the byte descending, giving the order A5 0, A1 -3,
  // B9 300, B5 -70000, B1 5.
  k1.segments = {segment(5, 1, 256 | 16 | 1), segment(6, 1, 256 | 64 | 1)};
  k1.length = 2;
  def.keys = {k0, k1};
  Client c{rm};
  ASSERT_EQ(c.create("INTS.DT5", def), Status::Success);
  ASSERT_EQ(c.open("INTS.DT5"), Status::Success);
  const int32_t values[] = {5, -3, 300, 0, -70000};
  const char seg[][2] = {{'B', 1}, {'A', 1}, {'B', 9}, {'A', 5}, {'B', 5}};
  for (int i = 0; i < 5; ++i) {
    std::string rec(12, ' ');
    // The value's two's-complement bytes are stored low byte first.
    for (int b = 0; b < 4; ++b) rec[b] = static_cast<char>(static_cast<uint32_t>(values[i]) >> (8 * b));
    rec[4] = seg[i][0];
    rec[5] = seg[i][1];
    c.record = rec;
    c.dataLen = 12;
    ASSERT_EQ(c.call(Op::Insert), Status::Success);
  }
  const auto order = [&](int key) {
    std::vector<int> seen;
    // dataLen is reset to 12 before every call, because the call can write a length back into it.
    c.dataLen = 12;
    for (Status s = c.call(Op::GetFirst, key); s == Status::Success; s = c.call(Op::GetNext, key)) {
      int32_t v = 0;
      uint32_t u = 0;
      // Going through uint8_t keeps a high byte from sign-extending before the shift.
      for (int b = 0; b < 4; ++b) u |= uint32_t{static_cast<uint8_t>(c.record[b])} << (8 * b);
      v = static_cast<int32_t>(u);
      seen.push_back(v);
      c.dataLen = 12;
    }
    return seen;
  };
  EXPECT_EQ(order(0), (std::vector<int>{-70000, -3, 0, 5, 300}));
  EXPECT_EQ(order(1), (std::vector<int>{0, -3, 300, -70000, 5}));
}

TEST_F(RecordManagerTest, TransactionsCommitOrLeaveNothing) {
  Client places{rm};
  ASSERT_EQ(places.create("PLACES.DT5", sampleDefinition()), Status::Success);
  ASSERT_EQ(places.open("PLACES.DT5"), Status::Success);
  uint16_t len = 0;
  PositionBlock none;
  // Transaction operations take an empty position block and no buffers.
  auto tx = [&](Op op) { return rm.call(op, none, nullptr, len, nullptr, 0, 0); };

  // Ending or aborting is refused when no transaction is open, and a second begin is refused while
  // one is open.
  EXPECT_EQ(tx(Op::EndTransaction), Status::TransactionError);
  EXPECT_EQ(tx(Op::AbortTransaction), Status::TransactionError);
  ASSERT_EQ(tx(Op::BeginTransaction), Status::Success);
  EXPECT_EQ(tx(Op::BeginTransaction), Status::TransactionActive);
  ASSERT_EQ(people.insert(sampleRecord(1, "A")), Status::Success);
  ASSERT_EQ(places.insert(sampleRecord(1, "B")), Status::Success);
  // A file cannot be closed while a transaction holds changes to it.
  EXPECT_EQ(people.call(Op::Close), Status::OperationNotAllowed);
  // The abort takes back the inserts in both files and clears the position, so get next has
  // nothing to continue from.
  ASSERT_EQ(tx(Op::AbortTransaction), Status::Success);
  EXPECT_EQ(people.recordCount(), 0u);
  EXPECT_EQ(places.recordCount(), 0u);
  EXPECT_EQ(people.next(0), Status::InvalidPositioning);

  ASSERT_EQ(tx(Op::BeginTransaction), Status::Success);
  for (uint32_t n = 1; n <= 50; ++n) ASSERT_EQ(people.insert(sampleRecord(n, "A")), Status::Success);
  ASSERT_EQ(places.insert(sampleRecord(1, "B")), Status::Success);
  // The duplicate is refused, but the transaction stays open. It commits 50 people and 1 place.
  EXPECT_EQ(people.insert(sampleRecord(7, "dup")), Status::DuplicateKey) << "the transaction goes on";
  ASSERT_EQ(tx(Op::EndTransaction), Status::Success);
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  ASSERT_EQ(places.call(Op::Close), Status::Success);

  // A second manager reads the files afresh, which shows the committed records are in the files
  // themselves.
  RecordManager later{RecordManagerConfig{
      .resolver = [this](std::string_view name) { return (dir.path / std::string(name)).string(); }}};
  Client again{later}, again2{later};
  ASSERT_EQ(again.open("PEOPLE.DT5"), Status::Success);
  ASSERT_EQ(again2.open("PLACES.DT5"), Status::Success);
  EXPECT_EQ(again.recordCount(), 50u);
  EXPECT_EQ(again2.recordCount(), 1u);
}

TEST_F(RecordManagerTest, AClosedFileIsOnePlainFile) {
  insertCodes({"A", "B"});
  uint16_t len = 0;
  PositionBlock none;
  ASSERT_EQ(rm.call(Op::BeginTransaction, none, nullptr, len, nullptr, 0, 0), Status::Success);
  ASSERT_EQ(people.insert(sampleRecord(3, "C")), Status::Success);
  ASSERT_EQ(rm.call(Op::EndTransaction, none, nullptr, len, nullptr, 0, 0), Status::Success);
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  // After commit and close, the folder holds no journal or side files.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"PEOPLE.DT5"});

  // The file alone, copied byte for byte, holds everything.
  std::filesystem::copy_file(dir.path / "PEOPLE.DT5", dir.path / "COPY.DT5");
  Client copy{rm};
  ASSERT_EQ(copy.open("COPY.DT5"), Status::Success);
  EXPECT_EQ(copy.recordCount(), 3u);
  ASSERT_EQ(rm.call(Op::Reset, none, nullptr, len, nullptr, 0, 0), Status::Success);
  // After the reset the folder holds exactly the two data files.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"COPY.DT5", "PEOPLE.DT5"}));
}

TEST_F(RecordManagerTest, FiveFilesKeepTheirOwnPositions) {
  const char* names[] = {"RWPERSON.DT5", "RWMARR.DT5", "RWLOCATE.DT5", "RWSOURCE.DT5", "RWMAIL.DT5"};
  std::vector<std::unique_ptr<Client>> files;
  for (int f = 0; f < 5; ++f) {
    files.push_back(std::make_unique<Client>(rm));
    ASSERT_EQ(files[f]->create(names[f], sampleDefinition()), Status::Success);
    ASSERT_EQ(files[f]->open(names[f]), Status::Success);
    for (uint32_t n = 1; n <= 4; ++n)
      ASSERT_EQ(files[f]->insert(sampleRecord(n * 10 + f, "F" + std::to_string(f))), Status::Success);
    ASSERT_EQ(files[f]->get(Op::GetFirst, kNumberKey), Status::Success);
  }
  // A second block on the person file walks on its own.
  Client second{rm};
  ASSERT_EQ(second.open("RWPERSON.DT5"), Status::Success);
  ASSERT_EQ(second.get(Op::GetLast, kNumberKey), Status::Success);
  // The files are stepped in turn, one get next each per round. Each must reach step*10+f, so no
  // block's position is disturbed by the others.
  for (uint32_t step = 2; step <= 4; ++step) {
    for (int f = 0; f < 5; ++f) {
      ASSERT_EQ(files[f]->next(kNumberKey), Status::Success);
      EXPECT_EQ(files[f]->number(), step * 10 + f);
    }
  }
  // `files[0]` has moved to 40 on the same file, yet the second block's position is its own, so
  // previous from 40 gives 30.
  ASSERT_EQ(second.get(Op::GetPrevious, kNumberKey), Status::Success);
  EXPECT_EQ(second.number(), 30u);
}

TEST_F(RecordManagerTest, StopLeavesTheManagerInactiveUntilStarted) {
  ASSERT_EQ(people.insert(sampleRecord(1, "A")), Status::Success);
  uint16_t len = 0;
  // Stop leaves the data file and no side files.
  ASSERT_EQ(rm.call(Op::Stop, people.pos, nullptr, len, nullptr, 0, 0), Status::Success);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"PEOPLE.DT5"});
  Client c{rm};
  EXPECT_EQ(c.open("PEOPLE.DT5"), Status::ManagerInactive);
  EXPECT_EQ(people.get(Op::GetFirst, 0), Status::ManagerInactive);
  EXPECT_EQ(c.create("NEW.DT5", sampleDefinition()), Status::ManagerInactive);
  rm.start();
  // After start, blocks opened before the stop no longer name an open file, but the data written
  // before the stop is still there.
  EXPECT_EQ(people.get(Op::GetFirst, 0), Status::FileNotOpen);
  ASSERT_EQ(c.open("PEOPLE.DT5"), Status::Success);
  EXPECT_EQ(c.recordCount(), 1u);
}

TEST_F(RecordManagerTest, ReadOnlyModeRefusesWrites) {
  ASSERT_EQ(people.insert(sampleRecord(1, "A")), Status::Success);
  Client reader{rm};
  // Opened with mode -2, the block can read but every write is refused.
  ASSERT_EQ(reader.open("PEOPLE.DT5", -2), Status::Success);
  EXPECT_EQ(reader.insert(sampleRecord(2, "B")), Status::AccessDenied);
  ASSERT_EQ(reader.get(Op::GetFirst, 0), Status::Success);
  EXPECT_EQ(reader.update(sampleRecord(1, "C")), Status::AccessDenied);
  EXPECT_EQ(reader.call(Op::Delete), Status::AccessDenied);
  EXPECT_EQ(reader.recordCount(), 1u);
}

TEST_F(RecordManagerTest, AFullDiskGivesStatus18AndNoHalfRecord) {
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  RecordManager small{RecordManagerConfig{
      .resolver = [this](std::string_view name) { return (dir.path / std::string(name)).string(); },
      .maxFilePages = 12}};
  Client c{small};
  ASSERT_EQ(c.open("PEOPLE.DT5"), Status::Success);
  uint32_t n = 0;
  Status s = Status::Success;
  // The upper bound on n stops the loop if the cap is never reached.
  while (s == Status::Success && n < 100000) {
    ++n;
    s = c.insert(sampleRecord(n, "FULL" + std::to_string(n)));
  }
  EXPECT_EQ(s, Status::DiskFull);
  // The failed insert n left nothing behind: only n-1 records remain, and record n cannot be
  // found.
  EXPECT_EQ(c.recordCount(), n - 1);
  EXPECT_EQ(c.get(Op::GetEqual, kNumberKey, numberKey(n)), Status::KeyNotFound);

  // Inside a transaction the failure ends the transaction: nothing of it stays.
  ASSERT_EQ(c.get(Op::GetEqual, kNumberKey, numberKey(1)), Status::Success);
  // Deleting record 1 leaves n-2 records before the transaction begins.
  ASSERT_EQ(c.call(Op::Delete), Status::Success);
  uint16_t len = 0;
  PositionBlock none;
  ASSERT_EQ(small.call(Op::BeginTransaction, none, nullptr, len, nullptr, 0, 0), Status::Success);
  s = Status::Success;
  // Starting 1000 above n keeps the transaction's numbers clear of every stored one.
  uint32_t m = n + 1000;
  while (s == Status::Success) {
    ++m;
    s = c.insert(sampleRecord(m, "TX" + std::to_string(m)));
  }
  EXPECT_EQ(s, Status::DiskFull);
  // Once DiskFull has ended the transaction, later inserts and the end are refused with the same
  // status.
  EXPECT_EQ(c.insert(sampleRecord(++m, "AFTER")), Status::DiskFull);
  EXPECT_EQ(small.call(Op::EndTransaction, none, nullptr, len, nullptr, 0, 0), Status::DiskFull);
  // None of the transaction's inserts remain, so the count is the n-2 left before it began.
  EXPECT_EQ(c.recordCount(), n - 2);
}

TEST_F(RecordManagerTest, ADamagedFileGivesStatusesNotACrash) {
  for (uint32_t n = 1; n <= 400; ++n) ASSERT_EQ(people.insert(sampleRecord(n, "DAMAGE")), Status::Success);
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  const auto path = dir.path / "PEOPLE.DT5";
  // Cutting the closed file to half its size damages the stored data.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  Client c{rm};
  Status s = c.open("PEOPLE.DT5");
  if (s == Status::Success) {
    for (s = c.get(Op::GetFirst, kCodeKey); s == Status::Success; s = c.next(kCodeKey)) {
    }
  }
  // `s` holds either the failed open's status or the status that ended the walk.
  EXPECT_TRUE(s == Status::IoError || s == Status::NotRecordManagerFile) << code(s);
}

}  // namespace
}  // namespace rw::recman::test

namespace rw::recman::test {
namespace {

// Changes made to a closed data file by some other tool, and what opening
// it answers afterwards.
TEST_F(RecordManagerTest, AFileWhoseTablesContradictItsDefinitionIsRefused) {
  insertCodes({"A", "B", "C"});
  ASSERT_EQ(people.call(Op::Close), Status::Success);
  const auto path = dir.path / "PEOPLE.DT5";
  const std::string original = (dir.path / "ORIGINAL.DT5").string();
  // The untouched copy is kept so that each case starts again from the same file.
  std::filesystem::copy_file(path, original);

  // Each SQL statement edits the tables inside the closed data file directly. Opening must then
  // refuse any index that no longer matches the definition. Emptying key 2, whose null keys stay
  // out of its index anyway, is still accepted.
  const struct {
    const char* what;
    const char* sql;
    Status expected;
  } cases[] = {
      {"unique number index dropped", "DROP INDEX rw_key0", Status::NotRecordManagerFile},
      {"unique index made a duplicates one",
       "DROP INDEX rw_key3; CREATE INDEX rw_key3 ON rw_records(k3)", Status::NotRecordManagerFile},
      {"null key index no longer partial",
       "DROP INDEX rw_key2; CREATE INDEX rw_key2 ON rw_records(k2)", Status::NotRecordManagerFile},
      {"index on another column",
       "DROP INDEX rw_key1; CREATE INDEX rw_key1 ON rw_records(k2)", Status::NotRecordManagerFile},
      {"key column added", "ALTER TABLE rw_records ADD COLUMN k4 BLOB", Status::NotRecordManagerFile},
      {"number key emptied", "UPDATE rw_records SET k0 = NULL", Status::IoError},
      {"null key emptied (allowed)", "UPDATE rw_records SET k2 = NULL", Status::Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is restored before every case so that the edits do not build up.
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Client client{rm};
    EXPECT_EQ(client.open("PEOPLE.DT5"), c.expected);
    // Only an open that succeeds leaves a file that needs closing.
    if (c.expected == Status::Success) {
      EXPECT_EQ(client.call(Op::Close), Status::Success);
    }
  }
}

TEST_F(RecordManagerTest, CreateRemovesTheTemporariesOfDeadCreationsOnly) {
  // A process id that is surely dead: a child that has been waited for.
  const pid_t dead = ::fork();
  // The child exits at once, and waitpid reaps it, so its id names no running process.
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // Temporary files are named after the data file, then ".rwnew", then a process id, sometimes
  // with "-journal" added.
  const std::string deadMark = ".rwnew" + std::to_string(dead);
  // The parent of the test process is still alive, so its mark counts as a live creation.
  const std::string liveMark = ".rwnew" + std::to_string(::getppid());
  for (const std::string& name : std::vector<std::string>{"NEW.DT5" + deadMark, "NEW.DT5" + deadMark + "-journal",
                                 "NEW.DT5" + liveMark, "NEW.DT5.rwnewX1", "OTHER.DT5" + deadMark})
    std::ofstream(dir.path / name) << "left over";

  Client created{rm};
  // Creating NEW.DT5 removes only the leftovers that name NEW.DT5 and a dead process. The live
  // process's file, the one whose mark is not a number, and the one belonging to OTHER.DT5 all
  // stay.
  ASSERT_EQ(created.create("NEW.DT5", sampleDefinition()), Status::Success);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"NEW.DT5", "NEW.DT5" + liveMark, "NEW.DT5.rwnewX1",
                                                      "OTHER.DT5" + deadMark, "PEOPLE.DT5"}));
}

}  // namespace
}  // namespace rw::recman::test
