// A small family data set laid down through the store, as the utilities
// read it: persons and marriages with exactly the fields a test names, and
// every other reference empty.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../entry/entry_rig.h"
#include "entry/person_save.h"
#include "store/record_store.h"
#include "store/records.h"
#include "utility/utility_program.h"

namespace rw::utility::testing {

using entry::testing::EntryRig;
using store::MarriageRecord;
using store::PersonRecord;

struct PersonFields {
  uint32_t number;
  std::string name;
  std::string birth = {};        // event 1
  std::string death = {};        // event 3
  std::string christening = {};  // event 2
};

inline void addPerson(store::RecordStore& st, const PersonFields& p, std::initializer_list<uint32_t> marriages = {},
                      uint32_t parents = 0) {
  st.person = entry::emptyPersonRecord();
  st.person.set(PersonRecord::name, p.name);
  st.person.set(PersonRecord::eventDate(1), p.birth);
  st.person.set(PersonRecord::eventDate(2), p.christening);
  st.person.set(PersonRecord::eventDate(3), p.death);
  size_t k = 1;
  for (uint32_t m : marriages) st.person.set(PersonRecord::marriage(k++), m);
  st.person.set(PersonRecord::parentsMarriage, parents);
  ASSERT_EQ(store::insertPerson(st, p.number), 0) << p.name;
}

inline void addMarriage(store::RecordStore& st, uint32_t number, uint32_t husband, uint32_t wife,
                        const std::string& date, std::initializer_list<uint32_t> children = {}) {
  st.marriage = entry::emptyMarriageRecord();
  st.marriage.set(MarriageRecord::husband, husband);
  st.marriage.set(MarriageRecord::wife, wife);
  st.marriage.set(MarriageRecord::eventDate(1), date);
  size_t k = 1;
  for (uint32_t c : children) st.marriage.set(MarriageRecord::child(k++), c);
  ASSERT_EQ(store::insertMarriage(st, number), 0) << number;
}

// Closes the rig's files and opens them again as RWUTIL5 opens them.
inline void reopenAsUtility(EntryRig& r) {
  r.s->data.close();
  common::MessageTable msg = r.s->msg;
  const common::Options options = r.s->options;
  r.s = std::make_unique<session::Session>(*r.machine, *r.con, utilityStore());
  r.s->msg = msg;
  r.s->options = options;
  r.s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
  r.s->dataDirectory = common::DataDirectory("C:\\DATA");
  r.s->data.open(r.s->dataDirectory, r.s->today.stamp, {});
}

}  // namespace rw::utility::testing
