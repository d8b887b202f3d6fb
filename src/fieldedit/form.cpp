/*
 * Fills a form field's edit text and runs a form: run walks field indexes, and editField shows one
 * field through the editor until its value is accepted, then writes it back to the bound int or
 * string. The exit code it returns picks the next index.
 */
#include "fieldedit/form.h"

#include <algorithm>

#include "common/text.h"

namespace rw::fieldedit {

int FormField::shownWidth() const {
  // A text field of width 0 shows as wide as its text, so "abc" gives 3 and "" gives 1. A number
  // field returns its width as set.
  if (width > 0 || !text) return width;
  return std::max<int>(1, static_cast<int>(text->size()));
}

std::string FormField::editText() const {
  const auto w = static_cast<size_t>(shownWidth());
  if (number) return common::fitText(common::trimLeft(common::numberAsText(*number)), w);
  return common::fitText(*text, w);
}

int Form::editField(int at) {
  FormField& f = fields_[static_cast<size_t>(at)];
  while (true) {
    if (beforeEdit) beforeEdit();
    Field field;
    field.row = f.row;
    field.col = f.col;
    field.text = f.editText();
    editor_.edit(field);
    if (!f.number) {
      *f.text = field.text;
      return field.exitCode;
    }
    const int value = common::parseNumber(field.text);
    const bool inRange = value >= f.low && value <= f.high;
    if (f.fallback && !inRange) {
      *f.number = *f.fallback;
      continue;
    }
    if (f.ranged && !inRange) {
      editor_.machine().beep();
      continue;
    }
    *f.number = value;
    return field.exitCode;
  }
}

Form::Ending Form::run(int at) {
  const int lastField = last();
  // kLeave gives -1, which ends the loop with kLeft.
  auto wrapTo = [&](FormWrap w) { return w == FormWrap::kFirst ? 0 : w == FormWrap::kLast ? lastField : -1; };
  while (at >= 0 && at <= lastField) {
    const int code = editField(at);
    if (code == kExitF10) return Ending::kF10;
    if (code == kExitUp)
      at = at > 0 ? at - 1 : wrapTo(nav_.upFromFirst);
    else
      at = at < lastField ? at + 1 : wrapTo(nav_.pastLast);
  }
  return Ending::kLeft;
}

}  // namespace rw::fieldedit
