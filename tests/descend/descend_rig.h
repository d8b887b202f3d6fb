// A descendants-report rig: the record store of a scratch drive C: with the
// report program's profile and the messages of LANGUAGE.RWC as shipped, and
// a small family made through the store.
#pragma once

#include <fstream>
#include <string>

#include "../store/store_support.h"
#include "common/report_output.h"
#include "descend/descendants_report.h"
#include "store/records.h"

namespace rw::descend::test {

using store::MarriageRecord;
using store::PersonRecord;

// LANGUAGE.RWC from its source: "NNNN text", a final '|' keeps the blanks.
inline common::MessageTable rwcMessages() {
  // The table has 991 entries before any line is read, and each source line "NNNN text" sets entry
  // NNNN to what follows the blank in column 5.
  common::MessageTable m(991);
  std::ifstream in(std::string(RW_SOURCE_DIR) + "/data/LANGUAGE.RWC.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Short lines, '#' comment lines and lines not starting with a digit are skipped, so std::stoi
    // only ever sees a line that starts with a digit.
    if (line.size() < 5 || line[0] == '#' || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const int n = std::stoi(line.substr(0, 4));
    // A line of exactly five characters gives an empty text; "0042 Name" gives "Name".
    std::string text = line.size() > 5 ? line.substr(5) : std::string();
    // Only one trailing '|' is removed, so "0042 Name:  |" keeps its two trailing blanks.
    if (!text.empty() && text.back() == '|') text.pop_back();
    m.set(n, text);
  }
  return m;
}

// Holds person()'s arguments: sex defaults to "M", while the dates, id and notes default to empty.
struct PersonSpec {
  std::string name;
  std::string sex = "M";
  std::string born, died, id;
  std::vector<std::string> notes;
};

struct DescendRig : store::test::StoreRig {
  common::Options options;

  // The StoreRig gets the descendants store's profile, and the RWC messages are put in place
  // before the fresh store is opened.
  explicit DescendRig(std::string_view keys = {}) : StoreRig(keys, store::descendantsStore()) {
    messages = rwcMessages();
    openFresh();
  }

  uint32_t person(std::string name, std::string sex = "M", std::string born = "", std::string died = "",
                  std::string id = "", std::vector<std::string> notes = {}) {
    const PersonSpec p{std::move(name), std::move(sex), std::move(born), std::move(died), std::move(id), std::move(notes)};
    store::RecordStore& s = *store;
    // The record number is taken first, and the shared buffer s.person is then reset so that no
    // field of an earlier person carries over into this one.
    const uint32_t n = store::takeNextNumber(s, store::DataFile::Person);
    s.person = PersonRecord{};
    s.person.set(PersonRecord::name, p.name);
    s.person.set(PersonRecord::sex, p.sex);
    s.person.set(PersonRecord::idNumber, p.id);
    // Birth goes to event 1 and death to event 3; the other events keep whatever the reset record
    // holds.
    s.person.set(PersonRecord::eventDate(1), p.born);
    s.person.set(PersonRecord::eventDate(3), p.died);
    // Every link is written as 0 (locations, sources, marriages, both parents' marriages and the
    // mail address), so the new person refers to nothing until marry() links them.
    for (size_t i = 1; i <= 5; ++i) s.person.set(PersonRecord::eventLocation(i), 0);
    for (size_t i = 1; i <= 6; ++i) s.person.set(PersonRecord::source(i), 0);
    for (size_t i = 1; i <= 8; ++i) s.person.set(PersonRecord::marriage(i), 0);
    s.person.set(PersonRecord::parentsMarriage, 0);
    s.person.set(PersonRecord::secondParentsMarriage, 0);
    s.person.set(PersonRecord::mailAddress, 0);
    // At most seven note lines are stored, and any further notes are dropped.
    for (size_t i = 0; i < p.notes.size() && i < 7; ++i) s.person.set(PersonRecord::noteLine(i + 1), p.notes[i]);
    store::insertPerson(s, n);
    return n;
  }

  // A marriage with its children; both sides of every link written.
  uint32_t marry(uint32_t husband, uint32_t wife, const std::vector<uint32_t>& children, std::string_view date = "",
                 std::string_view status = "") {
    store::RecordStore& s = *store;
    // Like person(), this takes the next marriage number and starts from an empty buffer. All 24
    // child slots are zeroed, and then up to 24 children fill them in order.
    const uint32_t m = store::takeNextNumber(s, store::DataFile::Marriage);
    s.marriage = MarriageRecord{};
    s.marriage.set(MarriageRecord::husband, husband);
    s.marriage.set(MarriageRecord::wife, wife);
    s.marriage.set(MarriageRecord::eventDate(1), date);
    s.marriage.set(MarriageRecord::status1, status);
    for (size_t i = 1; i <= 24; ++i) s.marriage.set(MarriageRecord::child(i), 0);
    for (size_t i = 1; i <= 2; ++i) s.marriage.set(MarriageRecord::eventLocation(i), 0);
    for (size_t i = 1; i <= 3; ++i) s.marriage.set(MarriageRecord::source(i), 0);
    for (size_t i = 0; i < children.size() && i < 24; ++i) s.marriage.set(MarriageRecord::child(i + 1), children[i]);
    store::insertMarriage(s, m);
    // Each spouse is read back into s.person, where a result of 0 means it was found. The marriage
    // goes into the first empty of eight slots. A spouse of 0, as in marry(8, 0, ...), is skipped.
    for (uint32_t spouse : {husband, wife}) {
      if (spouse == 0 || store::getPersonByNumber(s, spouse) != 0) continue;
      for (size_t k = 1; k <= 8; ++k) {
        if (s.person.get(PersonRecord::marriage(k)) == 0) {
          s.person.set(PersonRecord::marriage(k), m);
          break;
        }
      }
      store::updatePerson(s);
    }
    for (uint32_t c : children) {
      // A child is given this marriage only if its parents' marriage is still 0. So Alice, listed
      // in marriages 1 and 2, keeps 1, because this step never sets the second parents' marriage.
      if (store::getPersonByNumber(s, c) != 0) continue;
      if (s.person.get(PersonRecord::parentsMarriage) == 0) {
        s.person.set(PersonRecord::parentsMarriage, m);
        store::updatePerson(s);
      }
    }
    return m;
  }

  // The family of the report tests, numbers 1..11:
  //   John [Smith] x Mary Brown: Robert, Alice;  John x Ann Green: Tom, Alice again
  //   Robert x Jane Doe (notes): Peter, Lucy;  Alice x Carl White: Eve
  void smallFamily() {
    // On a fresh store, people are numbered 1..11 in the order made here, and the four marriages
    // below are numbered 1..4; the numbers passed to marry() depend on that order.
    person("John Henry [Smith]", "M", "12 Mar 1850", "1920", "A-17",
            {"*Came over in 1870.", "Farmer all his life.", "#not for print", "$$JOHN.TXT"});
    person("Mary Brown", "F", "1852", "1900");
    person("Ann Green", "F", "", "", "", {"*Second wife.", "Ran the inn."});
    person("Robert Smith", "M", "1876", "", "", {"*Moved west.", "Carpenter.", "#private"});
    person("Alice Smith", "F", "1878", "1960");
    person("Tom Smith", "M", "1903");
    person("Jane Doe", "F", "1880", "", "", {"Kept the books.", "*Sang in the choir.", "#hidden line"});
    person("Peter Smith", "M", "1900");
    person("Lucy Smith", "F");
    person("Carl White", "M", "1875", "1944");
    person("Eve White", "F", "1905");
    marry(1, 2, {4, 5}, "1875");
    marry(1, 3, {6, 5}, "1902");
    marry(4, 7, {8, 9}, "", "M");
    marry(10, 5, {11}, "June 1904");
  }

  // The report of `start` with `settings` to a file (destination A or B),
  // and the file's text.
  std::string reportToFile(common::Destination where, uint32_t start, const ReportSettings& settings,
                           uint32_t relationPerson = 0, const RelationFile* relation = nullptr) {
    // The report is written to OUT.TXT on the scratch drive. A failed open is recorded as a test
    // failure, but the method carries on.
    auto opened = common::ReportOutput::open(where, options, *console, messages, "OUT.TXT");
    EXPECT_TRUE(opened.ok());
    ReportContext ctx(*store, messages, options, *console);
    // A fixed header date keeps the file's text the same from one run to the next.
    ctx.headerDate = "07-May-1993";
    ctx.relationFile = relation;
    DescendantsReport report(ctx, settings, opened.value);
    // When the start person has no family, the marker "(no family)" is returned instead of file
    // text.
    if (!report.setStart(start)) return "(no family)";
    if (relationPerson != 0) {
      EXPECT_EQ(report.findRelationPerson(relationPerson), Found::kFound);
    }
    // The outcome of print() is kept in last, which starts as kDone, so that tests can check it
    // after reading the text.
    last = report.print();
    EXPECT_TRUE(opened.value.close().ok());
    return store::test::readHostFile(file("OUT.TXT"));
  }
  Outcome last = Outcome::kDone;
};

}  // namespace rw::descend::test
