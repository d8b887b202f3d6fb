// BIRTH2.DTA on any bytes, read the calendar's way and placed into a page of
// a layout the input picks: every line is an entry or skipped, and however
// many entries come, nothing is written outside the page or over its frame.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/birth_file.h"
#include "calendar/calendar_page.h"
#include "calendar/calendar_program.h"
#include "common/text_file.h"
#include "fuzz_scratch.h"
#include "machine/dosfs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw;
  if (size == 0) return 0;
  const auto& folder = fuzz::scratchFolder("birth2");
  // The first byte picks the layout and the month; the rest is the file.
  const uint8_t pick = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ofstream(folder / "BIRTH2.DTA", std::ios::binary | std::ios::trunc) << bytes;
  machine::DosFileSystem dos(folder.string());

  static const int kTypes[] = {1, 2, 3, 4, 5, 8};
  calendar::Layout layout = calendar::layoutOfType(kTypes[pick % 6]);
  if (layout.type == 8) layout = calendar::ownLayout(4 + pick % 17, 16 + pick % 25, 0, 0);
  const int month = 1 + (pick / 6) % 12;
  calendar::PageWords words;
  words.weekdays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  words.months = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  words.moreBelow = "more below";
  calendar::CalendarPage page(layout, words, 1996, month, pick & 1);
  const calendar::CalendarPage empty(layout, words, 1996, month, pick & 1);
  const common::NameFitter names;

  auto f = dos.open("BIRTH2.DTA", machine::OpenMode::kInput);
  if (!f.ok()) std::abort();
  common::TextLineReader lines(f.value, 256);
  calendar::fillPage(page, month, lines, names, {}, [&](const calendar::BirthEntry& e) {
    if (e.month != month || e.day < 1 || e.day > 31 || e.text.size() > 40) std::abort();
  });
  const int width = page.pageWidth();
  for (int r = 1; r <= page.lastRow(); ++r) {
    const std::string& row = page.row(r);
    if (static_cast<int>(row.size()) != page.rowWidth() || page.rowWidth() < width) std::abort();
    if (row.find_first_not_of(' ', static_cast<size_t>(width)) != std::string::npos) std::abort();
    // The frame's left and right edges and every border row stay as drawn.
    if (r >= 5 && (row[0] != empty.row(r)[0] || row[static_cast<size_t>(width - 1)] != empty.row(r)[static_cast<size_t>(width - 1)]))
      std::abort();
    if ((r - 5) % layout.cellHeight == 0 && r >= 5 && row != empty.row(r)) std::abort();
  }
  return 0;
}
