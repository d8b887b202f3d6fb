// A lookup session with its five data files, made empty in the rig's
// folder (drive C:), and the screens a {Snap} in the key script dumped.
#pragma once

#include <string>
#include <vector>

#include "store/record_store.h"
#include "viewer_rig.h"

namespace rw::lookup::testing {

struct DataRig : LookupRig {
  explicit DataRig(std::string_view keys) : LookupRig(keys) {
    s->dataDirectory = common::DataDirectory("C:\\");
    store().dataDirectory = s->dataDirectory;
    store::createDataFiles(store());
    EXPECT_EQ(s->data.open(s->dataDirectory, "19930507   ", {}), store::OpenResult::kOpened);
    con->cls();
    backend->setDumpFile((folder / "screens.txt").string());
  }

  store::RecordStore& store() { return s->data.store(); }

  // The rows (1..25 at index 0..24, UTF-8) of each {Snap} so far.
  std::vector<std::vector<std::string>> snaps() {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(readBytes(folder / "screens.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("==== snap", 0) != 0) continue;
      std::vector<std::string> rows;
      for (int r = 0; r < 25 && std::getline(in, line); ++r) rows.push_back(line);
      out.push_back(rows);
    }
    return out;
  }
};

}  // namespace rw::lookup::testing
