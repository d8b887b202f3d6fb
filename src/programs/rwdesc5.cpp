// RWDESC5: the descendants report.
#include "descend/descendants_program.h"
#include "programs/program_main.h"

int main() {
  // The descendants program's return value becomes the exit status through runProgram.
  return rw::programs::runProgram([](rw::machine::Machine& m) { return rw::descend::runDescendantsProgram(m); });
}
