// The data-file check: a clean set says so, planted one-sided and dangling
// links are each named, and damaged files are reported with nothing changed.
#include "utility/data_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "utility_rig.h"

namespace rw::utility {
namespace {

using testing::addMarriage;
using testing::addPerson;
using testing::EntryRig;
namespace fs = std::filesystem;

// Changes a stored person through `change`.
void changePerson(store::RecordStore& st, uint32_t n, const std::function<void(store::PersonRecord&)>& change) {
  // A failed ASSERT here returns only from this helper; the calling test goes on.
  ASSERT_EQ(store::getPersonByNumber(st, n), 0);
  change(st.person);
  ASSERT_EQ(store::updatePerson(st), 0);
}

// A family that is whole: a couple, their child, a place, a source, an address.
void cleanFamily(store::RecordStore& st) {
  // The place and source numbers come from the helpers, and the address is inserted as number 1.
  const uint32_t place = entry::testing::addLocation(st, "Leeds");
  const uint32_t source = entry::testing::addSource(st, "Parish register");
  st.mail = store::MailRecord{};
  st.mail.set(store::MailRecord::addressLine(1), "1 High Street");
  ASSERT_EQ(store::insertMail(st, 1), 0);
  addPerson(st, {1, "John [Smith]", "15-MAR-1850"}, {1});
  addPerson(st, {2, "Mary Jones", ""}, {1});
  // The last argument links Tom to marriage 1 as his parents.
  addPerson(st, {3, "Tom Smith", ""}, {}, 1);
  changePerson(st, 1, [&](store::PersonRecord& p) { p.set(store::PersonRecord::eventLocation(1), place); });
  changePerson(st, 2, [&](store::PersonRecord& p) { p.set(store::PersonRecord::source(6), source); });
  changePerson(st, 3, [&](store::PersonRecord& p) { p.set(store::PersonRecord::mailAddress, 1); });
  // Marriage 1 lists Tom as its child, matching his link to it, so every link in the family runs
  // both ways.
  addMarriage(st, 1, 1, 2, "20 JUN 1875", {3});
}

// Keeps only the lines marked as problems, as pairs of kind and values, so the comparisons ignore
// the per-file lines.
std::vector<std::pair<Finding, std::vector<std::string>>> problemsOf(const CheckResult& r) {
  std::vector<std::pair<Finding, std::vector<std::string>>> out;
  for (const FindingLine& f : r.lines)
    if (f.problem) out.emplace_back(f.what, f.values);
  return out;
}

common::MessageTable reportMessages() {
  common::MessageTable msg(1100);
  // The %n markers are filled with the values in order by checkReportLines.
  msg.set(1022, "Check of %1, %2");
  msg.set(1023, "%1 persons, %2 marriages, %3 places, %4 sources, %5 addresses; %6 problems.");
  msg.set(1024, "%1 persons, %2 marriages, %3 places, %4 sources, %5 addresses; no problems.");
  msg.set(1026, "Nothing was changed.");
  // The singular wording that checkReportLines picks when the problem count is 1.
  msg.set(1055, "%1 persons, %2 marriages, %3 places, %4 sources, %5 addresses; 1 problem.");
  msg.set(1030, "%1: %2 records, sound.");
  msg.set(1052, "Marriage %1 lists child %2, but that person names other parents.");
  return msg;
}

TEST(DataCheck, ACleanSetHasNoProblems) {
  EntryRig rig;
  cleanFamily(rig.store());
  testing::reopenAsUtility(rig);
  const CheckResult r = checkDataFiles(rig.store(), rig.s->dos());
  EXPECT_EQ(r.problems, 0u);
  EXPECT_TRUE(problemsOf(r).empty());
  // Counts in file order (persons, marriages, places, sources, addresses), the same order as the
  // report lines below.
  EXPECT_EQ(r.records, (std::array<uint32_t, 5>{3, 1, 1, 1, 1}));
  // The date is passed in, so the report does not depend on the clock.
  const std::vector<std::string> lines = checkReportLines(reportMessages(), r, "C:\\DATA\\", "07-MAY-1993");
  const std::vector<std::string> expected = {"Check of C:\\DATA\\, 07-MAY-1993",
                                             "",
                                             "RWPERSON.DT5: 3 records, sound.",
                                             "RWMARR.DT5: 1 records, sound.",
                                             "RWLOCATE.DT5: 1 records, sound.",
                                             "RWSOURCE.DT5: 1 records, sound.",
                                             "RWMAIL.DT5: 1 records, sound.",
                                             "",
                                             "3 persons, 1 marriages, 1 places, 1 sources, 1 addresses; no problems.",
                                             "Nothing was changed."};
  EXPECT_EQ(lines, expected);
}

TEST(DataCheck, NamesEveryOneSidedAndDanglingLink) {
  EntryRig rig;
  auto& st = rig.store();
  cleanFamily(st);
  // Marriage 1 also lists person 4, who names no parents.
  addPerson(st, {4, "Ann Smith", ""});
  ASSERT_EQ(store::getMarriageByNumber(st, 1), 0);
  // Child slot 2 of marriage 1 now lists Ann, who names no parents: a link that runs one way only.
  st.marriage.set(store::MarriageRecord::child(2), 4);
  ASSERT_EQ(store::updateMarriage(st), 0);
  // Person 5 lists marriage 2 of two others; person 6 has parents and an
  // address that do not exist; person 7 a place that does not.
  addPerson(st, {5, "Carl Berg", ""}, {2});
  // The last argument names marriage 9 as the parents, and no marriage 9 exists.
  addPerson(st, {6, "Dan West", ""}, {2}, 9);
  changePerson(st, 6, [](store::PersonRecord& p) { p.set(store::PersonRecord::mailAddress, 5); });
  addPerson(st, {7, "Eva West", ""}, {2});
  changePerson(st, 7, [](store::PersonRecord& p) { p.set(store::PersonRecord::eventLocation(3), 42); });
  // Marriage 2 lists child 99, who does not exist.
  addMarriage(st, 2, 6, 7, "", {99});
  ASSERT_EQ(store::getMarriageByNumber(st, 2), 0);
  st.marriage.set(store::MarriageRecord::source(3), 17);
  ASSERT_EQ(store::updateMarriage(st), 0);
  // Marriage 3: a husband who does not exist, a wife who does not list it.
  addMarriage(st, 3, 8, 2, "");
  testing::reopenAsUtility(rig);

  const CheckResult r = checkDataFiles(rig.store(), rig.s->dos());
  using F = Finding;
  // Person findings come first in person order, then marriage findings in marriage order. Person 5
  // lists marriage 2, which belongs to 6 and 7.
  const std::vector<std::pair<Finding, std::vector<std::string>>> expected = {
      {F::kOwnMarriageOneSided, {"5", "2"}},    {F::kParentsMissing, {"6", "9"}},
      {F::kMailMissing, {"6", "5"}},            {F::kPersonPlaceMissing, {"7", "42"}},
      {F::kChildOneSided, {"1", "4"}},          {F::kChildMissing, {"2", "99"}},
      {F::kMarriageSourceMissing, {"2", "17"}}, {F::kHusbandMissing, {"3", "8"}},
      {F::kWifeOneSided, {"3", "2"}},
  };
  EXPECT_EQ(problemsOf(r), expected);
  EXPECT_EQ(r.problems, expected.size());
  const std::vector<std::string> lines = checkReportLines(reportMessages(), r, "C:\\DATA\\", "07-MAY-1993");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Marriage 1 lists child 4, but that person names other parents."),
            lines.end());
  EXPECT_EQ(lines.back(), "Nothing was changed.");
  EXPECT_EQ(lines[lines.size() - 2], "7 persons, 3 marriages, 1 places, 1 sources, 1 addresses; 9 problems.");
  // Only the problem count selects the wording: 1 picks message 1055.
  CheckResult one = r;
  one.problems = 1;
  const std::vector<std::string> single = checkReportLines(reportMessages(), one, "C:\\DATA\\", "07-MAY-1993");
  EXPECT_EQ(single[single.size() - 2], "7 persons, 3 marriages, 1 places, 1 sources, 1 addresses; 1 problem.");
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DataCheck, DamagedFilesAreReportedAndNothingChanges) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    Finding expected;
    const char* file;
  };
  const Case cases[] = {
      {"pages of the marriage file overwritten",
       [](const fs::path& d) {
         // Overwrites the second half of the file with one repeated byte; the size stays the same.
         std::fstream f(d / "RWMARR.DT5", std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(0, std::ios::end);
         const std::streamoff size = f.tellp();
         f.seekp(size / 2);
         const std::string junk(static_cast<size_t>(size / 2), '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       Finding::kFileUnreadable, "RWMARR.DT5"},
      {"an index entry of the marriage file that no longer matches its record",
       [](const fs::path& d) {
         const std::string file = (d / "RWMARR.DT5").string();
         int page = 0, pageSize = 0;
         sqlite3* db = nullptr;
         // Opens the damaged file's copy read-only, only to learn the root page of the rw_key0
         // index and the page size.
         ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
         sqlite3_stmt* st = nullptr;
         sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                "WHERE name = 'rw_key0'", -1, &st, nullptr);
         if (sqlite3_step(st) == SQLITE_ROW) {
           page = sqlite3_column_int(st, 0);
           pageSize = sqlite3_column_int(st, 1);
         }
         sqlite3_finalize(st);
         sqlite3_close(db);
         ASSERT_GT(page, 0);
         // The one cell lies at the end of the page: its key bytes change.
         std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
         // SQLite page numbers start at 1, so page times pageSize is the end of that page; 3 bytes
         // before it lies inside the one cell's key.
         f.seekp(static_cast<std::streamoff>(page) * pageSize - 3);
         f.write("\x7f", 1);
       },
       Finding::kStorageProblem, "RWMARR.DT5"},
      {"a location file copied over the mail file",
       [](const fs::path& d) { fs::copy_file(d / "RWLOCATE.DT5", d / "RWMAIL.DT5", fs::copy_options::overwrite_existing); },
       Finding::kFileOtherKind, "RWMAIL.DT5"},
      {"the source file removed", [](const fs::path& d) { fs::remove(d / "RWSOURCE.DT5"); }, Finding::kFileMissing,
       "RWSOURCE.DT5"},
  };
  for (const Case& c : cases) {
    EntryRig rig;
    cleanFamily(rig.store());
    // Closed before the damage, so the store holds no file open while its bytes change.
    rig.s->data.close();
    const fs::path data = rig.folder / "DATA";
    c.damage(data);
    std::map<std::string, std::string> before;
    // Takes every file's bytes before the check, so the comparison afterwards also catches files
    // that were added or removed.
    for (const auto& e : fs::directory_iterator(data)) before[e.path().filename().string()] = bytesOf(e.path());

    testing::reopenAsUtility(rig);
    const CheckResult r = checkDataFiles(rig.store(), rig.s->dos());
    // Closed again before the second snapshot, so any write the check made has reached the files.
    rig.s->data.close();

    bool named = false;
    // For a file finding, the first value is the file name.
    for (const FindingLine& f : r.lines) named = named || (f.values.at(0) == c.file && f.problem);
    EXPECT_TRUE(named) << c.what;
    EXPECT_GE(r.problems, 1u) << c.what;
    bool expectedKind = false;
    for (const FindingLine& f : r.lines) expectedKind = expectedKind || f.what == c.expected;
    EXPECT_TRUE(expectedKind) << c.what;
    // Links into the damaged file are not reported as missing records.
    for (const FindingLine& f : r.lines)
      EXPECT_TRUE(f.what < Finding::kOwnMarriageMissing) << c.what << ": " << static_cast<int>(f.what);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(data)) after[e.path().filename().string()] = bytesOf(e.path());
    // Equal maps mean no byte changed and no file was added or removed.
    EXPECT_TRUE(before == after) << c.what;
  }
}

}  // namespace
}  // namespace rw::utility
