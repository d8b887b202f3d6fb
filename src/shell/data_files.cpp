/*
 * Opens and closes the main program's data files through a record store that is built on first
 * use, and copies the store's next record numbers into the program's own fields. The store and its
 * manager outlive closing; closeDataFiles closes only the files.
 */
#include "shell/data_files.h"

#include "common/options_file.h"
#include "shell/main_program.h"
#include "shell/option_pages.h"

namespace rw::shell {

namespace {

store::RecordStore& storeOf(MainProgram& p) {
  auto& d = p.data;
  // The manager is made first because the store keeps a reference to it; both then stay alive
  // across later closes and reopens.
  if (!d.manager) d.manager = std::make_unique<recman::RecordManager>(store::recordManagerConfig(p.machine.dos()));
  if (!d.store) d.store = std::make_unique<store::RecordStore>(*d.manager, p.con, p.msg, store::mainProgramStore());
  return *d.store;
}

}  // namespace

void openDataFiles(MainProgram& p) {
  store::RecordStore& s = storeOf(p);
  s.dataDirectory = p.dataPath;
  s.dateStamp = p.sortableDate;
  s.nameRules = store::nameCodeRules(p.msg, p.options.last1, p.options.last2);
  store::openDataFiles(s, [&p] {
    // The user declined to create files here: the option pages let the
    // data directory be corrected, and the opening starts again there.
    runOptionPages(p);
    return p.options.pathF;
  });
  // The opening may have moved to a directory chosen in the option pages, so the program takes the
  // store's directory back.
  p.dataPath = s.dataDirectory;
  store::readNextNumbers(s);
  p.data.open = true;
  p.data.nextPerson = s.nextNumber[store::index(store::DataFile::Person)];
  p.data.nextMarriage = s.nextNumber[store::index(store::DataFile::Marriage)];
  // A blank or zero destination falls back to 'D' when Outpt is 2, and to 'P' for any other value.
  if (p.destination == ' ' || p.destination == '\0') p.destination = p.options.outpt == 2 ? 'D' : 'P';
}

void closeDataFiles(MainProgram& p) {
  if (p.data.store && p.data.open) store::closeDataFiles(*p.data.store);
  p.data.open = false;
}

void stopRecordManager(MainProgram& p) {
  if (p.data.store) store::stopRecordManager(*p.data.store);
}

long long countPersons(MainProgram& p) {
  if (!p.data.store || !p.data.open) return 0;
  store::countPersons(*p.data.store);
  // The result is read from the store's xcode after the call, not from a return value.
  return p.data.store->xcode;
}

}  // namespace rw::shell
