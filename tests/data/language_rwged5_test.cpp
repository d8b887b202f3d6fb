// The texts of RWGED5 in the built LANGUAGE.RW5: each fits the place the
// program shows it, and the choices are typed as the digits they start with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/language.h"
#include "common/text.h"
#include "language_support.h"

namespace {

using rw::common::trimRight;

TEST(LanguageRwged5, TextsFitWhereTheyStand) {
  std::optional<std::string> file = rw::testdata::readDataFile("LANGUAGE.RW5");
  ASSERT_TRUE(file) << "LANGUAGE.RW5 missing from " << RW_DATA_DIR;
  std::optional<rw::common::MessageTable> table = rw::testdata::loadMessages(*file);
  ASSERT_TRUE(table);
  auto msg = [&](int n) { return trimRight((*table)(n)); };
  struct Fit {
    std::vector<int> messages;
    size_t max;
    const char* where;
  } fits[] = {
      {{1101}, 78, "title, centred on row 2"},
      {{1102, 1103, 1104, 1105}, 70, "choices from column 10"},
      {{1106}, 60, "row 11 from column 10, before the answer"},
      {{1107, 1111, 1127}, 78, "help on row 25 from column 2"},
      {{1108, 1109, 1130}, 78, "one row from column 2"},
      {{1110}, 26, "before a 50-character file name from column 2"},
      {{1112}, 76, "row 8 from column 2, before the answer"},
      {{1113}, 66, "row 10 from column 2, before a count"},
      {{1114, 1115, 1121}, 26, "before a file name from column 2"},
      {{1116, 1117, 1118, 1119}, 68, "after a count of 9 characters and a blank"},
      {{1120}, 66, "before a count from column 2"},
      {{1122, 1123, 1124, 1125, 1126}, 30, "before a file name from column 2"},
      {{1128}, 50, "row 20 from column 30"},
      {{1129}, 79, "one row"},
  };
  for (const Fit& f : fits) {
    for (int n : f.messages) {
      EXPECT_FALSE(msg(n).empty()) << "message " << n;
      EXPECT_LE(msg(n).size(), f.max) << "message " << n << " \"" << msg(n) << "\": " << f.where;
    }
  }
  for (int n = 1102; n <= 1105; ++n) EXPECT_EQ(msg(n)[0], static_cast<char>('1' + n - 1102)) << "message " << n;
  // The replace question names the yes letter it is answered with.
  EXPECT_NE(msg(1112).find(" " + msg(70) + " "), std::string::npos) << msg(1112);
}

}  // namespace
