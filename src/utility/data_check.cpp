/*
 * Checks the five data files read-only and reports what it finds. Each file is first checked for
 * storage faults and then walked by number. The walk copies the links of every person and marriage
 * record, and the record numbers of the other files, into sorted lists. Every link is then looked
 * up in those lists: does its target exist, and does a marriage or parent link point back? Links
 * into a file that could not be read whole are skipped. run fixes the order, since the link checks
 * need every file walked first.
 */
#include "utility/data_check.h"

#include <algorithm>

#include "recman/file_definition.h"
#include "store/record_walk.h"

namespace rw::utility {

using store::DataFile;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

// The numbers a person record points at, copied out so the whole file can be held at once; 0 marks
// an empty slot.
struct PersonLinks {
  uint32_t number = 0;
  uint32_t parents = 0, secondParents = 0;
  std::array<uint32_t, 8> marriages{};
  std::array<uint32_t, 5> places{};
  std::array<uint32_t, 6> sources{};
  uint32_t mail = 0;
};

// The numbers a marriage record points at; children keeps slots 1-24 in the order of
// MarriageRecord::child(k).
struct MarriageLinks {
  uint32_t number = 0;
  uint32_t husband = 0, wife = 0;
  std::array<uint32_t, 24> children{};
  std::array<uint32_t, 2> places{};
  std::array<uint32_t, 3> sources{};
};

// Binary search on number, so `sorted` must ascend by number; gives null when the number is
// absent.
template <class T>
const T* findByNumber(const std::vector<T>& sorted, uint32_t n) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), n, [](const T& r, uint32_t v) { return r.number < v; });
  return it != sorted.end() && it->number == n ? &*it : nullptr;
}

bool hasNumber(const std::vector<uint32_t>& sorted, uint32_t n) {
  return std::binary_search(sorted.begin(), sorted.end(), n);
}

// Plain scan of the fixed slots, so an unsorted array with empty 0 slots still works.
template <size_t N>
bool lists(const std::array<uint32_t, N>& slots, uint32_t n) {
  return std::find(slots.begin(), slots.end(), n) != slots.end();
}

class Checker {
 public:
  Checker(store::RecordStore& s, machine::DosFileSystem& dos) : s_(s), dos_(dos) {}

  // The order matters: checkPersons and checkMarriages read complete_ and the collected vectors
  // that only the file walks fill. The result is moved out, so one Checker serves one run.
  CheckResult run() {
    for (DataFile f : store::kDataFiles) checkFile(f);
    checkPersons();
    checkMarriages();
    return std::move(result_);
  }

 private:
  static std::string num(uint64_t n) { return std::to_string(n); }
  std::string name(DataFile f) const { return std::string(store::fileName(f)); }

  // Every problem raises result_.problems, but only the first kListedProblems of them get a line;
  // a later problem is counted and dropped. Lines with problem false are always listed and never
  // counted.
  void say(Finding what, std::vector<std::string> values, bool problem = true) {
    if (problem) {
      ++result_.problems;
      if (++listed_ > kListedProblems) return;
    }
    result_.lines.push_back({what, std::move(values), problem});
  }

  // Why a file the store could not open stays closed, asked read-only.
  void explainClosed(DataFile f) {
    const std::string dosName = s_.dataDirectory.file(store::fileName(f));
    if (dos_.existenceTest(dosName) != 0) {
      say(Finding::kFileMissing, {name(f)});
      return;
    }
    recman::PositionBlock probe;
    std::string key = dosName + " ";
    std::vector<uint8_t> buffer(store::definition(f).recordLength, ' ');
    uint16_t length = static_cast<uint16_t>(buffer.size());
    constexpr int kReadOnly = -2;
    const recman::Status st = s_.manager.call(recman::Op::Open, probe, buffer.data(), length, key.data(),
                                              static_cast<uint16_t>(key.size()), kReadOnly);
    if (st != recman::Status::Success) {
      say(Finding::kFileUnreadable, {name(f), num(static_cast<uint64_t>(recman::code(st)))});
      return;
    }
    recman::FileDefinition found;
    s_.manager.definitionOf(probe, found);
    say(Finding::kFileOtherKind, {name(f), num(found.recordLength), num(found.keys.size())});
    std::string none(4, ' ');
    length = static_cast<uint16_t>(buffer.size());
    s_.manager.call(recman::Op::Close, probe, buffer.data(), length, none.data(), static_cast<uint16_t>(none.size()), 0);
  }

