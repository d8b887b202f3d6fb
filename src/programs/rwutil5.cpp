// RWUTIL5: the utilities (calendar entries, data-file check).
#include "programs/program_main.h"
#include "utility/utility_program.h"

int main() {
  return rw::programs::runProgram([](rw::machine::Machine& m) { return rw::utility::runUtilityProgram(m); });
}
