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
    s->options.dateFormat = 1;
    s->options.month = 0;
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
  }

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
    store::RecordStore& st = store();
    const uint32_t n = store::takeNextNumber(st, store::DataFile::Person);
    st.person = entry::emptyPersonRecord();
    fill(st.person);
    EXPECT_EQ(store::insertPerson(st, n), 0);
    return n;
  }
  template <class Fill>
  uint32_t addMarriage(Fill fill) {
    store::RecordStore& st = store();
    const uint32_t n = store::takeNextNumber(st, store::DataFile::Marriage);
    st.marriage = MarriageRecord{};
    for (int i = 1; i <= 24; ++i) st.marriage.set(MarriageRecord::child(i), 0);
    for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
    for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
    st.marriage.set(MarriageRecord::husband, 0);
    st.marriage.set(MarriageRecord::wife, 0);
    fill(st.marriage);
    EXPECT_EQ(store::insertMarriage(st, n), 0);
    return n;
  }
  uint32_t personCount() { return s->data.countPersons(); }
};

}  // namespace rw::gedcom::testing
