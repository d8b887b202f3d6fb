#include "shell/data_files.h"

#include "shell/main_program.h"

namespace rw::shell {

void openDataFiles(MainProgram& p) {
  p.data.open = true;
  if (p.destination == ' ' || p.destination == '\0') p.destination = p.options.outpt == 2 ? 'D' : 'P';
}

void closeDataFiles(MainProgram& p) { p.data.open = false; }

void stopRecordManager(MainProgram&) {}

long long countPersons(MainProgram& p) { return static_cast<long long>(p.data.nextPerson) - 1; }

}  // namespace rw::shell
