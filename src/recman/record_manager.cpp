// The record manager's operations over the SQLite files.
//
//   dispatch                   operation code -> routine, the position block
//   open, close, create, stat  files and their creation parameters
//   insert, update, remove     one record, keys mapped through the collation
//   get, getPosition,          key paths, the cursor's place, physical
//   getDirect                  positions (row ids)
//   transactions, reset        begin/end/abort, and dropping every file
#include "recman/record_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "recman/layout.h"

namespace rw::recman {

namespace pb = layout::position_block;

// One OpenFile exists for each canonical path opened, and every Handle that opened that path
// shares it. The handles field counts those openings; when it falls to zero, closeHandle erases
// the entry from files_. The changedInTransaction flag is cleared on begin, end and abort. It is
// set by insert, update and remove while a transaction runs, and open and close refuse to drop the
// last handle of a file that carries it.
struct RecordManager::OpenFile {
  std::string path;  // canonical host path: the same file opened twice is shared
  std::unique_ptr<DataFile> data;
  int handles = 0;
  bool changedInTransaction = false;
};

namespace {

// True only for the codes listed in this switch. The int form of call uses it to tell an unknown
// code from a known one before anything else runs.
bool isKnownOp(int op) {
  switch (static_cast<Op>(op)) {
    case Op::Open:
    case Op::Close:
    case Op::Insert:
    case Op::Update:
    case Op::Delete:
    case Op::GetEqual:
    case Op::GetNext:
    case Op::GetPrevious:
    case Op::GetGreater:
    case Op::GetGreaterOrEqual:
    case Op::GetLess:
    case Op::GetLessOrEqual:
    case Op::GetFirst:
    case Op::GetLast:
    case Op::Create:
    case Op::Stat:
    case Op::BeginTransaction:
    case Op::EndTransaction:
    case Op::AbortTransaction:
    case Op::GetPosition:
    case Op::GetDirect:
    case Op::Stop:
    case Op::Reset:
      return true;
  }
  return false;
}

// Takes every code from GetEqual through GetLast, plus GetDirect; these are the only codes whose
// lock biases are stripped.
bool isGet(int op) {
  return (op >= code(Op::GetEqual) && op <= code(Op::GetLast)) || op == code(Op::GetDirect);
}

// realpath resolves links and relative parts, so two names of one file compare equal. When it
// fails, for instance on a file that does not exist yet, the path comes back unchanged.
std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

}  // namespace

// The page limit reaches every DataFile opened later through fileOptions_.
RecordManager::RecordManager(RecordManagerConfig config) : config_(std::move(config)) {
  fileOptions_.maxPages = config_.maxFilePages;
}

// reset aborts any open transaction before closing the handles, so uncommitted changes are rolled
// back, not committed.
RecordManager::~RecordManager() { reset(); }

// A code of 100 to 499 whose remainder modulo 100 is a get runs as that get: for a get code n, 300
// + n runs as n. Other biased codes stay as given and are refused unless they are known codes
// themselves.
void RecordManager::call(int op, int& status, PositionBlock& pos, void* data, uint16_t& dataLen,
                         void* key, uint16_t keyLen, int keyNumber) {
  int base = op;
  // Lock biases ask for a record lock on a get; one program at a time needs
  // none, so the get runs as asked.
  if (op >= 100 && op < 500 && isGet(op % 100)) base = op % 100;
  if (!isKnownOp(base)) {
    // After Stop, unknown codes answer ManagerInactive rather than InvalidOperation.
    status = active_ ? code(Status::InvalidOperation) : code(Status::ManagerInactive);
    return;
  }
  status = code(call(static_cast<Op>(base), pos, data, dataLen, key, keyLen, keyNumber));
}

// A null key buffer counts as length 0 and a null data buffer as length 0, so the routines check
// only lengths and never test the pointers.
Status RecordManager::call(Op op, PositionBlock& pos, void* data, uint16_t& dataLen, void* key,
                           uint16_t keyLen, int keyNumber) {
  if (!active_) return Status::ManagerInactive;
  Call c{pos,
         static_cast<uint8_t*>(data),
         dataLen,
         static_cast<uint8_t*>(key),
         key ? keyLen : uint16_t{0},
         keyNumber};
  if (!c.data) c.dataLen = 0;
  return dispatch(op, c);
}

// The operations in this first switch need no open file. Every other operation requires the
// position block to name a live handle, which is why the routines below dereference handleOf
// without checking.
Status RecordManager::dispatch(Op op, Call& c) {
  switch (op) {
    case Op::Open:
      return open(c);
    case Op::Create:
      return create(c);
    case Op::Reset:
      return reset();
    case Op::Stop:
      reset();
      active_ = false;
      return Status::Success;
    case Op::BeginTransaction:
      return beginTransaction();
    case Op::EndTransaction:
      return endTransaction();
    case Op::AbortTransaction:
      return abortTransaction();
    default:
      break;
  }
  Handle* h = handleOf(c.pos);
  if (!h) return isKnownOp(code(op)) ? Status::FileNotOpen : Status::InvalidOperation;
  switch (op) {
    case Op::Close:
      return close(c);
    case Op::Insert:
      return insert(c);
    case Op::Update:
      return update(c);
    case Op::Delete:
      return remove(c);
    case Op::GetEqual:
    case Op::GetNext:
    case Op::GetPrevious:
    case Op::GetGreater:
    case Op::GetGreaterOrEqual:
    case Op::GetLess:
    case Op::GetLessOrEqual:
    case Op::GetFirst:
    case Op::GetLast:
      return get(op, c);
    case Op::Stat:
      return stat(c);
    case Op::GetPosition:
      return getPosition(c);
    case Op::GetDirect:
      return getDirect(c);
    default:
      return Status::InvalidOperation;
  }
}

// A block passes only with the mark, a slot inside the table, a slot in use, and that opening's
// serial. Example: an opening in slot 0 gets serial 7; it is closed and slot 0 is reopened with
// serial 8; the old block still says 7 and gets null.
RecordManager::Handle* RecordManager::handleOf(const PositionBlock& pos) {
  const uint8_t* b = pos.bytes.data();
  if (pb::mark.get(b) != pb::kMark) return nullptr;
  const uint32_t slot = pb::slot.get(b);
  if (slot >= handles_.size()) return nullptr;
  Handle& h = handles_[slot];
  if (!h.file || h.serial != pb::serial.get(b)) return nullptr;
  return &h;
}

// Example: a key buffer "DATA.DAT  " with keyLen 10 gives the name "DATA.DAT". With no resolver
// the name is used as the host path; an empty resolver answer is InvalidFileName. The status is
// set on every path.
std::string RecordManager::hostPath(const Call& c, Status& status) const {
  // The name ends at the first blank or zero byte, as DOS names never hold one.
  size_t n = 0;
  while (n < c.keyLen && c.key[n] != ' ' && c.key[n] != 0) ++n;
  if (n == 0) {
    status = Status::InvalidFileName;
    return {};
  }
  const std::string_view dosName(reinterpret_cast<const char*>(c.key), n);
  std::string host = config_.resolver ? config_.resolver(dosName) : std::string(dosName);
  status = host.empty() ? Status::InvalidFileName : Status::Success;
  return host;
}

// The host file must exist and be a regular file before any handle is touched; a directory answers
// NotRecordManagerFile.
Status RecordManager::open(Call& c) {
  Status s;
  const std::string host = hostPath(c, s);
  if (s != Status::Success) return s;

  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::FileNotFound;
    if (errno == EACCES) return Status::AccessDenied;
    return Status::IoError;
  }
  if (!S_ISREG(st.st_mode)) return Status::NotRecordManagerFile;

