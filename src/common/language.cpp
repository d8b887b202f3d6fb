#include "common/language.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "common/whole_file.h"

namespace rw::common {

namespace {
const std::string kEmpty;
}

MessageTable::MessageTable(size_t count, size_t kept) : count_(count), texts_(std::min(count, kept)) {}

const std::string& MessageTable::operator()(int n) const {
  if (n < 1 || static_cast<size_t>(n) > texts_.size()) return kEmpty;
  return texts_[static_cast<size_t>(n) - 1];
}

void MessageTable::clear(int n) {
  if (n >= 1 && static_cast<size_t>(n) <= texts_.size()) {
    texts_[static_cast<size_t>(n) - 1].clear();
    texts_[static_cast<size_t>(n) - 1].shrink_to_fit();
  }
}

void MessageTable::clearRange(int first, int last) {
  for (int n = first; n <= last; ++n) clear(n);
}

void MessageTable::set(int n, std::string text) {
  if (n < 1) return;
  const auto at = static_cast<size_t>(n);
  if (at > texts_.size()) texts_.resize(at);
  count_ = std::max(count_, at);
  texts_[at - 1] = std::move(text);
}

namespace {

// The CR bytes of a buffer, eight at a time: the loader counts the whole
// file before it splits it, and a plain byte loop made that the larger part
// of loading a file.
size_t countCrs(std::string_view buffer) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kCrs = 0x0D0D0D0D0D0D0D0Dull;
  size_t crs = 0;
  size_t i = 0;
  for (; i + 8 <= buffer.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, buffer.data() + i, 8);
    const uint64_t x = word ^ kCrs;  // a zero byte where a CR was
    // The top bit of each byte that was zero, and of no other.
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // One 0/1 per byte, added up in the top byte.
    crs += static_cast<size_t>(((zero >> 7) * 0x0101010101010101ull) >> 56);
  }
  for (; i < buffer.size(); ++i) crs += buffer[i] == '\r';
  return crs;
}

}  // namespace

size_t countLines(std::string_view buffer) {
  if (buffer.empty()) return 0;
  // Every CR starts a line, except a CR that ends the buffer and one
  // followed only by a final LF.
  const size_t n = buffer.size();
  size_t lines = 1 + countCrs(buffer);
  if (buffer[n - 1] == '\r') --lines;
  if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') --lines;
  return lines;
}

bool splitLines(std::string_view buffer, MessageTable& table) {
  size_t length = buffer.size();
  while (length > 0 && buffer[length - 1] == '\0') --length;
  if (length > 0 && buffer[length - 1] == 26) --length;
  std::string_view text = buffer.substr(0, length);
  size_t lines = countLines(text);
  if (table.count() < lines) return false;
  // Lines past the kept messages would only be thrown away.
  lines = std::min(lines, table.kept());
  size_t pos = 0;
  for (size_t n = 1; n <= lines; ++n) {
    size_t cr = text.find('\r', pos);
    size_t end = cr == std::string_view::npos ? text.size() : cr;
    table.set(static_cast<int>(n), std::string(text.substr(pos, end - pos)));
    pos = cr == std::string_view::npos ? text.size() : std::min(text.size(), cr + 2);
  }
  return true;
}

LanguageProfile mainProgramLanguage() {
  LanguageProfile p;
  p.fileName = "LANGUAGE.RW5";
  p.promptRow = 15;
  p.insertPrompt = "Insert diskette with LANGUAGE.RW5 file and press Enter ";
  p.cannotFind = "Can not find LANGUAGE.RW5 file";
  p.minimumBytes = 5000;
  p.invalidFile = "Invalid LANGUAGE.RW5 file - use RW5WORDS.EXE ";
  p.minimumLines = 987;
  p.newerVersion = "You need a newer version of the language file. ";
  p.printCountAfterNewer = true;
  p.reading = "Reading LANGUAGE.RW5";
  p.stopsRecordManager = true;
  p.lastMessage = 991;
  return p;
}

