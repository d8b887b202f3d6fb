// CONVRW5: the converter of version 4 data sets.
#include "common/language.h"
#include "convert/converter.h"
#include "programs/program_main.h"
#include "store/data_files.h"

// runProgram sets up the machine and gives the terminal back afterwards. The lambda builds the
// console, the language files and the DOS-configured record manager the converter needs, and its
// result becomes main's exit status.
int main() {
  return rw::programs::runProgram([](rw::machine::Machine& m) {
    rw::machine::Console con(m);
    rw::common::DosLanguageFiles languageFiles(m.dos());
    rw::recman::RecordManager manager(rw::store::recordManagerConfig(m.dos()));
    rw::convert::Converter converter(m, con, languageFiles, manager);
    return rw::convert::runConverter(converter);
  });
}
