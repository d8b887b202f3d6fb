// The address window and the storing of an address.
#include "lookup/mail_address.h"

#include <algorithm>

#include "common/text.h"
#include "fieldedit/field_editor.h"

namespace rw::lookup {

using common::blanks;
using common::fitText;
using store::DataFile;
using store::MailRecord;

namespace {

constexpr int kMailingCaption = 953, kAddressCaption = 954, kLabelHint = 955, kWindowHelp = 956;

// The box: its corner at (17, 19) is what the label print looks for.
constexpr int kBoxTop = 17, kBoxLeft = 19, kBoxBottom = 24, kBoxRight = 60;
constexpr int kFirstLineRow = kBoxTop + 1;
constexpr int kLineCol = kBoxLeft + 1;
constexpr int kCaptionCol = 4;
constexpr int kLowerAreaLast = 24;
constexpr int kStatusRow = 25;
constexpr int kAreaCol = 2, kAreaWidth = 78;

constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218), kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192), kBottomRight = static_cast<char>(217);

void putLines(MailRecord& r, const AddressLines& lines) {
  for (size_t i = 0; i < lines.size(); ++i) r.set(MailRecord::addressLine(i + 1), lines[i]);
}

// The window's frame, captions and lines, over the lower part of the screen.
void drawWindow(session::Session& s, const AddressLines& lines, int screenMode) {
  const common::Options& o = s.options;
  machine::Console& con = s.con;
  con.color(o.formF, o.formB);
  con.locate(18 - screenMode, kAreaCol);
  con.print(std::string(kAreaWidth, kHorizontal));
  con.locate(19 - screenMode, kAreaCol);
  con.print(blanks(kAreaWidth));
  for (int row = kFirstLineRow; row <= kLowerAreaLast; ++row) {
    con.locate(row, kAreaCol);
    con.print(blanks(kAreaWidth));
  }
  drawBox(con, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, "");
  con.locate(kFirstLineRow, kCaptionCol);
  con.print(s.msg(kMailingCaption));
  con.locate(kFirstLineRow + 1, kCaptionCol);
  con.print(s.msg(kAddressCaption));
  con.locate(kFirstLineRow + 5, kCaptionCol);
  con.print(s.msg(kLabelHint));
  con.color(o.formB, o.formF);
  con.locate(kStatusRow, kAreaCol);
  // Up to column 79: a print into the last cell of row 25 would scroll.
  con.print(common::trimRight(fitText(s.msg(kWindowHelp), kAreaWidth)));
  con.color(o.dataF, o.formB);
  for (int n = 0; n < kAddressLines; ++n) {
    con.locate(kFirstLineRow + n, kLineCol);
    con.print(lines[static_cast<size_t>(n)]);
  }
}

// Line by line until F10 or past the last line.
void editLines(session::Session& s, AddressLines& lines) {
  fieldedit::FieldHooks hooks;
  // What the label print takes is what the box shows, the line being typed
  // included.
  hooks.addressLabel = [&s] { return fieldedit::addressBoxOnScreen(s.machine.screen()); };
  int n = 1;
  while (true) {
    fieldedit::Field f;
    f.text = lines[static_cast<size_t>(n - 1)];
    f.row = kBoxTop + n;
    f.col = kLineCol;
    const int exit = s.editor.edit(f, hooks);
    lines[static_cast<size_t>(n - 1)] = f.text;
    if (exit == fieldedit::kExitUp) {
      n = std::max(n - 1, 1);
    } else if (exit == fieldedit::kExitF10 || n == kAddressLines) {
      return;
    } else {
      ++n;
    }
  }
}

}  // namespace

AddressLines blankAddress() {
  AddressLines lines;
  lines.fill(blanks(kAddressWidth));
  return lines;
}

bool isBlank(const AddressLines& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return common::trimRight(l).empty(); });
}

void drawBox(machine::Console& con, int top, int left, int bottom, int right, std::string_view title) {
  const int inside = std::max(right - left - 1, 0);
  con.locate(top, left);
  con.print(kTopLeft + std::string(static_cast<size_t>(inside), kHorizontal) + kTopRight);
  con.locate(bottom, left);
  con.print(kBottomLeft + std::string(static_cast<size_t>(inside), kHorizontal) + kBottomRight);
  for (int row = top + 1; row < bottom; ++row) {
    con.locate(row, left);
    con.print(std::string(1, kVertical));
    con.locate(row, right);
    con.print(std::string(1, kVertical));
  }
  if (title.empty()) return;
  title = title.substr(0, static_cast<size_t>(inside));
  // Half a column rounds to the even neighbour.
  const int room = right - left + 1 - static_cast<int>(title.size());
  int offset = room / 2;
  if (room % 2 != 0 && offset % 2 != 0) ++offset;
  con.locate(top, left + offset);
  con.print(title);
}

bool readAddress(store::RecordStore& s, uint32_t reference, AddressLines& lines) {
  lines = blankAddress();
  if (reference == 0) return false;
  AddressLines read;
  if (store::getMailByNumber(s, reference, read) != 0) return false;
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = fitText(read[i], kAddressWidth);
  return true;
}

uint32_t storeAddress(store::RecordStore& s, uint32_t reference, const AddressLines& lines) {
  if (isBlank(lines)) return 0;
  if (reference != 0) {
    // The mail buffer is shared by every reader of the file: read the
    // record again, silently, so that the update rewrites this record and
    // nothing read in between.
    s.xcode = reference;
    s.setNumberKey(DataFile::Mail, reference);
    if (store::callManager(s, DataFile::Mail, recman::Op::GetEqual, 0) == 0) {
      putLines(s.mail, lines);
      store::updateMail(s);
      return reference;
    }
  }
  // No record to rewrite (none yet, or it has gone from the file): a new
  // one, so that the address the user typed is kept.
  s.mail = MailRecord{};
  // The store marks its mail buffer once, when the files open; a fresh
  // buffer needs the mark again.
  s.mail.set(MailRecord::changedMarker, "*");
  putLines(s.mail, lines);
  const uint32_t number = store::takeNextNumber(s, DataFile::Mail);
  return store::insertMail(s, number) == 0 ? number : reference;
}

void addressWindow(session::Session& s, uint32_t& mailReference, int screenMode) {
  AddressLines lines;
  readAddress(s.data.store(), mailReference, lines);
  const machine::ScreenImage saved = s.machine.screen().save();
  // Any other mode would put the rule into the box or off the screen.
  drawWindow(s, lines, screenMode == kFamilyEntryMode ? kFamilyEntryMode : kFamilyGroupMode);
  editLines(s, lines);
  s.machine.screen().restore(saved);
  mailReference = storeAddress(s.data.store(), mailReference, lines);
}

}  // namespace rw::lookup
