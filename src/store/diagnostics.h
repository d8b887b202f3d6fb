// How the record store's routines report a status they did not expect:
// fixed English texts with the status, and sometimes the record number, at
// the cursor, followed by a pause.
#pragma once

#include <string_view>

#include "store/record_store.h"

namespace rw::store::diagnostics {

// A fixed text followed by the status, printed as a number.
inline void printStatus(RecordStore& s, std::string_view text) {
  s.report.print(text);
  s.report.printNumber(s.status);
}

inline void printStatusLine(RecordStore& s, std::string_view text) {
  printStatus(s, text);
  s.report.newline();
}

inline void pause(RecordStore& s, int seconds) { s.report.pause(seconds); }

// The status line, then `label` and the record number (`XCODE`) on the
// next line, then a pause.
inline void reportWithNumber(RecordStore& s, std::string_view statusText, std::string_view label, int seconds) {
  printStatusLine(s, statusText);
  s.report.print(label);
  s.report.printNumber(s.xcode);
  s.report.newline();
  pause(s, seconds);
}

}  // namespace rw::store::diagnostics
