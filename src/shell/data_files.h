// The main program's hold on the five data files: the record manager and
// the record store over it.
#pragma once

#include <cstdint>
#include <memory>

#include "recman/record_manager.h"
#include "store/record_store.h"

namespace rw::shell {

struct MainProgram;

struct DataFiles {
  std::unique_ptr<recman::RecordManager> manager;
  std::unique_ptr<store::RecordStore> store;
  bool open = false;
  uint32_t nextPerson = 1;
  uint32_t nextMarriage = 1;
};

// Opens the data files (offering to create them) and computes the next
// numbers; a blank output destination takes the default of the options.
void openDataFiles(MainProgram& p);
void closeDataFiles(MainProgram& p);
void stopRecordManager(MainProgram& p);
// The number of person records, as the record manager's statistics give it.
long long countPersons(MainProgram& p);

}  // namespace rw::shell