  // A block that still names an open file is being reused: the caller can
  // no longer reach that opening, so it is closed rather than left behind.
  if (Handle* old = handleOf(c.pos)) {
    // This is the same rule close keeps, applied to the opening the block is about to lose.
    if (inTransaction_ && old->file->handles == 1 && old->file->changedInTransaction)
      return Status::OperationNotAllowed;
    closeHandle(static_cast<size_t>(old - handles_.data()));
  }

  // The first free slot is reused, and the table grows only when no slot is free, up to
  // maxOpenFiles.
  size_t slot = 0;
  while (slot < handles_.size() && handles_[slot].file) ++slot;
  if (slot == handles_.size()) {
    if (handles_.size() >= config_.maxOpenFiles) return Status::TooManyOpenFiles;
    handles_.emplace_back();
  }

  const std::string path = canonical(host);
  std::shared_ptr<OpenFile> file;
  // Matching is by canonical path, so a second opening shares the DataFile and raises its handle
  // count instead of opening the file again.
  for (const auto& f : files_)
    if (f->path == path) file = f;
  if (!file) {
    file = std::make_shared<OpenFile>();
    file->path = path;
    // The connection lives as long as an open file uses it.
    std::shared_ptr<Connection> connection = connection_.lock();
    // If this fails, the slot chosen above stays without a file and counts as free for the next
    // open.
    if (Status o = DataFile::open(path, fileOptions_, connection, file->data); o != Status::Success) return o;
    connection_ = connection;
    files_.push_back(file);
  }

