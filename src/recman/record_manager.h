// The keyed record manager the programs call, one call at a time, with the
// arguments of the resident manager they were written for: operation code,
// status, position block, data buffer, data length, key buffer, key number.
// The key buffer also carries its length, so that no call reads or writes
// past the caller's buffer (a key that does not fit gives status 21).
//
// Each open file is one entry of the manager's table; open writes the
// entry's slot and serial into the caller's position block, and every later
// call finds its file and its current position through that block.  Several
// position blocks may name the same file (each keeps its own position).
//
//   RecordManager rm;
//   PositionBlock pos;
//   std::string name = "C:\\DATA\\RWPERSON.DT5 ";
//   uint16_t len = 0;
//   rm.call(Op::Open, pos, nullptr, len, name.data(), name.size(), 0);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recman/codes.h"
#include "recman/data_file.h"

namespace rw::recman {

// 128 bytes owned by the manager between calls; the programs start them as
// 128 spaces, which the manager reads as "no file open".
struct PositionBlock {
  std::array<uint8_t, 128> bytes;
  PositionBlock() { bytes.fill(' '); }
};

struct RecordManagerConfig {
  // Maps a DOS file name ("C:\DATA\RWPERSON.DT5", "RWPERSON.DT5") to the
  // host path of the data file.  Empty: the name is used as it stands.
  std::function<std::string(std::string_view dosName)> resolver;
  // How many files (position blocks) may be open at once.
  size_t maxOpenFiles = 64;
  // Largest size of a data file in SQLite pages; 0 = as much as the disk holds.
  uint32_t maxFilePages = 0;
};

class RecordManager {
 public:
  explicit RecordManager(RecordManagerConfig config = {});
  // Closes every file; a running transaction is rolled back, as a program
  // that ends without ending its transaction loses it.
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // One call.  `data`/`dataLen`: the data buffer and its length (in: the
  // buffer's size or the record's length; out: the length returned).
  // `key`/`keyLen`: the key buffer and its size.
  Status call(Op op, PositionBlock& pos, void* data, uint16_t& dataLen, void* key,
              uint16_t keyLen, int keyNumber);

  // The same call with the arguments in the original order and plain
  // numbers: the operation code as the programs hold it and the status
  // returned through `status`.
  void call(int op, int& status, PositionBlock& pos, void* data, uint16_t& dataLen, void* key,
            uint16_t keyLen, int keyNumber);

  // The creation parameters of the file a position block has open, without
  // the record and key counts a stat call works out (they read the whole
  // file); FileNotOpen when the block names no open file.
  Status definitionOf(const PositionBlock& pos, FileDefinition& out);
  // The storage's own consistency check of the file a position block has
  // open (pages, indexes); `problems` is empty when the file is sound.
  // Changes nothing.
  Status integrityOf(const PositionBlock& pos, std::vector<std::string>& problems, int limit = 20);

  // After the stop operation every call answers ManagerInactive until the
  // manager is started again (as the resident program had to be reloaded).
  bool active() const { return active_; }
  void start() { active_ = true; }

 private:
  struct OpenFile;
  struct Cursor {
    int keyPath = -1;       // key of the last get or write; -1 none
    bool onKey = false;     // `key` and `rowid` locate a place on keyPath
    bool current = false;   // the record at `rowid` is the current record
    int64_t rowid = 0;
    std::string key;        // mapped key value at the place
  };
  struct Handle {
    uint32_t serial = 0;
    std::shared_ptr<OpenFile> file;
    bool readOnly = false;
    Cursor cursor;
  };
  struct Call {
    PositionBlock& pos;
    uint8_t* data;
    uint16_t& dataLen;
    uint8_t* key;
    uint16_t keyLen;
    int keyNumber;
  };

  Status dispatch(Op op, Call& c);
  Handle* handleOf(const PositionBlock& pos);
  std::string hostPath(const Call& c, Status& status) const;

  Status open(Call& c);
  Status close(Call& c);
  Status create(Call& c);
  Status stat(Call& c);
  Status insert(Call& c);
  Status update(Call& c);
  Status remove(Call& c);
  Status get(Op op, Call& c);
  Status getPosition(Call& c);
  Status getDirect(Call& c);
  Status beginTransaction();
  Status endTransaction();
  Status abortTransaction();
  Status reset();

  // Checks and copies the caller's record; fills in the mapped search key.
  Status recordFromCaller(const Handle& h, const Call& c, size_t& length) const;
  Status searchKey(const Handle& h, const Call& c, std::string& mapped) const;
  // Hands a found record to the caller and moves the cursor onto it.
  Status deliver(Handle& h, Call& c, int keyPath, const Found& f);
  void placeCursor(Handle& h, int keyPath, int64_t rowid);
  // Write failures inside a transaction end it for every file.
  Status writeFailed(Status s);
  void closeHandle(size_t slot);

  RecordManagerConfig config_;
  DataFileOptions fileOptions_;
  bool active_ = true;
  uint32_t nextSerial_ = 1;
  std::vector<Handle> handles_;  // a slot is free when its file is empty
  std::vector<std::shared_ptr<OpenFile>> files_;
  // The connection the open files share; it goes when the last file closes.
  std::weak_ptr<Connection> connection_;
  bool inTransaction_ = false;
  Status transactionFailure_ = Status::Success;
  Found found_;
  // Scratch buffers kept between calls to spare an allocation per call.
  std::string mapped_;
  std::string raw_;
  std::vector<uint8_t> record_;
};

}  // namespace rw::recman
