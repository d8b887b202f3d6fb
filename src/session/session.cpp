/*
 * Builds what one running program holds and derives its display settings from the options.
 * DataFiles owns a record manager and a record store that works through it, so the two are created
 * and destroyed together. Its open sets the store's directory, date stamp and name rules before
 * opening, then keeps two flags that close and countPersons rely on. Session connects the field
 * editor to the console, macros and messages. applyOptions and applyColours turn the loaded
 * options into the editor style, the date forms, the data directory and the colour table.
 */
#include "session/session.h"

#include "common/text.h"
#include "store/data_files.h"

namespace rw::session {

DataFiles::DataFiles(machine::Machine& m, machine::Console& con, common::MessageTable& msg,
                     store::StoreProfile profile)
    : manager_(std::make_unique<recman::RecordManager>(store::recordManagerConfig(m.dos()))),
      store_(std::make_unique<store::RecordStore>(*manager_, con, msg, std::move(profile))) {}

store::OpenResult DataFiles::open(const common::DataDirectory& dir, const std::string& dateStamp,
                                  const store::NameCodeRules& nameRules) {
  store::RecordStore& s = *store_;
  s.dataDirectory = dir;
  s.dateStamp = dateStamp;
  s.nameRules = nameRules;
  const store::OpenResult result = store::openDataFiles(s);
  // The files count as open for kPersonFileNotOpen as well; only personFileOpen_ tells that case
  // apart, and countPersons checks it.
  open_ = result == store::OpenResult::kOpened || result == store::OpenResult::kCreated ||
          result == store::OpenResult::kPersonFileNotOpen;
  personFileOpen_ = open_ && result != store::OpenResult::kPersonFileNotOpen;
  // The next record numbers are read only when something opened, so nextPerson and nextMarriage
  // keep their old values after a failed open.
  if (open_) store::readNextNumbers(s);
  return result;
}

void DataFiles::close() {
  if (open_) store::closeDataFiles(*store_);
  // Clearing both flags makes a second close do nothing and keeps countPersons from touching a
  // closed store.
  open_ = personFileOpen_ = false;
}

void DataFiles::stopRecordManager() { store::stopRecordManager(*store_); }

uint32_t DataFiles::nextPerson() const { return store_->nextNumber[store::index(store::DataFile::Person)]; }

uint32_t DataFiles::nextMarriage() const { return store_->nextNumber[store::index(store::DataFile::Marriage)]; }

uint32_t DataFiles::countPersons() {
  uint32_t count = 0;
  // A person file that did not open was reported then; counting it would
  // only print the same failure into whatever screen asks for the count.
  if (personFileOpen_) store::countPersons(*store_, count);
  return count;
}

fieldedit::FieldStyle fieldStyleOf(const common::Options& o, const fieldedit::CursorShapes& cursor) {
  fieldedit::FieldStyle st;
  st.cursor = cursor;
  st.fieldFg = o.dataF;
  st.fieldBg = o.formB;
  st.statusFg = o.formB;
  st.statusBg = o.formF;
  st.escapeMode = o.esc;
  st.f1Mode = o.f1;
  st.printerNumber = o.lpt;
  st.labelLines = o.labelLines;
  st.labelHeight = o.label;
  st.extraReady = {o.redy1, o.redy2};
  return st;
}

Session::Session(machine::Machine& m, machine::Console& c, store::StoreProfile profile)
    : machine(m), con(c), editor(c, macros, msg), data(m, c, msg, std::move(profile)) {}

void Session::setDisplay(bool mono) {
  monochrome = mono;
  // Monochrome displays get their own cursor shapes; all others use the default-constructed
  // CursorShapes.
  editor.style.cursor = mono ? fieldedit::CursorShapes{12, 13, 0, 13} : fieldedit::CursorShapes{};
}

void Session::applyOptions(const std::string& monthNames) {
  // The current cursor shape is passed through, so applying the options keeps what setDisplay
  // chose.
  editor.style = fieldStyleOf(options, editor.style.cursor);
  dataDirectory = common::DataDirectory(options.pathF);
  today.stamp = common::dateStamp(machine.today(), 11);
  // The month names are cut or padded to 36 characters, which is twelve names of three letters
  // each.
  today.monthNames = common::fitText(monthNames, 36);
  // With the Month option at 0, the names are upper-cased and one-digit days are padded with '0';
  // any other value keeps their case and pads with a blank.
  if (options.month == 0) today.monthNames = common::upperAscii(today.monthNames);
  today.dayFill = options.month == 0 ? '0' : ' ';
}

void Session::applyColours() {
  // dim maps colours 8 to 15 onto 0 to 7 (14 becomes 6). It is applied to every colour passed as
  // the second argument of textAttribute below.
  auto dim = [](int c) { return c >= 8 ? c - 8 : c; };
  const common::Options& o = options;
  int b = dim(o.formB), f = dim(o.formF), d = dim(o.dataF);
  common::ColourTable t = common::plainColourTable();
  t[1] = machine::textAttribute(o.formF, b);
  t[2] = machine::textAttribute(o.formB, f);
  t[3] = machine::textAttribute(0, 7);
  t[5] = machine::textAttribute(o.dataF, b);
  t[6] = machine::textAttribute(o.formB, d);
  // Slot 13 takes one attribute when the form background option is 0 and another for any other
  // value.
  t[13] = o.formB != 0 ? machine::textAttribute(4, 7) : machine::textAttribute(0, 7);
  colours = t;
}

}  // namespace rw::session
