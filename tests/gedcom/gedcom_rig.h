// A main-program session with empty data files, the captions and words the
// GEDCOM transfer reads, and helpers that lay down persons and marriages
// through the store, so a test can export, import and look at the records.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../entry/entry_rig.h"
#include "entry/person_save.h"
#include "gedcom/gedcom_transfer.h"
#include "store/records.h"

namespace rw::gedcom::testing {

using store::MarriageRecord;
using store::PersonRecord;

// An entry rig given, before any transfer runs, message texts 26 to 28 and 703 to 706, six
// captions and a date format for the transfer to read.
struct GedcomRig : entry::testing::EntryRig {
  GedcomRig() {
    s->msg.set(26, "Married");
    s->msg.set(27, "Born");
    s->msg.set(28, "Died");
    s->msg.set(703, "ABT");
    s->msg.set(704, "BEF");
    s->msg.set(705, "AFT");
    s->msg.set(706, "EST");
    s->options.captions = {"Baptized", "Buried", "Other", "ID number", "Occupation", "Divorced"};
    // applyOptions gets the month abbreviations as one 36-character string, three letters for each
    // month.
    s->options.dateFormat = 1;
    s->options.month = 0;
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
  }

  // The host path in the rig's folder, for handing to a transfer.
  std::string hostFile(const std::string& name) const { return (folder / name).string(); }
  void writeHost(const std::string& name, std::string_view bytes) const {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  std::string readHost(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // A log file's lines with one trailing CR removed from each, so CR LF and LF files give the same
  // lines.
  std::vector<std::string> logLines(const std::string& name) const {
    std::vector<std::string> out;
    std::istringstream in(readHost(name));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  // A person record through the store's insert; `fill` sets its fields.
  template <class Fill>
  uint32_t addPerson(Fill fill) {
    // The number is taken before the record is filled, and it is returned even when the insert
    // fails; the EXPECT only reports the failure.
    store::RecordStore& st = store();
    const uint32_t n = store::takeNextNumber(st, store::DataFile::Person);
    // Starting from an empty record means fields that `fill` leaves alone hold empty values, not
    // those of the previous person in the buffer.
    st.person = entry::emptyPersonRecord();
    fill(st.person);
    EXPECT_EQ(store::insertPerson(st, n), 0);
    return n;
  }
  template <class Fill>
  uint32_t addMarriage(Fill fill) {
    store::RecordStore& st = store();
    // Same order as addPerson: take the next marriage number, fill an empty record, insert under
    // that number.
    const uint32_t n = store::takeNextNumber(st, store::DataFile::Marriage);
    st.marriage = entry::emptyMarriageRecord();
    fill(st.marriage);
    EXPECT_EQ(store::insertMarriage(st, n), 0);
    return n;
  }
  // Counts what is in the person file, so a test can compare the count before and after an import.
  uint32_t personCount() { return s->data.countPersons(); }
};

// A small family laid down through the store: every kind of field once,
// the awkward ones (a marked surname, a date phrase, a qualifier typed in
// lower case, a note line naming a file, a relationship code with no PEDI
// word) among them.
inline void smallFamily(GedcomRig& rig) {
  // Sources and locations go in first so the persons and the marriage can refer to their numbers.
  store::RecordStore& st = rig.store();
  const uint32_t register1 = entry::testing::addSource(st, "Parish register of St. Mary, Salem");
  const uint32_t salem = entry::testing::addLocation(st, "Salem, Essex, Massachusetts");
  const uint32_t boston = entry::testing::addLocation(st, "Boston");
  st.mail = store::MailRecord{};
  st.mail.set(store::MailRecord::addressLine(1), "12 Elm Street");
  st.mail.set(store::MailRecord::addressLine(2), "Salem");
  for (int i = 3; i <= 6; ++i) st.mail.set(store::MailRecord::addressLine(i), "");
  // ASSERT in a void function returns at once, so a failed mail insert stops the family from being
  // laid down.
  const uint32_t mail = store::takeNextNumber(st, store::DataFile::Mail);
  ASSERT_EQ(store::insertMail(st, mail), 0);

  // marriage(1), parentsMarriage, husband, wife and the children are written as the numbers 1 to 4
  // directly, which holds only when the files start empty and numbers are taken from 1 in this
  // order.
  rig.addPerson([&](PersonRecord& p) {
    p.set(PersonRecord::name, "John Henry Smith");
    p.set(PersonRecord::secondName, "called Jack");
    p.set(PersonRecord::sex, "M");
    p.set(PersonRecord::eventDate(1), "15-MAR-1850");
    p.set(PersonRecord::eventLocation(1), salem);
    p.set(PersonRecord::source(1), register1);
    p.set(PersonRecord::sourceDetail(1), "p. 12");
    // The lower-case "abt" differs from the ABT word set as message 703 only by letter case.
    p.set(PersonRecord::eventDate(2), "abt 20-MAR-1850");
    p.set(PersonRecord::eventDate(3), "1901");
    p.set(PersonRecord::eventDate(5), "spring 1890");
    p.set(PersonRecord::eventLocation(5), boston);
    p.set(PersonRecord::idNumber, "A-17");
    p.set(PersonRecord::text25, "Blacksmith");
    p.set(PersonRecord::source(6), register1);
    p.set(PersonRecord::sourceDetail(6), "entry 4");
    // A note line that begins with "$$" followed by a file name.
    p.set(PersonRecord::noteLine(1), "$$LETTER.TXT");
    p.set(PersonRecord::noteLine(3), "  indented line");
    p.set(PersonRecord::mailAddress, mail);
    p.set(PersonRecord::marriage(1), 1);
  });
  rig.addPerson([&](PersonRecord& p) {
    // Square brackets mark the surname inside the name.
    p.set(PersonRecord::name, "Mary [Jones] Lee");
    p.set(PersonRecord::sex, "F");
    p.set(PersonRecord::eventDate(1), "Mar 1852");
    p.set(PersonRecord::marriage(1), 1);
  });
  rig.addPerson([&](PersonRecord& p) {
    p.set(PersonRecord::name, "Anna Smith");
    p.set(PersonRecord::sex, "F");
    p.set(PersonRecord::parentsMarriage, 1);
    p.set(PersonRecord::relationship1, "0");
  });
  rig.addPerson([&](PersonRecord& p) {
    p.set(PersonRecord::name, "Peter Smith");
    p.set(PersonRecord::sex, "?");
    p.set(PersonRecord::parentsMarriage, 1);
    p.set(PersonRecord::relationship1, "4");
  });
  // Husband 1 and wife 2 are the first two persons added above, and children 3 and 4 are Anna and
  // Peter.
  rig.addMarriage([&](MarriageRecord& m) {
    m.set(MarriageRecord::husband, 1);
    m.set(MarriageRecord::wife, 2);
    m.set(MarriageRecord::child(1), 3);
    m.set(MarriageRecord::child(2), 4);
    m.set(MarriageRecord::eventDate(1), "10-JUN-1870");
    m.set(MarriageRecord::eventLocation(1), boston);
    m.set(MarriageRecord::eventDate(2), "BEF 1880");
    m.set(MarriageRecord::status1, "M");
    m.set(MarriageRecord::statusText, "ok");
    m.set(MarriageRecord::source(3), register1);
  });
}

}  // namespace rw::gedcom::testing
