// What one running program holds: the machine and its console, the
// messages of the language file, the options and what follows from them
// (field style, colours, today's date forms, the data directory), the Alt
// key texts and the open data files.  Each value lives here once; screens
// take the parts they use.
//
//   session::Session s(machine, console);
//   s.msg = loadLanguageFile(...);
//   readOptionsFile(s.dos(), s.options);
//   s.applyOptions();
//   s.data.open(s.dataDirectory, s.today.stamp, store::nameCodeRules(...));
//   s.editor.edit(row, col, text);
#pragma once

#include <memory>
#include <string>

#include "common/data_directory.h"
#include "common/language.h"
#include "common/options.h"
#include "common/stored_screen.h"
#include "fieldedit/alt_keys.h"
#include "fieldedit/field_editor.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "recman/record_manager.h"
#include "store/record_store.h"

namespace rw::session {

// Today as records and screens show it.
struct Today {
  std::string stamp;       // YYYYMMDD and three blanks (the records' date stamp)
  std::string monthNames;  // twelve three-letter names; upper-case when the Month option is 0
  char dayFill = ' ';      // what pads a one-digit day: '0' when the Month option is 0
};

// The five data files of a program: the record manager and the record store
// over it.  The store's counters are the next record numbers; nothing else
// keeps a copy of them.
class DataFiles {
 public:
  DataFiles(machine::Machine& m, machine::Console& con, common::MessageTable& msg, store::StoreProfile profile);

  store::RecordStore& store() { return *store_; }
  bool isOpen() const { return open_; }

  // Opens the files of `dir` (offering to create them as the store's
  // profile says) and reads the next numbers when they opened.
  store::OpenResult open(const common::DataDirectory& dir, const std::string& dateStamp,
                         const store::NameCodeRules& nameRules);
  void close();
  void stopRecordManager();

  uint32_t nextPerson() const;
  uint32_t nextMarriage() const;
  // The number of person records; 0 when the files are closed, the person
  // file did not open, or the count failed (said on the screen).  The
  // person buffer is left alone.
  uint32_t countPersons();

 private:
  std::unique_ptr<recman::RecordManager> manager_;
  std::unique_ptr<store::RecordStore> store_;
  bool open_ = false;
  bool personFileOpen_ = false;
};

struct Session {
  Session(machine::Machine& m, machine::Console& c, store::StoreProfile profile = store::mainProgramStore());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  machine::Machine& machine;
  machine::Console& con;
  machine::DosFileSystem& dos() { return machine.dos(); }

  common::MessageTable msg;
  common::Options options;
  bool monochrome = false;    // BIOS video mode 7
  bool mousePresent = false;  // the mouse option allows it and the driver answered
  fieldedit::AltKeyMacros macros;
  // Every field of the program is typed through it; its style follows the options.
  fieldedit::FieldEditor editor;
  common::ColourTable colours = common::plainColourTable();
  Today today;
  common::DataDirectory dataDirectory;
  DataFiles data;

  // The cursor shapes of the display: monochrome adapters draw them lower.
  void setDisplay(bool mono);
  // What follows from the options: the field style, the data directory,
  // today's date forms (month names taken from `monthNames`).
  void applyOptions(const std::string& monthNames);
  // The colour classes of the stored screens, from the colour options.
  void applyColours();
};

// The field style the options give.
fieldedit::FieldStyle fieldStyleOf(const common::Options& o, const fieldedit::CursorShapes& cursor);

}  // namespace rw::session
