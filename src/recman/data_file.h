// One data file of the record manager, kept as one SQLite database at the
// host path: the creation parameters, the records in insertion order (the
// row id is the record's physical position) and one indexed column per key
// holding the key bytes already mapped by mapKey, so that the database's
// plain byte order is the key order.  Duplicates follow the row id; a null
// key is a NULL column and stays out of the partial index.
//
// The open files of one record manager share one SQLite connection: the
// first file opened is its main database and every other file is attached
// to it under a schema name of its own.  A transaction is the connection's,
// so a commit that changed several files is one atomic commit of SQLite
// (with its super-journal beside the main file): a crash leaves all of the
// files changed or none of them.
//
// All statements are prepared once when the file opens.  Outside a
// transaction every statement commits on its own and is synced before it
// returns; the rollback journal exists only while the file is open, so a
// closed data file is one plain file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recman/codes.h"
#include "recman/file_definition.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rw::recman {

struct DataFileOptions {
  // Largest database size in SQLite pages; 0 = no limit beyond the disk.
  uint32_t maxPages = 0;
  // How long to wait for another process to let go of the file.
  int busyTimeoutMs = 2000;
};

// A prepared statement that lives as long as its file.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int prepare(sqlite3* db, const std::string& sql);
  void finalize();
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Where a key search lands.  The "Same" searches move among the duplicates
// of one key value by physical position.
enum class Seek {
  Equal,           // first record with the key value
  SameAfter,       // next duplicate of the key value after a row id
  SameBefore,      // previous duplicate of the key value before a row id
  Greater,         // first record of the next greater key value
  GreaterOrEqual,  // first record with a key value at or above
  Less,            // last record of the next smaller key value
  First,
  Last,
};

// The connection the open files of a record manager share.  It lives as
// long as a data file uses it; its transaction spans every file.
class Connection {
 public:
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A new connection whose main database is the file at hostPath.
  static Status open(const std::string& hostPath, const DataFileOptions& options,
                     std::shared_ptr<Connection>& out);

  sqlite3* db() const { return db_; }

  // The schema for another data file: "main" when hostPath is the main
  // database and no open data file uses it, else the file attached anew.
  // No file can be attached while a transaction runs (OperationNotAllowed).
  Status use(const std::string& hostPath, std::string& schema);
  // The data file of `schema` is closed; an attached file is detached (at
  // the end of the running transaction, if one runs).
  void release(const std::string& schema);

  Status begin();
  // Commits; a failed commit leaves nothing of the transaction.
  Status commit();
  void rollback();
  // True when a transaction is open (SQLite may end one by itself after
  // some I/O errors).
  bool inTransaction() const;

 private:
  Connection() = default;
  void detachReleased();

  sqlite3* db_ = nullptr;
  DataFileOptions options_;
  uint64_t mainDevice_ = 0, mainInode_ = 0;
  bool mainInUse_ = false;
  uint32_t nextSchema_ = 1;
  std::vector<std::string> released_;  // attached schemas to detach after the transaction
};

// A record found: valid until the next call on the same file.
struct Found {
  int64_t rowid = 0;
  std::vector<uint8_t> data;
  bool keyNull = false;  // the record is not in the index of the key asked for
  std::string key;       // mapped key value on that key (empty when null)
};

class DataFile {
 public:
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens an existing data file on `connection`, which is made (with this
  // file as its main database) when it is empty.  FileNotFound is the
  // caller's to decide (the path must exist); a file that is no record
  // manager file gives NotRecordManagerFile.
  static Status open(const std::string& hostPath, const DataFileOptions& options,
                     std::shared_ptr<Connection>& connection, std::unique_ptr<DataFile>& out);

  // Makes a new empty data file at hostPath, replacing any file there.  The
  // file is built beside the target and renamed over it, so a failure or a
  // crash leaves either the old file or the complete new one; temporaries
  // that dead creations left beside it are removed first.
  static Status create(const std::string& hostPath, const FileDefinition& def);

  const FileDefinition& definition() const { return def_; }
  bool readOnly() const;

  // Key searches.  `key` is the mapped key value for the searches that take
  // one; `rowid` is the position the Same searches start from.
  Status seek(int key, Seek how, const std::string* mapped, int64_t rowid, Found& out);
  // The record at a physical position, with its key value on `key`.
  Status byPosition(int64_t rowid, int key, Found& out);

  Status insert(const uint8_t* record, size_t length, int64_t& rowid);
  // Rewrites the record at rowid.  KeyNotModifiable when a key that is not
  // modifiable would change; InvalidPositioning when the record is gone.
  Status update(int64_t rowid, const uint8_t* record, size_t length);
  Status remove(int64_t rowid);

  Status recordCount(uint32_t& count);
  Status uniqueValues(int key, uint32_t& count);
  // SQLite's own check of this file's pages and indexes: what it found
  // wrong (at most `limit` lines), nothing when the file is sound.  Reads
  // only.
  Status integrityCheck(std::vector<std::string>& problems, int limit);

 private:
  struct KeyStatements {
    Statement seek[8];  // by Seek
    Statement distinct;
  };

  DataFile() = default;
  Status configure();
  Status prepareAll();
  Status checkTables();
  // A table of this file, named for the shared connection.
  std::string table(const char* name) const { return schema_ + "." + name; }
  Status bindKeys(sqlite3_stmt* st, int firstParam, const uint8_t* record);
  Status readRow(sqlite3_stmt* st, int key, Found& out);

  std::shared_ptr<Connection> connection_;
  sqlite3* db_ = nullptr;  // the connection's
  std::string schema_;     // this file's name on it
  std::string hostPath_;
  DataFileOptions options_;
  FileDefinition def_;
  Statement insert_;
  Statement update_;
  Statement delete_;
  Statement byRowid_;
  Statement keysByRowid_;
  Statement count_;
  std::vector<KeyStatements> keys_;
  // Mapped key values of the record being written, one per key (kept to
  // spare an allocation per call); nullKey_ marks the ones left NULL.
  std::vector<std::string> mapped_;
  std::vector<char> nullKey_;
  std::string raw_;
};

// Removes what creations of the file at hostPath left behind when their
// process died before the rename (those of running processes stay).
void removeStaleTemporaries(const std::string& hostPath);

// The status for an SQLite result code.
Status statusFromSqlite(int rc);

}  // namespace rw::recman
