// RWCAL5: the birthday and anniversary calendar.
#include "calendar/calendar_program.h"
#include "programs/program_main.h"

int main() {
  return rw::programs::runProgram([](rw::machine::Machine& m) { return rw::calendar::runCalendarProgram(m); });
}
