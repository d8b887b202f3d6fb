/*
 * Keeps record manager files as SQLite databases. Each file holds an rw_definition table with its
 * encoded FileDefinition, and an rw_records table with the record blob plus one column per key,
 * each with its own index. Data files share a Connection: the file it was opened on is served as
 * "main", and others are attached under new schema names and detached once released outside a
 * transaction. DataFile::open checks the id, version, definition and tables, then prepares every
 * statement once; the operations bind, step and reset those statements. create builds a new file
 * under a temporary name and renames it into place.
 */
#include "recman/data_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace rw::recman {

namespace {

// Marks a database as one of ours ("RWRM"), with the version of its schema.
constexpr int kApplicationId = 0x5257524D;
// configure refuses any other user_version, and create writes this one.
constexpr int kSchemaVersion = 1;

// A file being created is built under its name, this mark and the creating
// process's id, then renamed over the name.
constexpr const char* kTemporaryMark = ".rwnew";

// Resets a statement when the call that used it ends, so that no statement
// keeps the file or a bound buffer longer than the call.
struct Using {
  // Only the raw handle is held; the Statement keeps ownership and finalizes it.
  sqlite3_stmt* st;
  explicit Using(const Statement& s) : st(s.get()) {}
  // Resetting ends the statement's read or write on the file; each operation binds its parameters
  // again before its next step.
  ~Using() { sqlite3_reset(st); }
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;
};

// Key k's column in rw_records, such as k0 or k12; create names its index rw_key followed by the
// same number.
std::string column(int key) { return "k" + std::to_string(key); }

// Runs every semicolon-separated statement in sql and stops at the first failure; create and the
// journal write rely on several statements in one string.
int exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Runs a one-value query (a pragma) and gives its integer.
int queryInt(sqlite3* db, const char* sql, int64_t& value) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    value = sqlite3_column_int64(st, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    value = 0;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

// Settings of the shared connection.
int configureConnection(sqlite3* db, const DataFileOptions& options) {
  // Extended codes carry a subtype in the upper bits, which statusFromSqlite masks away with 0xFF.
  sqlite3_extended_result_codes(db, 1);
  // A file locked by another connection is waited for this many milliseconds before SQLITE_BUSY
  // (FileLocked) comes back.
  sqlite3_busy_timeout(db, options.busyTimeoutMs);
  return exec(db, "PRAGMA foreign_keys=OFF");
}

// Settings every data file runs with.  Exclusive locking keeps the file to
// this process while it is open (as the resident manager kept its files)
// and spares the lock calls of each statement; full sync makes a status 0
// mean the change is on the disk.
int configureSchema(sqlite3* db, const std::string& schema, const DataFileOptions& options) {
  for (const char* pragma : {"locking_mode=EXCLUSIVE", "synchronous=FULL", "cache_size=-4096"}) {
    if (int rc = exec(db, "PRAGMA " + schema + "." + pragma); rc != SQLITE_OK) return rc;
  }
  // Zero sets no cap; with one, writes past max_page_count fail with SQLITE_FULL, which becomes
  // DiskFull.
  if (options.maxPages) {
    if (int rc = exec(db, "PRAGMA " + schema + ".max_page_count=" + std::to_string(options.maxPages));
        rc != SQLITE_OK)
      return rc;
  }
  return SQLITE_OK;
}

// A path as an SQLite URI that opens an existing file only.
std::string readWriteUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    // These characters would start an escape, a query or a fragment in a URI, so they are
    // percent-encoded: a%b becomes file:a%25b.
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  // mode=rw refuses to create the file, so attaching a missing path fails instead of making an
  // empty database.
  return uri + "?mode=rw";
}

// Device and inode name the file whatever path spelling reaches it; use() compares them with those
// of the connection's main file.
bool identity(const std::string& path, uint64_t& device, uint64_t& inode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

// Syncing the directory makes create's rename itself durable; a directory that cannot be opened is
// skipped silently.
void syncDirectoryOf(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

// The extended part is masked off first, so SQLITE_CONSTRAINT_UNIQUE (2067) becomes 2067 & 0xFF =
// 19, SQLITE_CONSTRAINT. Any code not listed becomes IoError.
Status statusFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Status::Success;
    case SQLITE_FULL:
      return Status::DiskFull;
    case SQLITE_CONSTRAINT:
      return Status::DuplicateKey;
    case SQLITE_NOTADB:
      return Status::NotRecordManagerFile;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Status::AccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::FileLocked;
    default:
      return Status::IoError;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The pointer is cleared so that the destructor's later finalize has nothing to do; DataFile's
// destructor relies on this.
void Statement::finalize() {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

// ---------------------------------------------------------------- connection

Connection::~Connection() {
  // A transaction still open is rolled back, so uncommitted changes never reach the files.
  // close_v2 defers the close until the last statement is finalized.
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  sqlite3_close_v2(db_);
}

// The file at hostPath becomes the connection's main database. out is set only on success; on
// failure c's destructor closes whatever handle was made.
Status Connection::open(const std::string& hostPath, const DataFileOptions& options,
                        std::shared_ptr<Connection>& out) {
  std::shared_ptr<Connection> c(new Connection());
  c->options_ = options;
  int rc = sqlite3_open_v2(hostPath.c_str(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  if ((rc = configureConnection(c->db_, options)) != SQLITE_OK) return statusFromSqlite(rc);
  // Recorded so that use() can later recognise this file.
  if (!identity(hostPath, c->mainDevice_, c->mainInode_)) return Status::IoError;
  out = std::move(c);
  return Status::Success;
}

Status Connection::use(const std::string& hostPath, std::string& schema) {
  uint64_t device = 0, inode = 0;
  // The connection's own file is served from main once. A second DataFile on the same file, or any
  // other file, is attached under a new name.
  if (!mainInUse_ && identity(hostPath, device, inode) && device == mainDevice_ && inode == mainInode_) {
    mainInUse_ = true;
    schema = "main";
    return Status::Success;
  }
  // SQLite refuses ATTACH inside a transaction, so a file opened mid-transaction gets
  // OperationNotAllowed.
  if (inTransaction()) return Status::OperationNotAllowed;
  // Detaches left pending are done first, freeing their attach slots.
  detachReleased();
  // Names go f0, f1, ... and are never reused on a connection, so a schema still waiting for its
  // detach cannot clash with a new one.
  const std::string name = "f" + std::to_string(nextSchema_++);
  Statement attach;
  int rc = attach.prepare(db_, "ATTACH DATABASE ?1 AS " + name);
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  const std::string uri = readWriteUri(hostPath);
  // SQLITE_STATIC is enough because uri outlives the step, and attach is finalized when this call
  // returns.
  sqlite3_bind_text(attach.get(), 1, uri.c_str(), static_cast<int>(uri.size()), SQLITE_STATIC);
  rc = sqlite3_step(attach.get());
  if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  schema = name;
  return Status::Success;
}

// main is only marked free. An attached schema is queued, and it is detached now or when the
// running transaction ends.
void Connection::release(const std::string& schema) {
  if (schema == "main") {
    mainInUse_ = false;
    return;
  }
  released_.push_back(schema);
  if (!inTransaction()) detachReleased();
}

void Connection::detachReleased() {
  for (const std::string& schema : released_) exec(db_, "DETACH DATABASE " + schema);
  released_.clear();
}

Status Connection::begin() {
  const int rc = exec(db_, "BEGIN");
  return rc == SQLITE_OK ? Status::Success : statusFromSqlite(rc);
}

// Detaches held back during the transaction run after a commit. A failed commit is rolled back, so
// the connection is not left inside a transaction.
Status Connection::commit() {
  const int rc = exec(db_, "COMMIT");
  if (rc == SQLITE_OK) {
    detachReleased();
    return Status::Success;
  }
  rollback();
  return statusFromSqlite(rc);
}

// ROLLBACK is issued only inside a transaction, where it is valid; the queued detaches run either
// way.
void Connection::rollback() {
  if (inTransaction()) exec(db_, "ROLLBACK");
  detachReleased();
}

bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

// ---------------------------------------------------------------- data file

int Statement::prepare(sqlite3* db, const std::string& sql) {
  // Any earlier statement is finalized first, so a Statement can be prepared again. The persistent
  // flag tells SQLite the statement will be reused many times; on failure stmt_ stays null.
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                            SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

DataFile::~DataFile() {
  // A DataFile whose open failed before connection_ was set holds no schema.
  if (!connection_) return;
  // The file's statements go before its schema can be detached.
  for (Statement* st : {&insert_, &update_, &delete_, &byRowid_, &keysByRowid_, &count_}) st->finalize();
  for (KeyStatements& k : keys_) {
    for (Statement& st : k.seek) st.finalize();
    k.distinct.finalize();
  }
  connection_->release(schema_);
}

// When connection is empty, a new one is opened on this file and handed back through the
// reference; files later opened with it are attached to it.
Status DataFile::open(const std::string& hostPath, const DataFileOptions& options,
                      std::shared_ptr<Connection>& connection, std::unique_ptr<DataFile>& out) {
  if (!connection) {
    if (Status s = Connection::open(hostPath, options, connection); s != Status::Success) return s;
  }
  std::unique_ptr<DataFile> f(new DataFile());
  std::string schema;
  if (Status s = connection->use(hostPath, schema); s != Status::Success) return s;
  f->connection_ = connection;
  f->db_ = connection->db();
  f->schema_ = schema;
  f->hostPath_ = hostPath;
  f->options_ = options;
  if (Status s = f->configure(); s != Status::Success) return s;
  int rc = SQLITE_OK;
  {
    Statement st;
    // A plain SQLITE_ERROR here, such as a missing rw_definition table, means the database is not
    // one of ours.
    if ((rc = st.prepare(f->db_, "SELECT definition FROM " + f->table("rw_definition") + " WHERE id = 1")) !=
        SQLITE_OK)
      return (rc & 0xFF) == SQLITE_ERROR ? Status::NotRecordManagerFile : statusFromSqlite(rc);
    Using use(st);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW)
      return rc == SQLITE_DONE ? Status::NotRecordManagerFile : statusFromSqlite(rc);
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st.get(), 0));
    const int n = sqlite3_column_bytes(st.get(), 0);
    // A null blob or a definition that does not parse is also refused.
    if (!p || parseFileDefinition({p, static_cast<size_t>(n)}, f->def_) != Status::Success)
      return Status::NotRecordManagerFile;
  }
  // Both steps read def_, so they run only after the definition has been read. Until out is set, f
  // owns the schema and its destructor releases it.
  if (Status s = f->checkTables(); s != Status::Success) return s;
  if (Status s = f->prepareAll(); s != Status::Success) return s;
  out = std::move(f);
  return Status::Success;
}

// The file's own settings and the first read, which tells whether it is a
// data file of ours at all.
Status DataFile::configure() {
  int rc = configureSchema(db_, schema_, options_);
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  int64_t appId = 0, version = 0;
  if ((rc = queryInt(db_, ("PRAGMA " + schema_ + ".application_id").c_str(), appId)) != SQLITE_OK)
    return statusFromSqlite(rc);
  if (appId != kApplicationId) return Status::NotRecordManagerFile;
  if ((rc = queryInt(db_, ("PRAGMA " + schema_ + ".user_version").c_str(), version)) != SQLITE_OK)
    return statusFromSqlite(rc);
  if (version != kSchemaVersion) return Status::NotRecordManagerFile;
  // A read-only file is left as found, skipping the journal-mode change and the ownership write
  // below.
  if (readOnly()) return Status::Success;
  // A file some other tool left in write-ahead mode comes back to a plain
  // rollback journal, so that closing it leaves one file.
  int64_t ignored = 0;
  if ((rc = queryInt(db_, ("PRAGMA " + schema_ + ".journal_mode=DELETE").c_str(), ignored)) != SQLITE_OK)
    return statusFromSqlite(rc);
  // A program killed while it had the file open leaves its journal behind
  // (the read above has already rolled back what it held).  Only a
  // connection that has written through the journal removes it on close,
  // so one harmless write makes this connection its owner.
  std::error_code ec;
  if (std::filesystem::exists(hostPath_ + "-journal", ec)) {
    // BEGIN EXCLUSIVE takes the write lock at once. Writing user_version's own value changes
    // nothing but goes through the journal.
    rc = exec(db_, "BEGIN EXCLUSIVE; PRAGMA " + schema_ + ".user_version=" + std::to_string(kSchemaVersion) +
                       "; COMMIT");
    if (rc != SQLITE_OK) {
      // If the script stopped partway, its transaction is still open and is rolled back.
      if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
      return statusFromSqlite(rc);
    }
  }
  return Status::Success;
}

// A file whose tables no longer say what its definition says (an index
// dropped or made non-unique by some other tool, a null in a key that
// allows none) would take duplicates or lose records from a key path
// without a word: it is refused at open instead.
Status DataFile::checkTables() {
  const size_t n = def_.keys.size();
  int64_t columns = 0;
  // rw_records needs the data column plus one column per key; three keys give 4 columns.
  int rc = queryInt(db_, ("SELECT count(*) FROM pragma_table_info('rw_records', '" + schema_ + "')").c_str(), columns);
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  if (columns != static_cast<int64_t>(n) + 1) return Status::NotRecordManagerFile;

  Statement indexes;
  // The query gives one row per indexed column of each index, so a one-column index gives one row
  // with seqno 0.
  rc = indexes.prepare(db_,
                       "SELECT il.name, il.\"unique\", il.partial, ii.name, ii.seqno"
                       " FROM pragma_index_list('rw_records', '" + schema_ + "') il,"
                       " pragma_index_info(il.name, '" + schema_ + "') ii");
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  std::vector<char> seen(n, 0);
  {
    Using use(indexes);
    while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0));
      const auto* col = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 3));
      const std::string index = name ? name : "";
      // Indexes with other names are left alone.
      if (index.rfind("rw_key", 0) != 0) continue;
      size_t k = 0;
      try {
        // rw_key3 gives key 3; a suffix stoul cannot read makes it throw, and the file is refused.
        k = std::stoul(index.substr(6));
      } catch (...) {
        return Status::NotRecordManagerFile;
      }
      // The file is refused for a key number the definition lacks, a second index for the same
      // key, or a second column (seqno above 0).
      if (k >= n || seen[k] || sqlite3_column_int(indexes.get(), 4) != 0) return Status::NotRecordManagerFile;
      const Key& key = def_.keys[k];
      // unique must be the opposite of duplicates. Partial must match nullable, since create gives
      // a WHERE clause only to nullable keys. The indexed column must be the key's own.
      if ((sqlite3_column_int(indexes.get(), 1) != 0) == key.duplicates ||
          (sqlite3_column_int(indexes.get(), 2) != 0) != key.nullable || !col ||
          column(static_cast<int>(k)) != col)
        return Status::NotRecordManagerFile;
      seen[k] = 1;
    }
  }
  if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  for (size_t k = 0; k < n; ++k) {
    // Every key of the definition must have its index.
    if (!seen[k]) return Status::NotRecordManagerFile;
    if (def_.keys[k].nullable) continue;
    // Answered from the key's index, whatever the file's size.
    int64_t nulls = 0;
    const std::string c = column(static_cast<int>(k));
    // LIMIT 1 stops at the first null, so nulls is 0 or 1; a null here gives IoError.
    rc = queryInt(db_,
                  ("SELECT count(*) FROM (SELECT 1 FROM " + table("rw_records") + " WHERE " + c + " IS NULL LIMIT 1)")
                      .c_str(),
                  nulls);
    if (rc != SQLITE_OK) return statusFromSqlite(rc);
    if (nulls != 0) return Status::IoError;
  }
  return Status::Success;
}

