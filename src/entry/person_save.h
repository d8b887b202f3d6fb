// What the entry screens share for writing a person: the transaction that
// keeps a multi-record save whole, the person as a screen holds it while it
// is typed, and the one routine that turns that person into its record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "entry/citations.h"
#include "entry/notes.h"
#include "session/session.h"
#include "store/record_store.h"

namespace rw::entry {

// A blank text (a name, a place, a line).
inline bool isBlank(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }

// The nine father/mother label pairs a relationship code 0..8 names.
constexpr int kRelationMessages[9][2] = {{948, 948}, {949, 949}, {949, 948}, {948, 949}, {950, 948},
                                         {948, 950}, {950, 950}, {951, 951}, {952, 952}};

// One record-manager transaction over several writes: everything written
// between the start and commit() is kept, or none of it.  A write that
// fails calls fail(); commit() then rolls back instead, and so does the
// destructor of a transaction never committed.
class StoreTransaction {
 public:
  explicit StoreTransaction(store::RecordStore& st);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;
  bool began() const { return began_; }
  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  // True when every write is now in the files.
  bool commit();

 private:
  store::RecordStore& st_;
  bool began_ = false;
  bool failed_ = false;
  bool done_ = false;
};

// The shown person, as typed so far.
struct ScreenPerson {
  uint32_t number = 0;
  std::string name, secondName, sex, idNumber, text25;
  std::array<std::string, 5> dates, places;
  uint32_t parents = 0, parents2 = 0;
  char rel1 = ' ', rel2 = ' ';
  std::array<uint32_t, 8> marriages{};
  NoteLines notes;
  uint32_t mail = 0;
  PersonCitations cites;
  std::string lastChanged;
  bool modified = false;

  int marriageCount() const;
  bool notesBlank() const;
};

// A person record with nothing in it: blank texts, empty references, the
// reserved fields as the files hold them.  The base of a new person.
store::PersonRecord emptyPersonRecord();
// The same for a marriage: no partners, no children, no places or sources.
store::MarriageRecord emptyMarriageRecord();

// Puts the screen person into `rec`, the record as the file holds it now
// (or emptyPersonRecord() for a new person).  A link the person has on the
// screen that equals `loaded`'s is left as `rec` has it, so a link another
// screen wrote since the load is not undone.  Places and citation texts are
// shared (found or inserted); a place or source that could not be written
// fails the transaction.
void fillPersonRecord(session::Session& s, StoreTransaction& t, const ScreenPerson& p,
                      const store::PersonRecord& loaded, store::PersonRecord& rec);

// The screen person of a record (places and citations read back).
ScreenPerson screenPersonOf(store::RecordStore& st, const store::PersonRecord& rec);

}  // namespace rw::entry
