/*
 * Converts a person between its record and the form an entry screen edits, and keeps a save that
 * spans several records inside one record-manager transaction. A StoreTransaction begins when it
 * is built; fillPersonRecord writes the screen person into the record and calls fail() on it when
 * a place or a source cannot be stored. commit() then either ends the transaction or aborts it,
 * and the destructor aborts one that was begun but never committed. screenPersonOf goes the other
 * way, reading places and citations back. The two empty-record builders zero every numeric
 * reference, so a new person or marriage starts with no links.
 */
#include "entry/person_save.h"

#include <algorithm>

#include "common/text.h"
#include "entry/places.h"
#include "store/sharing.h"

namespace rw::entry {

using store::PersonRecord;

int ScreenPerson::marriageCount() const {
  // Only nonzero numbers count, so gaps are fine: marriages {5, 0, 9, 0, 0, 0, 0, 0} give 2.
  return static_cast<int>(std::count_if(marriages.begin(), marriages.end(), [](uint32_t m) { return m != 0; }));
}

bool ScreenPerson::notesBlank() const {
  return std::all_of(notes.begin(), notes.end(), [](const std::string& l) { return isBlank(l); });
}

StoreTransaction::StoreTransaction(store::RecordStore& st) : st_(st) {
  // began_ is true only when the record manager answers 0. Otherwise the status is shown for 3
  // seconds, commit() returns false and the destructor does nothing.
  began_ = store::callManager(st_, store::DataFile::Person, recman::Op::BeginTransaction, 0) == 0;
  if (!began_) {
    st_.report.beep();
    st_.report.print("ERROR - BEGIN TRANSACTION STAT=");
    st_.report.printNumber(st_.status);
    st_.report.pause(3);
  }
}

StoreTransaction::~StoreTransaction() {
  // Leaving the scope without commit() rolls back every write made since the begin.
  if (began_ && !done_) store::callManager(st_, store::DataFile::Person, recman::Op::AbortTransaction, 0);
}

bool StoreTransaction::commit() {
  if (!began_ || done_) return false;
  // Set before the end call, so neither a second commit() nor the destructor ends or aborts the
  // transaction again, even when EndTransaction fails.
  done_ = true;
  // One failed write turns the commit into an abort, and none of the writes stay.
  if (failed_) {
    store::callManager(st_, store::DataFile::Person, recman::Op::AbortTransaction, 0);
    return false;
  }
  if (store::callManager(st_, store::DataFile::Person, recman::Op::EndTransaction, 0) != 0) {
    st_.report.beep();
    st_.report.print("ERROR - END TRANSACTION STAT=");
    st_.report.printNumber(st_.status);
    st_.report.pause(3);
    return false;
  }
  return true;
}

PersonRecord emptyPersonRecord() {
  PersonRecord rec;
  for (int i = 1; i <= 5; ++i) rec.set(PersonRecord::eventLocation(i), 0);
  for (int i = 1; i <= 6; ++i) rec.set(PersonRecord::source(i), 0);
  for (int i = 1; i <= 8; ++i) rec.set(PersonRecord::marriage(i), 0);
  rec.set(PersonRecord::parentsMarriage, 0);
  rec.set(PersonRecord::secondParentsMarriage, 0);
  rec.set(PersonRecord::mailAddress, 0);
  rec.fill(PersonRecord::reserved968, 0);
  rec.fill(PersonRecord::reserved972, 0);
  return rec;
}

store::MarriageRecord emptyMarriageRecord() {
  store::MarriageRecord rec;
  rec.set(store::MarriageRecord::husband, 0);
  rec.set(store::MarriageRecord::wife, 0);
  for (int i = 1; i <= 2; ++i) rec.set(store::MarriageRecord::eventLocation(i), 0);
  for (int i = 1; i <= 3; ++i) rec.set(store::MarriageRecord::source(i), 0);
  for (int i = 1; i <= 24; ++i) rec.set(store::MarriageRecord::child(i), 0);
  return rec;
}

void fillPersonRecord(session::Session& s, StoreTransaction& t, const ScreenPerson& p, const PersonRecord& loaded,
                      PersonRecord& rec) {
  store::RecordStore& st = s.data.store();
  rec.set(PersonRecord::name, p.name);
  for (int i = 1; i <= 5; ++i) rec.set(PersonRecord::eventDate(i), p.dates[static_cast<size_t>(i - 1)]);
  rec.set(PersonRecord::sex, p.sex);
  rec.set(PersonRecord::secondName, p.secondName);
  rec.set(PersonRecord::text25, p.text25);
  // A link the user did not change here keeps what the file holds now: a
  // link another screen or program wrote since the load is not undone.
  auto link = [&](store::NumberField fld, uint32_t shown) {
    // Example: the load had parents 12 and the screen still shows 12, but another screen has since
    // written 15 into rec. rec keeps 15. Had the user typed 20, rec would get 20.
    if (shown != loaded.get(fld)) rec.set(fld, shown);
  };
  auto code = [&](store::TextField fld, char shown) {
    // Relationship codes are stored as one-character texts, so the shown char is compared in that
    // form.
    if (std::string(1, shown) != loaded.get(fld)) rec.set(fld, std::string(1, shown));
  };
  link(PersonRecord::parentsMarriage, p.parents);
  link(PersonRecord::secondParentsMarriage, p.parents2);
  code(PersonRecord::relationship1, p.rel1);
  code(PersonRecord::relationship2, p.rel2);
  for (int i = 1; i <= 8; ++i) link(PersonRecord::marriage(i), p.marriages[static_cast<size_t>(i - 1)]);
  link(PersonRecord::mailAddress, p.mail);
  for (int i = 1; i <= 5; ++i) {
    const std::string& place = p.places[static_cast<size_t>(i - 1)];
    const uint32_t n = store::shareLocation(st, place);
    // shareLocation gives 0 for a blank place as well, so only a typed place that got number 0
    // counts as a failed write.
    if (n == 0 && !isBlank(place)) t.fail();
    rec.set(PersonRecord::eventLocation(i), n);
  }
  storePersonCitations(st, rec, p.cites);
  for (int i = 1; i <= kPersonCitationCount; ++i)
    if (!isBlank(p.cites[static_cast<size_t>(i - 1)].text) && rec.get(PersonRecord::source(i)) == 0) t.fail();
  setNotes(rec, p.notes);
  std::string id = p.idNumber;
  // With rjust 1 the ID is right-aligned in 15 characters: "AB12" becomes 11 blanks and "AB12". An
  // ID longer than 15 is kept whole.
  if (s.options.rjust == 1) id = common::trimRight(id), id = std::string(15 - std::min<size_t>(15, id.size()), ' ') + id;
  rec.set(PersonRecord::idNumber, id);
  rec.set(PersonRecord::lastChanged, st.dateStamp);
}

ScreenPerson screenPersonOf(store::RecordStore& st, const PersonRecord& rec) {
  ScreenPerson q;
  q.number = rec.get(PersonRecord::number);
  q.name = rec.get(PersonRecord::name);
  q.secondName = rec.get(PersonRecord::secondName);
  q.sex = rec.get(PersonRecord::sex);
  q.idNumber = rec.get(PersonRecord::idNumber);
  q.text25 = rec.get(PersonRecord::text25);
  for (int i = 1; i <= 5; ++i) {
    q.dates[static_cast<size_t>(i - 1)] = rec.get(PersonRecord::eventDate(i));
    // Padded to the place width, so the completion's tests on the first three characters and the
    // 40-column drawing hold.
    q.places[static_cast<size_t>(i - 1)] =
        common::fitText(loadPlace(st, rec.get(PersonRecord::eventLocation(i))), kPlaceWidth);
  }
  q.parents = rec.get(PersonRecord::parentsMarriage);
  q.parents2 = rec.get(PersonRecord::secondParentsMarriage);
  // Only the first character of each relationship text is kept.
  q.rel1 = rec.get(PersonRecord::relationship1)[0];
  q.rel2 = rec.get(PersonRecord::relationship2)[0];
  for (int i = 1; i <= 8; ++i) q.marriages[static_cast<size_t>(i - 1)] = rec.get(PersonRecord::marriage(i));
  q.notes = notesOf(rec);
  q.mail = rec.get(PersonRecord::mailAddress);
  q.cites = loadPersonCitations(st, rec);
  q.lastChanged = rec.get(PersonRecord::lastChanged);
  return q;
}

}  // namespace rw::entry