  Handle& h = handles_[slot];
  h = Handle{};
  h.file = file;
  h.serial = nextSerial_++;
  // The serial skips 0 when it wraps, so no opening is ever given serial 0.
  if (nextSerial_ == 0) nextSerial_ = 1;
  // Open mode -2 is read-only; the other modes all read and write here.
  h.readOnly = c.keyNumber == -2;
  ++file->handles;

  // The whole 128-byte block is zeroed and then stamped; only the first 12 bytes carry anything.
  uint8_t* b = c.pos.bytes.data();
  std::fill(c.pos.bytes.begin(), c.pos.bytes.end(), 0);
  pb::mark.set(b, pb::kMark);
  pb::slot.set(b, static_cast<uint32_t>(slot));
  pb::serial.set(b, h.serial);
  return Status::Success;
}

// Clearing the mark afterwards makes the block fail handleOf at once, without waiting for the slot
// to be reused.
Status RecordManager::close(Call& c) {
  Handle* h = handleOf(c.pos);
  OpenFile& f = *h->file;
  // The last handle of a file with uncommitted changes cannot go: the
  // changes would have to be committed or lost behind the caller's back.
  if (inTransaction_ && f.handles == 1 && f.changedInTransaction)
    return Status::OperationNotAllowed;
  closeHandle(static_cast<size_t>(h - handles_.data()));
  pb::mark.set(c.pos.bytes.data(), 0);
  return Status::Success;
}

// Moving the file out before the slot is cleared keeps the OpenFile alive while its count is
// lowered and it is erased from files_.
void RecordManager::closeHandle(size_t slot) {
  Handle& h = handles_[slot];
  std::shared_ptr<OpenFile> f = std::move(h.file);
  h = Handle{};
  // A file leaves a transaction only unchanged (close refuses otherwise),
  // so the transaction of the other files goes on.
  if (--f->handles == 0) files_.erase(std::remove(files_.begin(), files_.end(), f), files_.end());
}

// The buffer is parsed before the name, so a bad definition is reported first. Mode -1 refuses an
// existing file. Any other mode replaces an existing regular file, but not one open here
// (AccessDenied), so no open DataFile has its file replaced underneath it.
Status RecordManager::create(Call& c) {
  FileDefinition def;
  if (Status s = parseFileDefinition({c.data, c.dataLen}, def); s != Status::Success) return s;
  Status s;
  const std::string host = hostPath(c, s);
  if (s != Status::Success) return s;

  struct stat st {};
  const bool exists = ::stat(host.c_str(), &st) == 0;
  if (exists) {
    if (c.keyNumber == -1) return Status::FileAlreadyExists;
    if (!S_ISREG(st.st_mode)) return Status::CreateIoError;
    const std::string path = canonical(host);
    for (const auto& f : files_)
      if (f->path == path) return Status::AccessDenied;
  }
  return DataFile::create(host, def);
}