LanguageProfile converterLanguage() {
  LanguageProfile p = mainProgramLanguage();
  p.invalidFile = "Invalid LANGUAGE.RW5 file ";
  p.newerVersion = "You need a newer version of the language file.";
  p.printCountAfterNewer = false;
  return p;
}

LanguageProfile descendantsLanguage() {
  LanguageProfile p;
  p.fileName = "LANGUAGE.RWC";
  p.promptRow = 18;
  p.insertPrompt = "Insert diskette with LANGUAGE.RWC file and press Enter ";
  p.cannotFind = "Can not find LANGUAGE.RWC  file";
  p.minimumBytes = 200;
  p.invalidFile = "Invalid LANGUAGE.RWC  file - use RW5WORDS.EXE ";
  p.minimumLines = 0;
  p.reading = "Reading LANGUAGE.RWC";
  p.stopsRecordManager = false;
  p.lastMessage = 660;
  return p;
}

LanguageProfile utilityLanguage() {
  LanguageProfile p = mainProgramLanguage();
  p.lastMessage = kLastUtilityMessage;
  return p;
}

LanguageProfile gedcomLanguage() {
  LanguageProfile p = mainProgramLanguage();
  p.lastMessage = kLastGedcomMessage;
  return p;
}

LanguageProfile calendarLanguage() {
  LanguageProfile p = descendantsLanguage();
  p.invalidFile = "Invalid LANGUAGE.RWC  file - use RWWORDS.EXE ";
  p.reading = "Reading LANGUAGE.RWC ";
  p.lastMessage = 662;
  return p;
}

MessageTable loadLanguageFile(machine::Console& con, LanguageFileAccess& files, const LanguageProfile& profile,
                              const std::function<void()>& stopRecordManager) {
  auto stop = [&] {
    if (profile.stopsRecordManager && stopRecordManager) stopRecordManager();
  };
  auto end = [] { throw machine::ProgramExit{0}; };

  if (files.existenceTest(profile.fileName) != 0) {
    con.locate(profile.promptRow, profile.promptCol);
    con.lineInput(profile.insertPrompt);
    con.locate(profile.promptRow, 1);
    con.print(blanks(80));
    if (files.existenceTest(profile.fileName) != 0) {
      con.locate(24, 1);
      con.print(profile.cannotFind);
      stop();
      con.waitSeconds(3);
      end();
    }
  }

  con.locate(24, 1);
  long long size = files.size(profile.fileName);
  if (size < static_cast<long long>(profile.minimumBytes)) {
    con.newline();
    con.print(profile.invalidFile);
    stop();
    end();
  }

  // The original also checked free memory here; there is no such limit to
  // run into on this machine, so the only bound is the file-size cap below.
  con.locate(15, 30);
  con.print(profile.reading);

  std::string buffer;
  bool loaded = false;
  if (size >= 1 && size <= kLargestLanguageFile) {
    if (auto whole = files.readWhole(profile.fileName)) {
      buffer = std::move(*whole);
      loaded = static_cast<long long>(buffer.size()) == size;  // a short read fails the load
    }
  }
  size_t count = loaded ? countLines(buffer) : 0;

  // A count of 0 means the load itself failed; the report programs accept any
  // count, but an empty table would leave every screen blank, so they end too.
  if (count < profile.minimumLines || count == 0) {
    con.print(profile.newerVersion.empty() ? profile.invalidFile : profile.newerVersion);
    if (profile.printCountAfterNewer) con.printNumber(static_cast<long long>(count));
    con.newline();
    con.waitSeconds(4);
    stop();
    con.locate(24, 1);
    end();
  }

  MessageTable table(count, profile.lastMessage);
  splitLines(buffer, table);  // cannot fail: the table has the whole-file count
  return table;
}

}  // namespace rw::common

namespace rw::common {

std::optional<std::string> DosLanguageFiles::readWhole(const std::string& name) {
  auto read = readWholeFile(dos_, name);
  if (!read.ok()) return std::nullopt;
  return std::move(read.value);
}

}  // namespace rw::common
