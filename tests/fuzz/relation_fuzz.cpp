// RELATION.RW5 on any bytes: every record the report can ask for gives a
// text of at most 39 characters without control bytes, the file's own
// bytes where the record lies within the file and nothing past its end.
#include <cstdint>
#include <string>

#include "common/language.h"
#include "descend/relationship.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw::descend;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const RelationFile file(bytes);
  const rw::common::MessageTable messages(991);
  const WordTables words = WordTables::from(messages);
  auto check = [&](const Relationship& r) {
    for (bool female : {false, true}) {
      Sex sex;
      sex.female = female;
      sex.male = !female;
      const RelationText t = relationText(r, sex, words, messages, &file);
      const long long record = relationRecord(r, file.extended());
      FUZZ_CHECK(record >= 1 && record <= 991);
      FUZZ_CHECK(t.text.size() <= kRelationTextWidth);
      FUZZ_CHECK(t.length == static_cast<int>(t.text.size()));
      for (char ch : t.text) FUZZ_CHECK(static_cast<unsigned char>(ch) >= 32 && ch != 127);
      const size_t start = static_cast<size_t>(record - 1) * kRelationRecord + (female ? kRelationTextWidth : 0);
      if (start >= bytes.size()) FUZZ_CHECK(t.text.empty());
      else FUZZ_CHECK(t.text.empty() || bytes[start + t.text.size() - 1] == t.text.back());
    }
  };
  for (int n = 1; n <= 30; ++n)
    for (bool older : {false, true}) {
      check({Kind::kDirect, n, 0, older});
      check({Kind::kUncle, n, 0, older});
    }
  for (int c = 1; c <= 29; ++c) {
    check({Kind::kCousin, 0, c, false});
    for (int n = 1; c + n <= 29; ++n)
      for (bool older : {false, true}) check({Kind::kRemovedCousin, n, c, older});
  }
  return 0;
}
