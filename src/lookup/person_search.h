// The person search: what a name field hands its typed text to.  It walks
// the three name indexes of the person file (name code, name, identification
// number), finds one person per call and says whether at least one more
// match follows, so that a screen can offer "next" without building a list.
//
//   PersonSearch search;
//   const SearchOptions options = SearchOptions::from(session.options);
//   auto found = personSearch(store, search, typed, SearchMode::kFirst, exitCode, options);
//   while (found != FoundFlag::kNone) {
//     getPersonByNumber(store, search.foundNumber);   // the buffer may hold the next match
//     ... show it; stop unless found == FoundFlag::kMore and the user asks for the next ...
//     found = personSearch(store, search, "", SearchMode::kNext, exitCode, options);
//   }
//
// What the text means:
//   John Smith   the person of exactly that name (letter case of a-z ignored),
//                unless the options or F8 ask for the name code only; then,
//                or when no one has that name, every person of the name code
//   /123, \123   identification number 123, else the text searched as a name
//   ? Smith      every person whose surname starts like Smith (name code)
//   Al ?         every person whose name begins with Al
//   ?, ? ?       every person, in name-code order
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/options.h"
#include "store/record_store.h"

namespace rw::lookup {

// The options the search reads.
struct SearchOptions {
  int srch = 0;   // `Srch`: 0 skips the exact-name attempt
  int rjust = 0;  // `Rjust`: 1 = identification numbers are stored right-justified

  static SearchOptions from(const common::Options& o) { return {o.srch, o.rjust}; }
};

enum class SearchMode : int {
  kFirst = 1,  // the first match of a typed text
  kNext = 2,   // the match after the one the previous call reported
};

// The found flag.
enum class FoundFlag : int {
  kNone = 0,  // no match (or a read failed)
  kLast = 1,  // a match, and no further one follows
  kMore = 2,  // a match, and at least one further match follows
};

// The search's memory from a first-match call to the next one, and the
// results of the last call.  A next-match call relies on the person file
// keeping its keys 1 to 3 unchanged and unread in between (reads by number
// do not disturb it).
struct PersonSearch {
  // The name code of the text, or 10 blanks after an exact-name search.
  std::string searchCode = std::string(10, ' ');
  int searchKey = 0;           // the index along which the following match lies (1..3)
  uint32_t savedPosition = 0;  // the record manager's physical position of the following match
  // The name (or identification number) of the last match, 40 characters,
  // which the following record must repeat to be a further match.
  std::string lastMatch = std::string(40, ' ');

  FoundFlag found = FoundFlag::kNone;
  uint32_t foundNumber = 0;  // the match's record number; 0 when none
};

// One call of the search.  `text` is what the user typed (first match only;
// it is taken as 40 characters); `exitKey` is the field editor's exit code
// that ended the typing (F8 asks for a search without the exact-name
// attempt).  Returns the found flag, also kept in `search` with the found
// number.  The person buffer is left on the record read last (after kMore
// the following match, not the one reported): the caller reads the found
// person again by number.
// Reads that find nothing are no error; a failed get position or get direct
// is reported on the screen through the store.
FoundFlag personSearch(store::RecordStore& s, PersonSearch& search, std::string_view text, SearchMode mode,
                       int exitKey, const SearchOptions& options);

}  // namespace rw::lookup
