// The session: the options decide the field style and the data directory,
// and the open data files are the only keeper of the next numbers.
#include "session/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "machine/scripted_backend.h"
#include "store/data_files.h"

namespace rw::session {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the test temp directory, named by process id and test name,
// so parallel runs and neighbouring tests never share data files; the folder is the root the DOS
// file system maps, so C:\DATA resolves to folder/DATA.
struct SessionRig {
  fs::path folder;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<Session> s;

  // The keys are the scripted keystrokes the backend hands out in order; the default empty script
  // gives none.
  explicit SessionRig(std::string_view keys = {}) {
    folder = fs::path(::testing::TempDir()) /
             ("rw_session_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run are removed first, since existing data files would turn an
    // expected kCreated into kOpened.
    fs::remove_all(folder);
    fs::create_directories(folder / "DATA");
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(keys),
                                                 machine::DosFileSystem(folder.string()));
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<Session>(*machine, *con);
    // Only entry 70 of the 1000-entry table is filled in; the tests need no other message.
    s->msg = common::MessageTable(1000);
    s->msg.set(70, "Y");
  }
  ~SessionRig() {
    // The session is destroyed inside the body, so its open data files are closed before the
    // folder is removed; member destruction would only come after the body.
    s.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(folder, ec);
  }
};

TEST(Session, TheOptionsGiveTheFieldStyleTheDataDirectoryAndTheDateForms) {
  SessionRig rig;
  Session& s = *rig.s;
  s.setDisplay(true);
  // The colours cross over: formF 14 becomes statusBg, formB 1 becomes both fieldBg and statusFg,
  // and dataF 15 becomes fieldFg.
  s.options.formF = 14, s.options.formB = 1, s.options.dataF = 15;
  s.options.esc = 0, s.options.lpt = 3, s.options.redy1 = 56;
  // The lower-case path comes back upper-cased and ending in a backslash, as "C:\DATA\".
  s.options.pathF = "c:\\data";
  s.options.month = 0;
  // Today 1993-05-04 gives the stamp "19930504" followed by three blanks.
  s.machine.setToday({1993, 5, 4});
  s.applyOptions("janfebmaraprmayjunjulaugsepoctnovdec");
  const fieldedit::FieldStyle& st = s.editor.style;
  EXPECT_EQ(st.fieldFg, 15);
  EXPECT_EQ(st.fieldBg, 1);
  EXPECT_EQ(st.statusFg, 1);
  EXPECT_EQ(st.statusBg, 14);
  EXPECT_EQ(st.escapeMode, 0);
  EXPECT_EQ(st.printerNumber, 3);
  EXPECT_EQ(st.extraReady[0], 56);
  EXPECT_EQ(st.cursor.normalStart, 12) << "the display's cursor shapes survive the options";
  EXPECT_EQ(s.dataDirectory.path(), "C:\\DATA\\");
  EXPECT_EQ(s.today.stamp, "19930504   ");
  EXPECT_EQ(s.today.monthNames.substr(0, 6), "JANFEB");
  EXPECT_EQ(s.today.dayFill, '0');
}

TEST(Session, NextNumbersFollowEveryInsertWithoutACopy) {
  SessionRig rig("Y{Enter}");
  Session& s = *rig.s;
  s.dataDirectory = common::DataDirectory("C:\\DATA");
  // The rig's DATA folder starts empty, so open creates the files, and the first person number is
  // 1.
  ASSERT_EQ(s.data.open(s.dataDirectory, "19930504   ", {}), store::OpenResult::kCreated);
  EXPECT_EQ(s.data.nextPerson(), 1u);
  store::RecordStore& st = s.data.store();
  for (const char* name : {"Ann Lee", "Bob Lee"}) {
    st.person.set(store::PersonRecord::name, name);
    // Each insert takes the next number from the store itself and returns 0 on success, so the
    // numbers used are 1 and 2, and then 1 for the marriage.
    ASSERT_EQ(store::insertPerson(st, store::takeNextNumber(st, store::DataFile::Person)), 0);
  }
  ASSERT_EQ(store::insertMarriage(st, store::takeNextNumber(st, store::DataFile::Marriage)), 0);
  EXPECT_EQ(s.data.nextPerson(), 3u);
  EXPECT_EQ(s.data.nextMarriage(), 2u);
  EXPECT_EQ(s.data.countPersons(), 2u);

  s.data.close();
  EXPECT_EQ(s.data.countPersons(), 0u) << "closed files count nothing";
  ASSERT_EQ(s.data.open(s.dataDirectory, "19930504   ", {}), store::OpenResult::kOpened);
  // Closing and reopening proves the next number 3 was written to the files, not held in the
  // session.
  EXPECT_EQ(s.data.nextPerson(), 3u) << "read again from the files";
  EXPECT_TRUE(fs::exists(rig.folder / "DATA" / "RWPERSON.DT5"));
}

}  // namespace
}  // namespace rw::session

namespace rw::session {
namespace {

TEST(Session, APersonFileThatDidNotOpenIsNotCountedAgain) {
  SessionRig rig("Y{Enter}{Enter}");
  Session& s = *rig.s;
  s.dataDirectory = common::DataDirectory("C:\\DATA");
  ASSERT_EQ(s.data.open(s.dataDirectory, "19930504   ", {}), store::OpenResult::kCreated);
  s.data.close();
  // Copying the location file over the person file leaves a person file that cannot be opened as
  // one.
  fs::copy_file(rig.folder / "DATA" / "RWLOCATE.DT5", rig.folder / "DATA" / "RWPERSON.DT5",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(s.data.open(s.dataDirectory, "19930504   ", {}), store::OpenResult::kPersonFileNotOpen);
  // Clearing the screen means the search below sees only what countPersons writes.
  rig.con->cls();
  EXPECT_EQ(s.data.countPersons(), 0u);
  EXPECT_EQ(rig.machine->screen().text().find("GET STAT ERROR"), std::string::npos)
      << "the open failure was reported once; a count does not report it again";
}

}  // namespace
}  // namespace rw::session
