// Every record of one data file, in record-number order, read through the
// store into the file's record buffer.
#pragma once

#include "recman/codes.h"
#include "store/record_store.h"

namespace rw::store {

// Calls `visit()` with each record in the store's buffer of `f`.  Returns 0
// when the walk reached the end, else the status of the read that failed.
template <class Visit>
int walkByNumber(RecordStore& s, DataFile f, Visit visit) {
  s.setKey(f, "");
  int st = callManager(s, f, recman::Op::GetFirst, 0);
  while (st == status::kSuccess) {
    visit();
    st = callManager(s, f, recman::Op::GetNext, 0);
  }
  return st == status::kEndOfFile ? 0 : st;
}

}  // namespace rw::store