// Deletes files left by creations of this path in processes that no longer run. Such a name is the
// file name, the mark and a pid, with an optional -journal suffix.
void removeStaleTemporaries(const std::string& hostPath) {
  namespace fs = std::filesystem;
  const fs::path target(hostPath);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = target.filename().string() + kTemporaryMark;
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // DATA.rwnew4321-journal gives the digits 4321, the same as its database file.
    if (digits.size() > 8 && digits.compare(digits.size() - 8, 8, "-journal") == 0)
      digits.resize(digits.size() - 8);
    // At most nine digits, so the value fits a pid_t and stol cannot overflow.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // A creation still running in another process keeps its file.
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 only probes, and ESRCH means no such process. This process's own pid and any other
    // result, such as EPERM, keep the file; create clears its own leftovers itself.
    if (pid == ::getpid() || !(::kill(pid, 0) == -1 && errno == ESRCH)) continue;
    stale.push_back(it->path());
  }
  // Files are removed after the walk, so the directory does not change under the iterator;
  // failures are ignored.
  for (const fs::path& p : stale) fs::remove(p, ec);
}

Status DataFile::create(const std::string& hostPath, const FileDefinition& def) {
  removeStaleTemporaries(hostPath);
  const std::string temp = hostPath + kTemporaryMark + std::to_string(::getpid());
  std::remove(temp.c_str());
  std::remove((temp + "-journal").c_str());

  sqlite3* db = nullptr;
  // Unlike open, this may create the file, and only the temporary name is ever created.
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc == SQLITE_OK) rc = configureConnection(db, DataFileOptions{});
  if (rc == SQLITE_OK) rc = configureSchema(db, "main", DataFileOptions{});
  // With two keys, the first unique and the second allowing duplicates and nulls, this adds
  // "CREATE UNIQUE INDEX rw_key0 ON rw_records(k0)" and "CREATE INDEX rw_key1 ON rw_records(k1)
  // WHERE k1 IS NOT NULL".
  std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                    "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                    "; PRAGMA journal_mode=DELETE; BEGIN;"
                    " CREATE TABLE rw_definition(id INTEGER PRIMARY KEY CHECK (id = 1),"
                    " definition BLOB NOT NULL);"
                    " CREATE TABLE rw_records(data BLOB NOT NULL";
  for (size_t k = 0; k < def.keys.size(); ++k) sql += ", " + column(static_cast<int>(k)) + " BLOB";
  sql += ");";
  for (size_t k = 0; k < def.keys.size(); ++k) {
    const Key& key = def.keys[k];
    const std::string c = column(static_cast<int>(k));
    sql += std::string(" CREATE ") + (key.duplicates ? "" : "UNIQUE ") + "INDEX rw_key" +
           std::to_string(k) + " ON rw_records(" + c + ")";
    // The partial index leaves records with a null key out of that key's path, and checkTables
    // expects exactly this.
    if (key.nullable) sql += " WHERE " + c + " IS NOT NULL";
    sql += ";";
  }
  // Once rc holds a failure, every later step is skipped.
  if (rc == SQLITE_OK) rc = exec(db, sql);
  if (rc == SQLITE_OK) {
    const std::vector<uint8_t> bytes = def.encode();
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "INSERT INTO rw_definition(id, definition) VALUES(1, ?1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      // SQLITE_STATIC is enough because bytes outlives both the step and the finalize.
      sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
  }
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  // A failure inside the script leaves its transaction open, so it is rolled back before the
  // close.
  if (rc != SQLITE_OK && db && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
  // The handle is closed even after a failure. A close failure counts only if everything before it
  // succeeded.
  const int closeRc = sqlite3_close(db);
  if (rc == SQLITE_OK) rc = closeRc;
  if (rc != SQLITE_OK) {
    std::remove(temp.c_str());
    std::remove((temp + "-journal").c_str());
    // Either way the temporary files are removed, so the target name is never touched by a failed
    // creation.
    return (rc & 0xFF) == SQLITE_FULL ? Status::DiskFull : Status::CreateIoError;
  }
  // rename replaces any existing file at hostPath in one step, so the name shows either the old
  // file or the complete new one.
  if (std::rename(temp.c_str(), hostPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return Status::CreateIoError;
  }
  syncDirectoryOf(hostPath);
  return Status::Success;
}

// Parameters are numbered ?1 for the data, ?2 to ?n+1 for the keys and ?n+2 for the rowid. With
// two keys, insert binds ?1 to ?3 and update takes its rowid from ?4.
Status DataFile::prepareAll() {
  const size_t n = def_.keys.size();
  std::string cols, params, sets;
  for (size_t k = 0; k < n; ++k) {
    const std::string c = column(static_cast<int>(k));
    cols += ", " + c;
    params += ", ?" + std::to_string(k + 2);
    sets += ", " + c + " = ?" + std::to_string(k + 2);
  }
  // The rowid comes after the key parameters, so bindKeys(st, 2, ...) serves insert and update
  // alike.
  const std::string rowidParam = "?" + std::to_string(n + 2);
  // Each plan refers to a member Statement, so one loop prepares them all and stops at the first
  // failure.
  struct Plan {
    Statement& st;
    std::string sql;
  };
  const std::string records = table("rw_records");
  std::vector<Plan> plans = {
      {insert_, "INSERT INTO " + records + "(data" + cols + ") VALUES(?1" + params + ")"},
      {update_, "UPDATE " + records + " SET data = ?1" + sets + " WHERE rowid = " + rowidParam},
      {delete_, "DELETE FROM " + records + " WHERE rowid = ?1"},
      {byRowid_, "SELECT rowid, data" + cols + " FROM " + records + " WHERE rowid = ?1"},
      {keysByRowid_, "SELECT rowid" + cols + " FROM " + records + " WHERE rowid = ?1"},
      {count_, "SELECT count(*) FROM " + records},
  };
  // keys_ is sized before references into it are taken for the plans; resizing it afterwards would
  // leave those references dangling.
  keys_ = std::vector<KeyStatements>(n);
  for (size_t k = 0; k < n; ++k) {
    const std::string c = column(static_cast<int>(k));
    // Every seek selects rowid, data and the key column, in that order, so readRow reads the key
    // from column 2.
    const std::string head = "SELECT rowid, data, " + c + " FROM " + records + " WHERE ";
    // Ties on the key value are broken by rowid, so duplicates are walked in rowid order both
    // ways.
    const std::string up = " ORDER BY " + c + ", rowid LIMIT 1";
    const std::string down = " ORDER BY " + c + " DESC, rowid DESC LIMIT 1";
    auto& s = keys_[k].seek;
    // Equal gives the lowest rowid with the value, and SameAfter and SameBefore step through the
    // duplicates of one value by rowid.
    plans.push_back({s[int(Seek::Equal)], head + c + " = ?1 ORDER BY rowid LIMIT 1"});
    plans.push_back(
        {s[int(Seek::SameAfter)], head + c + " = ?1 AND rowid > ?2 ORDER BY rowid LIMIT 1"});
    plans.push_back({s[int(Seek::SameBefore)],
                     head + c + " = ?1 AND rowid < ?2 ORDER BY rowid DESC LIMIT 1"});
    plans.push_back({s[int(Seek::Greater)], head + c + " > ?1" + up});
    plans.push_back({s[int(Seek::GreaterOrEqual)], head + c + " >= ?1" + up});
    plans.push_back({s[int(Seek::Less)], head + c + " < ?1" + down});
    // First and Last skip the nulls that nullable keys hold.
    plans.push_back({s[int(Seek::First)], head + c + " IS NOT NULL" + up});
    plans.push_back({s[int(Seek::Last)], head + c + " IS NOT NULL" + down});
    // count(DISTINCT) ignores nulls.
    plans.push_back({keys_[k].distinct, "SELECT count(DISTINCT " + c + ") FROM " + records});
  }
  for (Plan& p : plans) {
    const int rc = p.st.prepare(db_, p.sql);
    // A plain SQLITE_ERROR, such as a missing column, means the tables are not ours.
    if (rc != SQLITE_OK)
      return (rc & 0xFF) == SQLITE_ERROR ? Status::NotRecordManagerFile : statusFromSqlite(rc);
  }
  // These are per-key buffers that bindKeys and update reuse; bound values point into mapped_.
  mapped_.assign(n, std::string());
  nullKey_.assign(n, 0);
  return Status::Success;
}

// sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for an unknown schema name.
bool DataFile::readOnly() const { return sqlite3_db_readonly(db_, schema_.c_str()) == 1; }

// st must select rowid and data as columns 0 and 1; keyColumn says where the key is.
Status DataFile::readRow(sqlite3_stmt* st, int keyColumn, Found& out) {
  const int rc = sqlite3_step(st);
  // No row at all is KeyNotFound; other step failures are mapped.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Status::KeyNotFound : statusFromSqlite(rc);
  out.rowid = sqlite3_column_int64(st, 0);
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
  const int n = sqlite3_column_bytes(st, 1);
  out.data.assign(p, p + n);
  // A null key is reported with keyNull set and an empty key.
  if (sqlite3_column_type(st, keyColumn) == SQLITE_NULL) {
    out.keyNull = true;
    out.key.clear();
  } else {
    out.keyNull = false;
    const auto* k = static_cast<const char*>(sqlite3_column_blob(st, keyColumn));
    out.key.assign(k, static_cast<size_t>(sqlite3_column_bytes(st, keyColumn)));
  }
  // A record shorter than its fixed part was not written by this manager.
  if (out.data.size() < def_.recordLength) return Status::IoError;
  return Status::Success;
}

Status DataFile::seek(int key, Seek how, const std::string* mapped, int64_t rowid, Found& out) {
  const Statement& s = keys_[static_cast<size_t>(key)].seek[static_cast<int>(how)];
  Using use(s);
  sqlite3_stmt* st = s.get();
  // Only the parameters the statement has are bound: First and Last take none, most seeks take the
  // mapped key as ?1, and SameAfter and SameBefore also take the rowid as ?2. mapped must then be
  // non-null and unchanged until the step.
  const int params = sqlite3_bind_parameter_count(st);
  if (params >= 1)
    sqlite3_bind_blob(st, 1, mapped->data(), static_cast<int>(mapped->size()), SQLITE_STATIC);
  if (params >= 2) sqlite3_bind_int64(st, 2, rowid);
  return readRow(st, 2, out);
}

Status DataFile::byPosition(int64_t rowid, int key, Found& out) {
  Using use(byRowid_);
  sqlite3_bind_int64(byRowid_.get(), 1, rowid);
  // byRowid_ selects rowid, data, k0, k1, ..., so key k is in column 2 + k.
  return readRow(byRowid_.get(), 2 + key, out);
}

// For each key, a null key (per isNullKey) binds SQL NULL. Otherwise the key is cut from the
// record into raw_, mapped into mapped_[k] and bound without a copy, so mapped_[k] must not change
// before the step.
Status DataFile::bindKeys(sqlite3_stmt* st, int firstParam, const uint8_t* record) {
  for (size_t k = 0; k < def_.keys.size(); ++k) {
    const int key = static_cast<int>(k);
    const int param = firstParam + key;
    nullKey_[k] = isNullKey(def_, key, record);
    if (nullKey_[k]) {
      sqlite3_bind_null(st, param);
      continue;
    }
    rawKey(def_, key, record, raw_);
    mapKey(def_, key, reinterpret_cast<const uint8_t*>(raw_.data()), mapped_[k]);
    sqlite3_bind_blob(st, param, mapped_[k].data(), static_cast<int>(mapped_[k].size()),
                      SQLITE_STATIC);
  }
  return Status::Success;
}

Status DataFile::insert(const uint8_t* record, size_t length, int64_t& rowid) {
  {
    // The block resets insert_ before any remove below uses delete_.
    Using use(insert_);
    sqlite3_stmt* st = insert_.get();
    sqlite3_bind_blob(st, 1, record, static_cast<int>(length), SQLITE_STATIC);
    bindKeys(st, 2, record);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return statusFromSqlite(rc);
    rowid = sqlite3_last_insert_rowid(db_);
  }
  // The physical position travels in four bytes; a file that has used them
  // all up is full.
  if (rowid > 0xFFFFFFFFLL) {
    // The row just inserted is deleted again, leaving the file as it was; 0xFFFFFFFF is
    // 4294967295.
    remove(rowid);
    return Status::DiskFull;
  }
  return Status::Success;
}

Status DataFile::update(int64_t rowid, const uint8_t* record, size_t length) {
  const size_t n = def_.keys.size();
  {
    // Keys that may not be modified are checked against the stored row before anything is written.
    Using use(keysByRowid_);
    sqlite3_stmt* st = keysByRowid_.get();
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    // No row means the position is gone, which is InvalidPositioning.
    if (rc != SQLITE_ROW)
      return rc == SQLITE_DONE ? Status::InvalidPositioning : statusFromSqlite(rc);
    for (size_t k = 0; k < n; ++k) {
      if (def_.keys[k].modifiable) continue;
      const int key = static_cast<int>(k);
      // keysByRowid_ has the rowid in column 0, so key k is in column 1 + k.
      const int col = 1 + key;
      const bool wasNull = sqlite3_column_type(st, col) == SQLITE_NULL;
      const bool nowNull = isNullKey(def_, key, record);
      // Going between null and non-null counts as a change of the key.
      if (wasNull != nowNull) return Status::KeyNotModifiable;
      if (nowNull) continue;
      rawKey(def_, key, record, raw_);
      mapKey(def_, key, reinterpret_cast<const uint8_t*>(raw_.data()), mapped_[k]);
      const auto* old = static_cast<const char*>(sqlite3_column_blob(st, col));
      const size_t oldSize = static_cast<size_t>(sqlite3_column_bytes(st, col));
      // Stored and new keys are compared in mapped form, byte for byte.
      if (oldSize != mapped_[k].size() || std::memcmp(old, mapped_[k].data(), oldSize) != 0)
        return Status::KeyNotModifiable;
    }
  }
  Using use(update_);
  sqlite3_stmt* st = update_.get();
  sqlite3_bind_blob(st, 1, record, static_cast<int>(length), SQLITE_STATIC);
  bindKeys(st, 2, record);
  sqlite3_bind_int64(st, static_cast<int>(n) + 2, rowid);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  // A step that changed no row means the record vanished in between.
  return sqlite3_changes(db_) == 1 ? Status::Success : Status::InvalidPositioning;
}

Status DataFile::remove(int64_t rowid) {
  Using use(delete_);
  sqlite3_bind_int64(delete_.get(), 1, rowid);
  const int rc = sqlite3_step(delete_.get());
  if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  // A rowid that matches no row changes nothing and gives InvalidPositioning.
  return sqlite3_changes(db_) == 1 ? Status::Success : Status::InvalidPositioning;
}

Status DataFile::recordCount(uint32_t& count) {
  Using use(count_);
  const int rc = sqlite3_step(count_.get());
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  // The count is cut to 32 bits, which insert's rowid limit keeps in range.
  count = static_cast<uint32_t>(sqlite3_column_int64(count_.get(), 0));
  return Status::Success;
}

Status DataFile::uniqueValues(int key, uint32_t& count) {
  const Statement& s = keys_[static_cast<size_t>(key)].distinct;
  Using use(s);
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  // Records whose key is null are not counted.
  count = static_cast<uint32_t>(sqlite3_column_int64(s.get(), 0));
  return Status::Success;
}

Status DataFile::integrityCheck(std::vector<std::string>& problems, int limit) {
  problems.clear();
  Statement st;
  // A limit of zero or less becomes 1, the most problems the check reports.
  int rc = st.prepare(db_, "PRAGMA " + schema_ + ".integrity_check(" + std::to_string(limit > 0 ? limit : 1) + ")");
  if (rc != SQLITE_OK) return statusFromSqlite(rc);
  Using use(st);
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string line = text ? text : "";
    // A lone "ok" means the file is sound; any other line is a problem.
    if (line != "ok") problems.push_back(line);
  }
  return rc == SQLITE_DONE ? Status::Success : statusFromSqlite(rc);
}

}  // namespace rw::recman