// encode leaves the counts at zero, and they are patched in afterwards: the record count, then one
// unique-value count per key in that key's first segment. Example: with keys of 2 and 1 segments,
// the counts land at offsets 16 and 16 + 2×16 = 48. The answer is cut to dataLen, which then tells
// how much was copied.
Status RecordManager::stat(Call& c) {
  Handle* h = handleOf(c.pos);
  DataFile& d = *h->file->data;
  const FileDefinition& def = d.definition();
  std::vector<uint8_t> out = def.encode();
  uint32_t count = 0;
  if (Status s = d.recordCount(count); s != Status::Success) return s;
  layout::file_header::recordCount.set(out.data(), count);
  size_t at = layout::file_header::kSize;
  for (size_t k = 0; k < def.keys.size(); ++k) {
    uint32_t unique = 0;
    if (Status s = d.uniqueValues(static_cast<int>(k), unique); s != Status::Success) return s;
    layout::key_segment::uniqueValues.set(out.data() + at, unique);
    at += layout::key_segment::kSize * def.keys[k].segments.size();
  }
  const size_t n = std::min<size_t>(out.size(), c.dataLen);
  std::copy_n(out.begin(), n, c.data);
  c.dataLen = static_cast<uint16_t>(n);
  return n < out.size() ? Status::DataBufferTooShort : Status::Success;
}

// This entry point and integrityOf bypass dispatch, so they make their own active and handle
// checks.
Status RecordManager::definitionOf(const PositionBlock& pos, FileDefinition& out) {
  if (!active_) return Status::ManagerInactive;
  const Handle* h = handleOf(pos);
  if (!h) return Status::FileNotOpen;
  out = h->file->data->definition();
  return Status::Success;
}

// problems is cleared first, so an early return leaves it empty.
Status RecordManager::integrityOf(const PositionBlock& pos, std::vector<std::string>& problems, int limit) {
  problems.clear();
  if (!active_) return Status::ManagerInactive;
  const Handle* h = handleOf(pos);
  if (!h) return Status::FileNotOpen;
  return h->file->data->integrityCheck(problems, limit);
}

// Example: with recordLength 100, a fixed-length file accepts only dataLen 100. A variable-length
// file accepts 100 or more, and the whole buffer goes to the DataFile.
Status RecordManager::recordFromCaller(const Handle& h, const Call& c, size_t& length) const {
  const FileDefinition& def = h.file->data->definition();
  length = c.dataLen;
  if (length < def.recordLength) return Status::DataBufferTooShort;
  // A fixed-length file takes exactly its record; a longer buffer would be
  // cut without a word.
  if (!def.variableLength() && length != def.recordLength) return Status::DataBufferTooShort;
  return Status::Success;
}

// The caller has already checked keyNumber. The caller's key is mapped into the byte-ordered form
// that seek compares.
Status RecordManager::searchKey(const Handle& h, const Call& c, std::string& mapped) const {
  const FileDefinition& def = h.file->data->definition();
  const Key& k = def.keys[static_cast<size_t>(c.keyNumber)];
  if (c.keyLen < k.length) return Status::KeyBufferTooShort;
  mapKey(def, c.keyNumber, c.key, mapped);
  return Status::Success;
}

// Reads the record from record_, so callers must fill record_ with the written record first. A
// null key leaves onKey false with an empty key, so a later get next or get previous answers
// InvalidPositioning.
void RecordManager::placeCursor(Handle& h, int keyPath, int64_t rowid) {
  const FileDefinition& def = h.file->data->definition();
  Cursor& cur = h.cursor;
  cur.keyPath = keyPath;
  cur.rowid = rowid;
  cur.current = true;
  const uint8_t* rec = record_.data();
  cur.onKey = !isNullKey(def, keyPath, rec);
  if (cur.onKey) {
    rawKey(def, keyPath, rec, raw_);
    mapKey(def, keyPath, reinterpret_cast<const uint8_t*>(raw_.data()), cur.key);
  } else {
    cur.key.clear();
  }
}

// Outside a transaction the status passes straight through. Inside one, DiskFull, IoError, or a
// connection that is gone or out of its transaction counts as losing the transaction. It is rolled
// back, every cursor is cleared, and the status is kept, so later writes and end transaction
// return it.
Status RecordManager::writeFailed(Status s) {
  if (!inTransaction_) return s;
  std::shared_ptr<Connection> connection = connection_.lock();
  bool lost = s == Status::DiskFull || s == Status::IoError;
  // SQLite ends a transaction by itself after some failures.
  if (!connection || !connection->inTransaction()) lost = true;
  if (lost) {
    if (connection) connection->rollback();
    for (Handle& h : handles_) h.cursor = Cursor{};
    transactionFailure_ = s;
  }
  return s;
}

