// DOS name resolution on arbitrary names: each line of the input is a DOS
// name to resolve (or, after "CD ", a folder to change to), on drives over
// a small host tree made once per process.  Whatever the name, the host
// path it leads to must stay inside its drive's folder: a way out would
// let a program read or overwrite any file of the user's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "machine/dosfs.h"

namespace {

namespace fs = std::filesystem;
using rw::machine::DosError;
using rw::machine::DosFileSystem;
using rw::machine::ResolvedName;

struct Tree {
  fs::path top;
  std::string c, d;  // the host folders of drives C: and D:

  Tree() {
    std::string pattern = (fs::temp_directory_path() / "rw-dospath-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    top = pattern;
    c = (top / "c").string();
    d = (top / "d d").string();
    for (const char* f : {"DATA/RWPERSON.DT5", "data/Mixed.Txt", "Data2/sub/DEEP.TXT", "LANGUAGE.RW5",
                          "\xc3\x84RGER.TXT", "x.y.z", "NOEXT"})
      write(fs::path(c) / f);
    write(fs::path(d) / "RW5/A.DT5");
    write(top / "OUTSIDE.TXT");  // what a way out would reach
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(tree().top, ec);
    });
  }
  static void write(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  static Tree& tree() {
    static Tree t;
    return t;
  }
};

// The host path lies in `root`: equal to it or below it, with no "." or
// ".." component after it.
bool inside(const std::string& path, const std::string& root) {
  if (path == root) return true;
  if (path.compare(0, root.size(), root) != 0 || path.size() <= root.size() || path[root.size()] != '/')
    return false;
  for (const auto& part : fs::path(path.substr(root.size() + 1)))
    if (part == "." || part == ".." || part.empty()) return false;
  return true;
}

void check(const DosFileSystem& dos, const ResolvedName& r) {
  if (r.error == DosError::kInvalidDrive) return;
  if (r.kind != ResolvedName::Kind::kFile && r.hostPath.empty()) return;  // a bare device name
  auto root = dos.driveFolder(r.drive);
  FUZZ_CHECK(root.has_value());
  if (!inside(r.hostPath, *root) || !inside(r.hostFolder, *root)) {
    std::fprintf(stderr, "escaped: %s / %s from root %s\n", r.hostPath.c_str(), r.hostFolder.c_str(),
                 root->c_str());
    __builtin_trap();
  }
  if (r.kind == ResolvedName::Kind::kFile && r.error == DosError::kNone) {
    FUZZ_CHECK(r.dosPath.size() >= 3 && r.dosPath[1] == ':' && r.dosPath[2] == '\\');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree& t = Tree::tree();
  DosFileSystem dos(t.c);
  dos.mapDrive('D', t.d);
  dos.mapDrive('E', (t.top / "missing").string());

  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (line.substr(0, 3) == "CD ") {
      dos.changeDirectory(line.substr(3));
      for (char drive : {'C', 'D'}) {
        std::string cwd = dos.currentDirectory(drive);
        check(dos, dos.resolve(cwd));
      }
      continue;
    }
    if (line.size() >= 2 && line[1] == ':' && line.size() == 2) dos.setCurrentDrive(line[0]);
    ResolvedName r = dos.resolve(line);
    check(dos, r);
    // The read-only services on the same name must hold up too.
    dos.existenceTest(line);
    dos.fileSize(line);
    if (r.wildcard || r.folderForm) dos.listFolder(line);
  }
  return 0;
}
