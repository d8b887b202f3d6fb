/*
 * Reads a picture file whole, decodes it as PCX and has the machine show it full screen, then
 * waits for a key and returns to the text screen. A file that is too big, cannot be read or cannot
 * be decoded only gives a beep.
 */
#include "lookup/picture_display.h"

#include "common/pcx.h"

namespace rw::lookup {

namespace {

// The whole file, or nothing when it cannot be read or is too big.
std::optional<std::string> readPictureFile(machine::DosFileSystem& dos, const std::string& name) {
  const int64_t size = dos.fileSize(name);
  if (size < 0 || size > kMaxPictureFile) return std::nullopt;
  auto f = dos.open(name, machine::OpenMode::kInput);
  if (!f.ok()) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  auto got = f.value.read(bytes.data(), bytes.size());
  if (!got.ok()) return std::nullopt;
  // Keeps only the bytes actually read.
  bytes.resize(got.value);
  return bytes;
}

}  // namespace

bool showPicture(session::Session& s, const std::string& dosName) {
  auto bytes = readPictureFile(s.dos(), dosName);
  std::optional<common::RgbPicture> picture;
  if (bytes) picture = common::decodePcx(*bytes);
  if (!picture || !s.machine.showPicture(*picture)) {
    s.machine.beep();
    return false;
  }
  if (s.options.audit == 4) {
    // A key that ended the wait is taken, so it does not reach the next screen.
    if (s.machine.waitSecondsOrKey(4)) s.machine.inkey();
  } else {
    s.machine.waitKey();
  }
  s.machine.endPicture();
  return true;
}

}  // namespace rw::lookup