  void checkFile(DataFile f) {
    const size_t i = store::index(f);
    recman::FileDefinition def;
    // A definition the store cannot give means the store holds this file closed, so only the
    // reason is looked for.
    if (s_.manager.definitionOf(s_.position(f), def) != recman::Status::Success) {
      explainClosed(f);
      return;
    }
    std::vector<std::string> storage;
    const recman::Status integrity = s_.manager.integrityOf(s_.position(f), storage);
    if (integrity != recman::Status::Success)
      say(Finding::kStorageCheckFailed, {name(f), num(static_cast<uint64_t>(recman::code(integrity)))});
    // Each line the integrity check returns is a separate problem.
    for (const std::string& line : storage) say(Finding::kStorageProblem, {name(f), line});

    // Stays 0 when the walk stops before the first record, so the report then names record 0.
    uint32_t last = 0;
    const int st = store::walkByNumber(s_, f, [&] {
      ++result_.records[i];
      last = store::kRecordNumber.get(s_.record(f));
      collect(f);
    });
    // The file stays incomplete, so canLookInto later refuses links into it.
    if (st != 0) {
      say(Finding::kReadStopped, {name(f), num(last), num(static_cast<uint64_t>(st))});
      return;
    }
    // Set only after a walk that reached the end; a file that merely had storage faults is still
    // looked into.
    complete_[i] = true;
    // The sound-file note is given only when the storage check gave neither a failure nor any
    // fault line.
    if (integrity == recman::Status::Success && storage.empty())
      say(Finding::kFileSound, {name(f), num(result_.records[i]), num(def.recordLength), num(def.keys.size())},
          false);
  }

  // Copies from the record the walk has just read, so the values outlive the walk. FieldList
  // indexes are 1-based, hence k from 1.
  void collect(DataFile f) {
    switch (f) {
      case DataFile::Person: {
        const PersonRecord& p = s_.person;
        PersonLinks l;
        l.number = p.get(PersonRecord::number);
        l.parents = p.get(PersonRecord::parentsMarriage);
        l.secondParents = p.get(PersonRecord::secondParentsMarriage);
        for (size_t k = 1; k <= 8; ++k) l.marriages[k - 1] = p.get(PersonRecord::marriage(k));
        for (size_t k = 1; k <= 5; ++k) l.places[k - 1] = p.get(PersonRecord::eventLocation(k));
        for (size_t k = 1; k <= 6; ++k) l.sources[k - 1] = p.get(PersonRecord::source(k));
        l.mail = p.get(PersonRecord::mailAddress);
        persons_.push_back(l);
        break;
      }
      case DataFile::Marriage: {
        const MarriageRecord& m = s_.marriage;
        MarriageLinks l;
        l.number = m.get(MarriageRecord::number);
        l.husband = m.get(MarriageRecord::husband);
        l.wife = m.get(MarriageRecord::wife);
        for (size_t k = 1; k <= 24; ++k) l.children[k - 1] = m.get(MarriageRecord::child(k));
        for (size_t k = 1; k <= 2; ++k) l.places[k - 1] = m.get(MarriageRecord::eventLocation(k));
        for (size_t k = 1; k <= 3; ++k) l.sources[k - 1] = m.get(MarriageRecord::source(k));
        marriages_.push_back(l);
        break;
      }
      case DataFile::Location: locations_.push_back(s_.location.get(store::kRecordNumber)); break;
      case DataFile::Source: sources_.push_back(s_.source.get(store::kRecordNumber)); break;
      case DataFile::Mail: mails_.push_back(s_.mail.get(store::kRecordNumber)); break;
    }
  }

  // Links into a file that could not be read whole would be reported
  // missing for records that may well be there: they are left alone, once
  // said.
  bool canLookInto(DataFile f) {
    const size_t i = store::index(f);
    if (complete_[i]) return true;
    if (!toldNotChecked_[i]) say(Finding::kNotChecked, {name(f)}, false);
    toldNotChecked_[i] = true;
    return false;
  }

