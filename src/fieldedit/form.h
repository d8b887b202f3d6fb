// Forms: a table of fields bound to values, edited one after another with
// the field editor and walked by its exit codes.  A screen describes its
// fields once; the form shows their values, edits them, checks numbers
// against their ranges and moves the cursor.
//
//   std::vector<FormField> fields{FormField::numberAt(3, 36, 2, &o.formF, 0, 15),
//                                 FormField::textAt(19, 36, 42, &o.pathF)};
//   Form form(editor, fields, {FormWrap::kLast, FormWrap::kFirst});
//   form.run(0);  // until F10, or until the cursor leaves the fields
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fieldedit/field_editor.h"

namespace rw::fieldedit {

struct FormField {
  int row = 1, col = 1;
  int width = 0;                 // 0: as long as the bound text (at least 1)
  int* number = nullptr;         // a number field: edited as its digits
  std::string* text = nullptr;   // a text field: taken as typed
  bool ranged = false;           // a number outside low..high beeps and is edited again
  int low = 0, high = 0;
  // A number outside low..high that becomes `fallback` without a beep and
  // is edited again (a menu item the user cannot get wrong).
  std::optional<int> fallback;

  static FormField numberAt(int row, int col, int width, int* value, int low, int high, bool ranged = true) {
    FormField f;
    f.row = row, f.col = col, f.width = width, f.number = value, f.ranged = ranged, f.low = low, f.high = high;
    return f;
  }
  static FormField textAt(int row, int col, int width, std::string* value) {
    FormField f;
    f.row = row, f.col = col, f.width = width, f.text = value;
    return f;
  }

  int shownWidth() const;
  // The text the field is edited as: the number left-justified without its
  // sign position, or the bound text, fitted to the width.
  std::string editText() const;
};

// Where the cursor goes when it moves past an end of the fields.
enum class FormWrap {
  kFirst,   // the first field
  kLast,    // the last field
  kLeave,   // out of the form: run() returns
};

struct FormNavigation {
  FormWrap upFromFirst = FormWrap::kLast;
  FormWrap pastLast = FormWrap::kFirst;
};

class Form {
 public:
  Form(FieldEditor& editor, std::vector<FormField> fields, FormNavigation nav)
      : editor_(editor), fields_(std::move(fields)), nav_(nav) {}

  enum class Ending { kF10, kLeft };
  // Edits from field `at` until a field ends with F10, or the cursor moves
  // past an end that leaves the form.  Up goes to the previous field; Down,
  // Enter and every other exit to the next one.
  Ending run(int at);
  // Edits one field until its value passes the checks; returns the exit code.
  int editField(int at);

  // Runs before each field is edited (a screen whose fields change the
  // editor's own settings brings the style up to date here).
  std::function<void()> beforeEdit;

  const std::vector<FormField>& fields() const { return fields_; }
  int last() const { return static_cast<int>(fields_.size()) - 1; }

 private:
  FieldEditor& editor_;
  std::vector<FormField> fields_;
  FormNavigation nav_;
};

}  // namespace rw::fieldedit
