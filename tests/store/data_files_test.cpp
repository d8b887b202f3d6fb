// The five files' creation parameters as the record manager receives them,
// the upper-case collating sequence, and files made from them.
#include <gtest/gtest.h>

#include "recman/layout.h"
#include "store/data_files.h"
#include "store_support.h"

namespace rw::store {
namespace {

namespace fh = recman::layout::file_header;
namespace ks = recman::layout::key_segment;

// The sequence is 265 bytes. Byte 0 is checked against 0xAC, bytes 1-8 hold the eight-letter name,
// and bytes 9-264 map each byte value b to itself, except a-z, which map to b - 32; for example
// 'a' (97) maps to 'A' (65).
TEST(CollatingSequence, IsSignatureNameAndATableFoldingOnlyAToZ) {
  const auto acs = upperCaseCollatingSequence();
  ASSERT_EQ(acs.size(), 265u);
  EXPECT_EQ(acs[0], 0xAC);
  EXPECT_EQ(std::string(acs.begin() + 1, acs.begin() + 9), "ROOTWISE");
  for (int b = 0; b < 256; ++b) {
    const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
    EXPECT_EQ(acs[9 + b], expected) << "byte " << b;
  }
}

// Positions are record offsets plus one: the person name code at offset 4 is key position 5, and
// the identification number at offset 94 is position 95.
struct ExpectedKey {
  uint16_t position, length, flags;
  uint8_t nullValue;
};

struct ExpectedFile {
  DataFile file;
  const char* name;
  uint16_t recordLength;
  uint16_t fileFlags;
  std::vector<ExpectedKey> keys;
  bool collating;
};

// Each buffer is a 16-byte file header, then one 16-byte segment per key, then the 265-byte
// sequence, but only for files marked collating.
TEST(CreateBuffers, CarryEachFilesLengthsKeysFlagsAndSequence) {
  const std::vector<ExpectedFile> files = {
      {DataFile::Person,
       "RWPERSON.DT5",
       992,
       9,
       {{1, 4, 256, 0}, {5, 10, 291, 0}, {15, 40, 291, 0}, {95, 15, 299, 32}},
       true},
      {DataFile::Marriage, "RWMARR.DT5", 242, 8, {{1, 4, 256, 0}}, false},
      {DataFile::Location, "RWLOCATE.DT5", 47, 8, {{1, 4, 256, 0}, {5, 40, 290, 0}}, true},
      {DataFile::Source, "RWSOURCE.DT5", 241, 8, {{1, 4, 256, 0}, {5, 40, 291, 0}}, true},
      {DataFile::Mail, "RWMAIL.DT5", 265, 8, {{1, 4, 256, 0}, {5, 10, 259, 0}}, false},
  };
  for (const auto& e : files) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(fileName(e.file), e.name);
    const std::vector<uint8_t> b = createBuffer(e.file);
    // Person: 16 + 4*16 + 265 = 345. Marriage, with one key and no sequence: 16 + 16 = 32.
    ASSERT_EQ(b.size(), 16 + 16 * e.keys.size() + (e.collating ? 265 : 0));
    EXPECT_EQ(fh::recordLength.get(b.data()), e.recordLength);
    EXPECT_EQ(fh::pageSize.get(b.data()), 1024);
    EXPECT_EQ(fh::keyCount.get(b.data()), e.keys.size());
    EXPECT_EQ(fh::fileFlags.get(b.data()), e.fileFlags);
    for (size_t k = 0; k < e.keys.size(); ++k) {
      const uint8_t* seg = b.data() + 16 + 16 * k;
      EXPECT_EQ(ks::position.get(seg), e.keys[k].position) << "key " << k;
      EXPECT_EQ(ks::length.get(seg), e.keys[k].length) << "key " << k;
      EXPECT_EQ(ks::flags.get(seg), e.keys[k].flags) << "key " << k;
      EXPECT_EQ(ks::extendedType.get(seg), 0) << "key " << k << " is a string";
      EXPECT_EQ(ks::nullValue.get(seg), e.keys[k].nullValue) << "key " << k;
    }
    if (e.collating) {
      const auto acs = upperCaseCollatingSequence();
      // The sequence must be the buffer's last 265 bytes, so nothing may follow it.
      EXPECT_TRUE(std::equal(acs.begin(), acs.end(), b.end() - 265));
    }
  }
  EXPECT_EQ(createBuffer(DataFile::Person).size(), 345u) << "what count persons asks stat for";
}

TEST(CreateBuffers, MakeFilesTheRecordManagerReportsBackByStat) {
  test::StoreRig rig;
  createDataFiles(*rig.store);
  for (DataFile f : kDataFiles) {
    SCOPED_TRACE(std::string(fileName(f)));
    EXPECT_TRUE(test::fs::exists(rig.file(fileName(f))));
    recman::PositionBlock pos;
    std::string name = std::string(fileName(f)) + " ";
    uint16_t len = 0;
    int st = -1;
    // Call code 0 takes the file name, with one trailing blank, in the key buffer and fills pos,
    // which the next call uses.
    rig.manager->call(0, st, pos, nullptr, len, name.data(), static_cast<uint16_t>(name.size()), 0);
    ASSERT_EQ(st, 0);
    std::vector<uint8_t> answer(512, 0);
    std::string key(64, ' ');
    len = static_cast<uint16_t>(answer.size());
    // Call code 15 takes len as the answer buffer's capacity and sets it to the answer's length. A
    // 64-byte blank key buffer goes with it.
    rig.manager->call(15, st, pos, answer.data(), len, key.data(), 64, 0);
    ASSERT_EQ(st, 0);
    const std::vector<uint8_t> created = createBuffer(f);
    ASSERT_EQ(len, created.size());
    answer.resize(len);
    // The stat answer is the create buffer with the counts filled in (all zero here).
    EXPECT_EQ(answer, created);
  }
}

}  // namespace
}  // namespace rw::store