// No write happens until every check passes: access, a pending transaction failure, key number,
// key buffer, record length. Afterwards the cursor stands on the new record on the given key path,
// and the key buffer receives its raw key.
Status RecordManager::insert(Call& c) {
  Handle& h = *handleOf(c.pos);
  DataFile& d = *h.file->data;
  const FileDefinition& def = d.definition();
  if (h.readOnly || d.readOnly()) return Status::AccessDenied;
  if (inTransaction_ && transactionFailure_ != Status::Success) return transactionFailure_;
  if (c.keyNumber < 0 || static_cast<size_t>(c.keyNumber) >= def.keys.size())
    return Status::InvalidKeyNumber;
  const Key& k = def.keys[static_cast<size_t>(c.keyNumber)];
  if (c.keyLen < k.length) return Status::KeyBufferTooShort;
  size_t length = 0;
  if (Status s = recordFromCaller(h, c, length); s != Status::Success) return s;

  int64_t rowid = 0;
  if (Status s = d.insert(c.data, length, rowid); s != Status::Success) return writeFailed(s);
  if (inTransaction_) h.file->changedInTransaction = true;
  record_.assign(c.data, c.data + length);
  placeCursor(h, c.keyNumber, rowid);
  rawKey(def, c.keyNumber, c.data, raw_);
  std::copy(raw_.begin(), raw_.end(), c.key);
  return Status::Success;
}

// Needs a current record from an earlier get or insert. The row id is kept, so the cursor stays on
// the same record, placed again on keyNumber's path with its possibly changed key.
Status RecordManager::update(Call& c) {
  Handle& h = *handleOf(c.pos);
  DataFile& d = *h.file->data;
  const FileDefinition& def = d.definition();
  if (h.readOnly || d.readOnly()) return Status::AccessDenied;
  if (inTransaction_ && transactionFailure_ != Status::Success) return transactionFailure_;
  if (!h.cursor.current) return Status::InvalidPositioning;
  if (c.keyNumber < 0 || static_cast<size_t>(c.keyNumber) >= def.keys.size())
    return Status::InvalidKeyNumber;
  const Key& k = def.keys[static_cast<size_t>(c.keyNumber)];
  if (c.keyLen < k.length) return Status::KeyBufferTooShort;
  size_t length = 0;
  if (Status s = recordFromCaller(h, c, length); s != Status::Success) return s;

  if (Status s = d.update(h.cursor.rowid, c.data, length); s != Status::Success)
    return writeFailed(s);
  if (inTransaction_) h.file->changedInTransaction = true;
  record_.assign(c.data, c.data + length);
  placeCursor(h, c.keyNumber, h.cursor.rowid);
  rawKey(def, c.keyNumber, c.data, raw_);
  std::copy(raw_.begin(), raw_.end(), c.key);
  return Status::Success;
}

// Needs a current record; only that row is removed.
Status RecordManager::remove(Call& c) {
  Handle& h = *handleOf(c.pos);
  DataFile& d = *h.file->data;
  if (h.readOnly || d.readOnly()) return Status::AccessDenied;
  if (inTransaction_ && transactionFailure_ != Status::Success) return transactionFailure_;
  if (!h.cursor.current) return Status::InvalidPositioning;
  if (Status s = d.remove(h.cursor.rowid); s != Status::Success) return writeFailed(s);
  if (inTransaction_) h.file->changedInTransaction = true;
  // The place in the key path stays, so get next and get previous go on
  // from where the deleted record stood.
  h.cursor.current = false;
  return Status::Success;
}