  void checkPersons() {
    for (const PersonLinks& p : persons_) {
      const std::string self = num(p.number);
      if (canLookInto(DataFile::Marriage)) {
        // A marriage that exists but names this person as neither husband nor wife is one-sided.
        for (uint32_t m : p.marriages) {
          if (m == 0) continue;
          const MarriageLinks* r = findByNumber(marriages_, m);
          if (!r) say(Finding::kOwnMarriageMissing, {self, num(m)});
          else if (r->husband != p.number && r->wife != p.number) say(Finding::kOwnMarriageOneSided, {self, num(m)});
        }
        // A parents marriage must list the person among its 24 children; the first and second
        // parents are checked alike.
        auto parents = [&](uint32_t m, Finding missing, Finding oneSided) {
          if (m == 0) return;
          const MarriageLinks* r = findByNumber(marriages_, m);
          if (!r) say(missing, {self, num(m)});
          else if (!lists(r->children, p.number)) say(oneSided, {self, num(m)});
        };
        parents(p.parents, Finding::kParentsMissing, Finding::kParentsOneSided);
        parents(p.secondParents, Finding::kSecondParentsMissing, Finding::kSecondParentsOneSided);
      }
      if (canLookInto(DataFile::Location))
        for (uint32_t l : p.places)
          if (l != 0 && !hasNumber(locations_, l)) say(Finding::kPersonPlaceMissing, {self, num(l)});
      if (canLookInto(DataFile::Source))
        for (uint32_t src : p.sources)
          if (src != 0 && !hasNumber(sources_, src)) say(Finding::kPersonSourceMissing, {self, num(src)});
      // canLookInto runs only for a nonzero mail link, so the Mail not-checked note appears only
      // if some person has one.
      if (p.mail != 0 && canLookInto(DataFile::Mail) && !hasNumber(mails_, p.mail))
        say(Finding::kMailMissing, {self, num(p.mail)});
    }
  }

  void checkMarriages() {
    for (const MarriageLinks& m : marriages_) {
      const std::string self = num(m.number);
      if (canLookInto(DataFile::Person)) {
        // A spouse must list this marriage among their own eight marriages.
        auto spouse = [&](uint32_t n, Finding missing, Finding oneSided) {
          if (n == 0) return;
          const PersonLinks* r = findByNumber(persons_, n);
          if (!r) say(missing, {self, num(n)});
          else if (!lists(r->marriages, m.number)) say(oneSided, {self, num(n)});
        };
        spouse(m.husband, Finding::kHusbandMissing, Finding::kHusbandOneSided);
        spouse(m.wife, Finding::kWifeMissing, Finding::kWifeOneSided);
        for (uint32_t c : m.children) {
          if (c == 0) continue;
          const PersonLinks* r = findByNumber(persons_, c);
          // A child must name this marriage as either its parents or its second parents.
          if (!r) say(Finding::kChildMissing, {self, num(c)});
          else if (r->parents != m.number && r->secondParents != m.number)
            say(Finding::kChildOneSided, {self, num(c)});
        }
      }
      if (canLookInto(DataFile::Location))
        for (uint32_t l : m.places)
          if (l != 0 && !hasNumber(locations_, l)) say(Finding::kMarriagePlaceMissing, {self, num(l)});
      if (canLookInto(DataFile::Source))
        for (uint32_t src : m.sources)
          if (src != 0 && !hasNumber(sources_, src)) say(Finding::kMarriageSourceMissing, {self, num(src)});
    }
  }

  store::RecordStore& s_;
  machine::DosFileSystem& dos_;
  CheckResult result_;
  // Counts every problem said so far, including those not listed.
  size_t listed_ = 0;
  // Both arrays are indexed by store::index(file).
  std::array<bool, store::kDataFileCount> complete_{};
  std::array<bool, store::kDataFileCount> toldNotChecked_{};
  // Read in number order, so sorted for the look-ups.
  std::vector<PersonLinks> persons_;
  std::vector<MarriageLinks> marriages_;
  std::vector<uint32_t> locations_, sources_, mails_;
};

}  // namespace

CheckResult checkDataFiles(store::RecordStore& s, machine::DosFileSystem& dos) { return Checker(s, dos).run(); }

// Replaces %1 to %9 with values[0] to values[8]; a marker past the end of values vanishes. For
// example, "%1 at %3" with {"A","B"} gives "A at ". A % that is followed by no digit 1-9 stays as
// it is.
std::string fillIn(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t k = static_cast<size_t>(text[i + 1] - '1');
      if (k < values.size()) out += values[k];
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string findingText(const common::MessageTable& msg, const FindingLine& line) {
  // The message number is kFirstFindingMessage plus the Finding's value, so the Finding order must
  // match the order of the message table.
  return fillIn(msg(kFirstFindingMessage + static_cast<int>(line.what)), line.values);
}

}  // namespace rw::utility
