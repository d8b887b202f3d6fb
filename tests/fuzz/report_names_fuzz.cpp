// The report programs' readings of outside text: the destination letter the
// options file hands over, the month list of the language file, and a
// report file name as the user typed it.
//
// Input: 7 bytes of numbers (Outpt, Month, HEAD options; day, month, and
// year of today), 3 bytes of the hand-over field, then the month list and
// the typed name separated by the first NUL.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/report_destination.h"
#include "common/report_file_name.h"
#include "common/text.h"

namespace {

using namespace rw::common;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const rw::machine::DosFileSystem& fileSystem() {
  // A folder of its own, never written: only find-first tests are made.
  static const rw::machine::DosFileSystem dos = [] {
    static const auto folder = std::filesystem::temp_directory_path() / "rw_fuzz_report_names";
    std::filesystem::create_directories(folder / "REPORTS");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return rw::machine::DosFileSystem(folder.string());
  }();
  return dos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const auto number = [&](size_t i) { return static_cast<int>(static_cast<int8_t>(data[i])); };
  std::string_view rest(reinterpret_cast<const char*>(data) + 10, size - 10);
  std::string_view field(reinterpret_cast<const char*>(data) + 7, 3);

  Options options;
  options.outpt = number(0);
  options.showGenerations = number(1) & 1;
  options.lineEnding = number(2);
  Destination d = parseDestination(field, options.outpt);
  check(parseDestination(std::string(1, destinationLetter(d)), 0) == d);
  check(nextDestination(nextDestination(nextDestination(nextDestination(d)))) == d);
  OutputDevice device = outputDevice(d, options);
  check(device.linesPerPage > 0 && !device.terminator.empty());

  size_t nul = rest.find('\0');
  std::string_view monthList = rest.substr(0, nul);
  std::string_view typed = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  MonthAbbreviations months(monthList, number(1));
  rw::machine::Date today{1900 + (data[5] | (data[6] << 8)) % 300, number(4), data[3] % 32};
  check(defaultReportFileName(today, months).size() == kReportFileNameWidth);
  check(reportHeaderDate(today, months, number(2)).size() == kHeaderDateWidth);
  check(months(number(4)).size() <= 3);

  ReportFileAnswer answer = examineReportFileName(fileSystem(), typed);
  check(answer.name == trim(typed));
  check(!answer.empty() || !answer.askAgain);
  return 0;
}