// A short data buffer still receives its first dataLen bytes, the key and a placed cursor, but the
// answer is DataBufferTooShort. The cursor key is taken from f.key, the form get compares with
// mapped keys, not recomputed.
Status RecordManager::deliver(Handle& h, Call& c, int keyPath, const Found& f) {
  const FileDefinition& def = h.file->data->definition();
  const size_t n = std::min<size_t>(f.data.size(), c.dataLen);
  std::copy_n(f.data.begin(), n, c.data);
  c.dataLen = static_cast<uint16_t>(n);
  rawKey(def, keyPath, f.data.data(), raw_);
  std::copy(raw_.begin(), raw_.end(), c.key);
  Cursor& cur = h.cursor;
  cur.keyPath = keyPath;
  cur.rowid = f.rowid;
  cur.current = true;
  cur.onKey = !f.keyNull;
  cur.key = f.key;
  return n < f.data.size() ? Status::DataBufferTooShort : Status::Success;
}

// The key buffer must hold the full key even for first, next and previous, because every
// successful get copies the raw key back into it.
Status RecordManager::get(Op op, Call& c) {
  Handle& h = *handleOf(c.pos);
  DataFile& d = *h.file->data;
  const FileDefinition& def = d.definition();
  if (c.keyNumber < 0 || static_cast<size_t>(c.keyNumber) >= def.keys.size())
    return Status::InvalidKeyNumber;
  const int key = c.keyNumber;
  if (c.keyLen < def.keys[static_cast<size_t>(key)].length) return Status::KeyBufferTooShort;

  Status s = Status::Success;
  Cursor& cur = h.cursor;
  switch (op) {
    case Op::GetNext:
    case Op::GetPrevious: {
      // Next and previous continue from an earlier positioning on the same path whose key was not
      // null.
      if (cur.keyPath < 0 || !cur.onKey) return Status::InvalidPositioning;
      if (key != cur.keyPath) return Status::DifferentKeyNumber;
      const bool next = op == Op::GetNext;
      // Only a key with duplicates can have more records under the same
      // value; for a unique key the first look would always come back empty.
      s = def.keys[static_cast<size_t>(key)].duplicates
              ? d.seek(key, next ? Seek::SameAfter : Seek::SameBefore, &cur.key, cur.rowid, found_)
              : Status::KeyNotFound;
      // Example: on a key with duplicates, with the cursor on key value K at row 5, SameAfter
      // looks for K in rows after 5. If none is found, Greater looks for the first value above K.
      if (s == Status::KeyNotFound)
        s = d.seek(key, next ? Seek::Greater : Seek::Less, &cur.key, 0, found_);
      if (s == Status::KeyNotFound) s = Status::EndOfFile;
      // A damaged index can answer with a record that is not further along
      // the key; walking on would go round for ever.
      if (s == Status::Success) {
        // A null key, or a record not strictly beyond the cursor in (key, rowid) order, answers
        // IoError instead of being delivered.
        const int order = found_.keyNull ? 0 : found_.key.compare(cur.key);
        const bool onward = next ? (order > 0 || (order == 0 && found_.rowid > cur.rowid))
                                 : (order < 0 || (order == 0 && found_.rowid < cur.rowid));
        if (found_.keyNull || !onward) return Status::IoError;
      }
      break;
    }
    case Op::GetFirst:
    case Op::GetLast:
      s = d.seek(key, op == Op::GetFirst ? Seek::First : Seek::Last, nullptr, 0, found_);
      if (s == Status::KeyNotFound) s = Status::EndOfFile;
      break;
    default: {
      if (Status k = searchKey(h, c, mapped_); k != Status::Success) return k;
      switch (op) {
        case Op::GetEqual:
          s = d.seek(key, Seek::Equal, &mapped_, 0, found_);
          break;
        case Op::GetGreater:
          s = d.seek(key, Seek::Greater, &mapped_, 0, found_);
          break;
        case Op::GetGreaterOrEqual:
          s = d.seek(key, Seek::GreaterOrEqual, &mapped_, 0, found_);
          break;
        case Op::GetLess:
          s = d.seek(key, Seek::Less, &mapped_, 0, found_);
          break;
        default:  // GetLessOrEqual: an equal key gives its first duplicate
          s = d.seek(key, Seek::Equal, &mapped_, 0, found_);
          if (s == Status::KeyNotFound) s = d.seek(key, Seek::Less, &mapped_, 0, found_);
          break;
      }
      // GetEqual keeps KeyNotFound; a miss on any other search becomes EndOfFile.
      if (s == Status::KeyNotFound && op != Op::GetEqual) s = Status::EndOfFile;
      break;
    }
  }
  if (s != Status::Success) return s;
  return deliver(h, c, key, found_);
}

