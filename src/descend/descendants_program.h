// RWDESC5, the descendants report program: its start-up (language file,
// options, the output destination the main program handed over, data files
// opened read-only, Alt keys), the questions of one report, the choice of a
// person by number or by name, and the menu after each report that goes
// back to RW5MAIN, runs another report or stops.
#pragma once

#include <cstdint>
#include <string>

#include "common/language.h"
#include "common/report_destination.h"
#include "common/report_file_name.h"
#include "descend/descendants_report.h"
#include "session/session.h"

namespace rw::descend {

class DescendantsProgram {
 public:
  DescendantsProgram(session::Session& s, common::LanguageFileAccess& languageFiles);

  // Start-up and the run loop; ends with machine::ProgramExit (or by
  // handing over to RW5MAIN).
  int run();

  // --- the parts, for tests ---
  void startUp();
  // One report: its questions and its printing.
  void oneReport();
  // The menu after a report; true: another report.
  bool afterReport();
  // A person chosen by name among the matches of the person search; 0 when
  // none was taken.
  uint32_t chooseByName(const std::string& typed, int exitCode);

  common::Destination destination() const { return destination_; }

 private:
  // Asks a person at (row, col) by number or by name; a number that names
  // nobody comes back as UINT32_MAX.
  struct PersonAnswer {
    bool empty = false;
    bool quit = false;
    uint32_t number = 0;
  };
  PersonAnswer askPerson(int row, int col, int width);
  bool personInRange(uint32_t n);
  void showFor(int row, int col, const std::string& text, int seconds);
  std::string deviceName() const;
  bool openOutput(common::ReportOutput& out);
  void readRelationFile();
  void endProgram(bool toMainProgram);

  session::Session& s_;
  common::LanguageFileAccess& languageFiles_;
  common::Destination destination_ = common::Destination::kScreen;
  common::Destination handedOver_ = common::Destination::kScreen;  // as the main program left it
  std::string headerDate_;
  std::string defaultFileName_;
  uint32_t lastPerson_ = 0;
  bool haveRelationFile_ = false;
  RelationFile relationFile_;
};

// main() of RWDESC5.
int runDescendantsProgram(machine::Machine& m);

}  // namespace rw::descend
