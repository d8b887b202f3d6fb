/*
 * Converts three version 4 side files (the alt-key macros, the custom-report file and the options)
 * into their version 5 forms. Each convert function judges the source by its size, reads or copies
 * it, and returns a FileOutcome with the DOS status of the write. The file-building helpers are
 * pure string functions, so they can be checked without a disk.
 */
#include "convert/other_files.h"

#include <optional>

#include "common/options.h"
#include "common/text.h"
#include "common/whole_file.h"
#include "convert/v4_files.h"
#include "common/alt_key_file.h"

namespace rw::convert {

namespace {

using machine::DosStatus;
using machine::OpenMode;

// ALTKEYS.DT5 of this length or more holds its 38 records already.
constexpr int64_t kAltKeysComplete = static_cast<int64_t>(common::kAltKeyFileBytes);

// One 11-byte options line of the last section: key, "=", value, CR LF.
struct OptionLine {
  // Byte layout: key in 0–4, "=" at 5, value in 6–8, CR LF in 9–10.
  static constexpr TextField key{0, 5};
  static constexpr TextField equals{5, 1};
  static constexpr TextField value{6, 3};
  static constexpr TextField lineEnd{9, 2};
  static constexpr size_t kLength = 11;
};

// One 66-byte record of the options' path section.
struct PathLine {
  static constexpr TextField keyAndEquals{0, 6};
  static constexpr TextField value{6, 58};
  static constexpr TextField lineEnd{64, 2};
  static constexpr size_t kLength = 66;
  static constexpr uint32_t kRecord = 13;
};

// Longer values are cut to the width and shorter ones get leading blanks, so "[" with width 3
// becomes "  [".
std::string rightJustified(std::string_view value, size_t width) {
  if (value.size() >= width) return std::string(value.substr(0, width));
  return common::blanks(width - value.size()) + std::string(value);
}

std::string optionLine(std::string_view key, std::string_view value) {
  // The fields are set inside a line that starts as 11 blanks.
  std::string line(OptionLine::kLength, ' ');
  auto* b = reinterpret_cast<uint8_t*>(line.data());
  OptionLine::key.set(b, key);
  OptionLine::equals.set(b, "=");
  OptionLine::value.set(b, value);
  OptionLine::lineEnd.set(b, "\r\n");
  return line;
}

std::optional<std::string> readWhole(machine::DosFileSystem& dos, const std::string& name) {
  auto f = dos.open(name, OpenMode::kInput);
  // Any failure returns nothing: a failed open, a device, an unknown size or a short read. Callers
  // report all of these as a missing source.
  if (!f.ok() || f.value.isDevice()) return std::nullopt;
  auto size = f.value.size();
  if (!size.ok() || size.value < 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(size.value), '\0');
  auto got = f.value.read(bytes.data(), bytes.size());
  if (!got.ok() || got.value != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

std::string convertedAltKeysFile(const std::string& v4) {
  std::string out;
  out.reserve(static_cast<size_t>(kAltKeysComplete));
  for (int n = 1; n <= common::kAltKeySlots; ++n) {
    // Each slot's text starts at a fixed stride, so slot 3 is read from 2 × V4AltKey::kLength.
    const size_t at = static_cast<size_t>(n - 1) * V4AltKey::kLength;
    // A short file's missing bytes read as blanks.
    std::string text = at < v4.size() ? v4.substr(at, V4AltKey::text.width) : std::string();
    out += common::altKeyRecord(text);
  }
  return out;
}

FileConversion convertAltKeys(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir) {
  const std::string source = v4Dir + V4AltKey::kFileName;
  const std::string target = v5Dir + common::kAltKeyFileName;
  // A source shorter than kMissingBelow counts as absent, and nothing is written.
  if (dos.fileSize(source) < V4AltKey::kMissingBelow) return {FileOutcome::kSourceMissing, {}};
  // A target that is already full length is left alone, so running again keeps any version 5
  // edits.
  if (dos.fileSize(target) >= kAltKeysComplete) return {FileOutcome::kAlreadyExisted, {}};
  const auto v4 = readWhole(dos, source);
  if (!v4) return {FileOutcome::kSourceMissing, {}};
  DosStatus st = common::writeWholeFile(dos, target, convertedAltKeysFile(*v4));
  return {st.ok() ? FileOutcome::kWritten : FileOutcome::kWriteFailed, st};
}

FileConversion convertReports(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir) {
  const std::string source = v4Dir + kV4ReportsFile;
  const std::string target = v5Dir + "REPORTS.DT5";
  if (dos.fileSize(source) < kV4ReportRecord) return {FileOutcome::kSourceMissing, {}};
  // The copy goes to a temporary file beside the target and then replaces it. A failed copy leaves
  // the old target untouched, and the partial temporary file is deleted.
  const std::string temporary = common::besideName(target);
  machine::CopyResult copied = dos.copyFile(source, temporary, 2048);
  if (!copied.ok()) {
    dos.deleteFile(temporary);
    return {FileOutcome::kWriteFailed, copied.status};
  }
  DosStatus st = common::replaceWith(dos, temporary, target);
  return {st.ok() ? FileOutcome::kWritten : FileOutcome::kWriteFailed, st};
}

std::string convertedOptionsFile(const std::string& v4, const std::string& v5Dir) {
  // The version 4 text is fitted to exactly kV4OptionsLength, so the record offsets below fall
  // where expected.
  std::string out = common::fitText(v4, static_cast<size_t>(kV4OptionsLength));
  std::string path(PathLine::kLength, ' ');
  auto* b = reinterpret_cast<uint8_t*>(path.data());
  PathLine::keyAndEquals.set(b, "Path =");
  PathLine::value.set(b, v5Dir);
  PathLine::lineEnd.set(b, "\r\n");
  // The path record is the 13th record of 66 bytes, so it is replaced at byte 12 × 66 = 792 and
  // now points at the version 5 directory.
  out.replace((PathLine::kRecord - 1) * PathLine::kLength, PathLine::kLength, path);

  // Records 103 to 180 of 11 bytes: settings version 4 did not have.
  out += optionLine("Last1", rightJustified("[", 3));
  out += optionLine("Last2", rightJustified("]", 3));
  out += optionLine("Label", rightJustified("6", 3));
  for (int n = 1; n <= 5; ++n) out += optionLine("Labl" + std::to_string(n), rightJustified(std::to_string(n), 3));
  out += optionLine("Labl6", rightJustified("0", 3));
  out += optionLine("Vbar", rightJustified("124", 3));
  out += optionLine("NoMes", rightJustified("#", 3));
  for (int n = 1; n <= 7; ++n) out += optionLine("Supr" + std::to_string(n), common::codeValue(0));
  for (int n = 1; n <= 7; ++n) out += optionLine("SupX" + std::to_string(n), common::codeValue(0));
  out += optionLine("Audit", common::numberValue(0));
  out += optionLine("DateM", common::numberValue(0));
  out += optionLine("Srch", common::numberValue(0));
  while (out.size() < common::kOptionsFileSize) out += optionLine("Othr", "");
  return out;
}

FileConversion convertOptions(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir) {
  // The options file is looked for first by its bare name, then in the version 4 directory. Only a
  // file of the exact version 4 length is accepted.
  std::string source = kV4OptionsFile;
  if (dos.fileSize(source) != kV4OptionsLength) {
    source = v4Dir + kV4OptionsFile;
    if (dos.fileSize(source) != kV4OptionsLength) return {FileOutcome::kSourceMissing, {}};
  }
  const auto v4 = readWhole(dos, source);
  // The length is checked again after reading, because the read may not return the size that was
  // tested.
  if (!v4 || v4->size() != static_cast<size_t>(kV4OptionsLength)) return {FileOutcome::kSourceMissing, {}};
  // The result is written under the bare options file name, not in the version 5 directory.
  DosStatus st = common::writeWholeFile(dos, common::kOptionsFileName, convertedOptionsFile(*v4, v5Dir));
  return {st.ok() ? FileOutcome::kWritten : FileOutcome::kWriteFailed, st};
}

}  // namespace rw::convert
