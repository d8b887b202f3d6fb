// Forms: which field the cursor visits after each exit, and the checks a
// number passes before it is taken.
#include "fieldedit/form.h"

#include <gtest/gtest.h>

#include "editor_rig.h"

namespace rw::fieldedit {
namespace {

using testing::EditorRig;

// Each int starts at a value no case types, so a field the cursor never reached still shows 1, 2
// or 3; all three fields are two wide and take 0 to 50.
struct Bound {
  int a = 1, b = 2, c = 3;
  std::vector<FormField> fields() {
    return {FormField::numberAt(3, 10, 2, &a, 0, 50), FormField::numberAt(4, 10, 2, &b, 0, 50),
            FormField::numberAt(5, 10, 2, &c, 0, 50)};
  }
};

TEST(Form, ExitsMoveTheCursorAndTheEndsWrapAsTheScreenSays) {
  struct Case {
    const char* what;
    const char* keys;  // each field typed over with its new value
    // The first member decides what Up from the first field does and the second what leaving the
    // last does; the empty {} wraps at both ends.
    FormNavigation nav;
    int start;
    Form::Ending ending;
    int a, b, c;
  } cases[] = {
      {"down through all, F10 ends", "11{Enter}22{Down}33{F10}", {}, 0, Form::Ending::kF10, 11, 22, 33},
      {"past the last back to the first", "11{Enter}22{Enter}33{Enter}44{F10}", {}, 0, Form::Ending::kF10, 44, 22,
       33},
      {"up from the first to the last", "11{Up}33{F10}", {}, 0, Form::Ending::kF10, 11, 2, 33},
      {"up from the first leaves", "11{Up}", {FormWrap::kLeave, FormWrap::kFirst}, 0, Form::Ending::kLeft, 11, 2, 3},
      {"past the last leaves", "33{Tab}", {FormWrap::kLast, FormWrap::kLeave}, 2, Form::Ending::kLeft, 1, 2, 33},
      {"up goes back", "33{Up}22{Up}11{F10}", {}, 2, Form::Ending::kF10, 11, 22, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRig rig(c.keys);
    FieldEditor editor(*rig.con, rig.macros, rig.msg, rig.style);
    // A fresh Bound per case, so values never carry over from one case to the next.
    Bound v;
    Form form(editor, v.fields(), c.nav);
    EXPECT_EQ(form.run(c.start), c.ending);
    EXPECT_EQ(v.a, c.a);
    EXPECT_EQ(v.b, c.b);
    EXPECT_EQ(v.c, c.c);
  }
}

TEST(Form, ANumberOutOfRangeIsEditedAgainWithABeepOrFallsBackSilently) {
  // The keys go 77 into n, which is over 50, then 12, then 99 into menu, which is over 12, then 5.
  EditorRig rig("77{Enter}12{Enter}99{Enter}5{F10}");
  FieldEditor editor(*rig.con, rig.macros, rig.msg, rig.style);
  int n = 0, menu = 3;
  FormField item = FormField::numberAt(4, 10, 2, &menu, 1, 12);
  // With a fallback, an out-of-range menu number becomes 1 without a beep and the field is edited
  // again.
  item.fallback = 1;
  Form form(editor, {FormField::numberAt(3, 10, 2, &n, 0, 50), item}, {});
  int edits = 0;
  form.beforeEdit = [&] { ++edits; };
  EXPECT_EQ(form.run(0), Form::Ending::kF10);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(menu, 5);
  EXPECT_EQ(rig.backend->beeps(), 1) << "only the range check beeps";
  // There are four edits: 77 (rejected), 12, 99 (replaced by 1) and 5.
  EXPECT_EQ(edits, 4);
  EXPECT_EQ(rig.screen().rowText(4).substr(9, 2), "5 ") << "the fallback was shown as 1, then typed over";
}

TEST(Form, TextFieldsAreTakenAsTypedAndCharacterFieldsAreAsWideAsTheirText) {
  EditorRig rig("C:\\RW{Enter}<{F10}");
  FieldEditor editor(*rig.con, rig.macros, rig.msg, rig.style);
  std::string path = "C:\\", marker = "[";
  // A width of 0 makes the marker as wide as its text, one character; path is padded with blanks
  // to its 8.
  Form form(editor, {FormField::textAt(3, 10, 8, &path), FormField::textAt(4, 10, 0, &marker)}, {});
  form.run(0);
  EXPECT_EQ(path, "C:\\RW   ");
  EXPECT_EQ(marker, "<");
}

}  // namespace
}  // namespace rw::fieldedit
