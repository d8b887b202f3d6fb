// Relationship names: how a printed descendant is related to the
// relationship person, worked out from the two lines of descent the report
// keeps, and put into words either from RELATION.RW5 (one ready-made text
// per relationship, male and female) or from the language file's words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/language.h"
#include "descend/generations.h"

namespace rw::descend {

constexpr const char* kRelationFileName = "RELATION.RW5";
constexpr size_t kRelationRecord = 81;
constexpr size_t kRelationTextWidth = 39;
// Below this a file lacks part of its 585 standard records (it is still used).
constexpr long long kRelationMinimumSize = 47380;
// Above this a file also holds the records of removed cousins in the older
// generation.
constexpr long long kRelationExtendedSize = 80000;

// The ordinal words (1st ... 30th) and removal words (once ... 30 times).
struct WordTables {
  std::array<std::string, 31> ordinal;  // 1..30
  std::array<std::string, 31> removal;  // 1..30
  static WordTables from(const common::MessageTable& messages);
};

// RELATION.RW5 as read: its bytes, of any length.
class RelationFile {
 public:
  RelationFile() = default;
  explicit RelationFile(std::string bytes) : bytes_(std::move(bytes)) {}
  long long size() const { return static_cast<long long>(bytes_.size()); }
  bool tooShort() const { return size() < kRelationMinimumSize; }
  bool extended() const { return size() > kRelationExtendedSize; }
  // The text of record `record` (1-based), trailing blanks removed.  A
  // record beyond the file's end, or the part of one cut short, gives
  // nothing; control bytes come out as blanks so that a damaged file cannot
  // send printer commands.
  std::string text(long long record, bool female) const;

 private:
  std::string bytes_;
};

enum class Kind { kSelf, kSibling, kHalfSibling, kCousin, kDirect, kUncle, kRemovedCousin };

struct Relationship {
  Kind kind = Kind::kSelf;
  int n = 0;           // generations between the two (direct, uncle, removed)
  int c = 0;           // cousin degree (cousins, removed cousins)
  bool older = false;  // the printed person is in the older generation
  bool operator==(const Relationship&) const = default;
};

// One of the two persons: his level in his path, his number, his parents'
// marriage and the husband and wife of that marriage (0 when unknown).
struct Relative {
  int level = 0;
  uint32_t key = 0;
  uint32_t parents = 0;
  uint32_t father = 0;
  uint32_t mother = 0;
};

// How `printed` (on `reportPath`) is related to `target` (on `targetPath`).
// Both paths begin at the start person.
Relationship classify(const Relative& printed, const GenerationPath& reportPath, const Relative& target,
                      const GenerationPath& targetPath);

// The record of RELATION.RW5 for a relationship; 0 for self and siblings,
// which always take the built-in words.
long long relationRecord(const Relationship& r, bool extendedFile);

struct RelationText {
  std::string text;
  int length = 0;  // where the spouse that follows on the line goes
};

// The sex field read as the report reads it.
struct Sex {
  bool male = false;
  bool female = false;
  static Sex of(std::string_view field, const common::MessageTable& messages);
};

// The words for a relationship: from the file when there is one (self and
// siblings excepted), else built from the word tables and the messages.
RelationText relationText(const Relationship& r, Sex sex, const WordTables& words,
                          const common::MessageTable& messages, const RelationFile* file);

}  // namespace rw::descend