// The physical position handed out is the cursor's row id, written as four little-endian bytes.
Status RecordManager::getPosition(Call& c) {
  Handle& h = *handleOf(c.pos);
  if (!h.cursor.current) return Status::InvalidPositioning;
  if (c.dataLen < 4) return Status::DataBufferTooShort;
  layout::physicalPosition.set(c.data, static_cast<uint32_t>(h.cursor.rowid));
  c.dataLen = 4;
  return Status::Success;
}

// The position is read from the data buffer, which then receives the record. Position 0 and an
// unknown row both answer InvalidRecordAddress. A record whose key on this path is null answers
// NullKeyPath, because the cursor cannot stand on that path.
Status RecordManager::getDirect(Call& c) {
  Handle& h = *handleOf(c.pos);
  DataFile& d = *h.file->data;
  const FileDefinition& def = d.definition();
  if (c.dataLen < 4) return Status::DataBufferTooShort;
  if (c.keyNumber < 0 || static_cast<size_t>(c.keyNumber) >= def.keys.size())
    return Status::InvalidKeyNumber;
  if (c.keyLen < def.keys[static_cast<size_t>(c.keyNumber)].length)
    return Status::KeyBufferTooShort;
  const uint32_t position = layout::physicalPosition.get(c.data);
  if (position == 0) return Status::InvalidRecordAddress;
  Status s = d.byPosition(position, c.keyNumber, found_);
  if (s == Status::KeyNotFound) return Status::InvalidRecordAddress;
  if (s != Status::Success) return s;
  if (found_.keyNull) return Status::NullKeyPath;
  return deliver(h, c, c.keyNumber, found_);
}

// With no live connection, only the flags are set. The per-file change marks start clear.
Status RecordManager::beginTransaction() {
  if (inTransaction_) return Status::TransactionActive;
  if (std::shared_ptr<Connection> connection = connection_.lock()) {
    if (Status s = connection->begin(); s != Status::Success) return s;
  }
  for (const auto& f : files_) f->changedInTransaction = false;
  inTransaction_ = true;
  transactionFailure_ = Status::Success;
  return Status::Success;
}

// A failure recorded by writeFailed makes end roll back and return that failure instead of
// committing. After any failure, cursors are cleared, since the records they name may be gone.
Status RecordManager::endTransaction() {
  if (!inTransaction_) return Status::TransactionError;
  inTransaction_ = false;
  Status result = transactionFailure_;
  transactionFailure_ = Status::Success;
  // One commit for every file the transaction changed: all of them or none.
  if (std::shared_ptr<Connection> connection = connection_.lock()) {
    if (result == Status::Success) {
      result = connection->commit();
    } else {
      connection->rollback();
    }
  }
  for (const auto& f : files_) f->changedInTransaction = false;
  if (result != Status::Success)
    for (Handle& h : handles_) h.cursor = Cursor{};
  return result;
}

Status RecordManager::abortTransaction() {
  if (!inTransaction_) return Status::TransactionError;
  inTransaction_ = false;
  transactionFailure_ = Status::Success;
  if (std::shared_ptr<Connection> connection = connection_.lock()) connection->rollback();
  for (const auto& f : files_) f->changedInTransaction = false;
  // Positions may name records that no longer exist.
  for (Handle& h : handles_) h.cursor = Cursor{};
  return Status::Success;
}

// Aborting first rolls back any changes before the files they belong to are dropped. After Stop,
// every later call returns ManagerInactive.
Status RecordManager::reset() {
  if (inTransaction_) abortTransaction();
  for (size_t slot = 0; slot < handles_.size(); ++slot)
    if (handles_[slot].file) closeHandle(slot);
  handles_.clear();
  files_.clear();
  return Status::Success;
}

}  // namespace rw::recman
