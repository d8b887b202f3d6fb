// The record manager's published operation codes and status numbers.  The
// programs were written against these numbers, so they are the interface:
// every caller passes an operation code and tests the status it gets back.
#pragma once

#include <cstdint>
#include <string_view>

namespace rw::recman {

// Operation codes.  A lock bias (+100 .. +400) may be added to the get
// operations; with one program at a time there is nothing to lock, so the
// bias is accepted and ignored.
enum class Op : int {
  Open = 0,
  Close = 1,
  Insert = 2,
  Update = 3,
  Delete = 4,
  GetEqual = 5,
  GetNext = 6,
  GetPrevious = 7,
  GetGreater = 8,
  GetGreaterOrEqual = 9,
  GetLess = 10,
  GetLessOrEqual = 11,
  GetFirst = 12,
  GetLast = 13,
  Create = 14,
  Stat = 15,
  BeginTransaction = 19,
  EndTransaction = 20,
  AbortTransaction = 21,
  GetPosition = 22,
  GetDirect = 23,
  Stop = 25,
  Reset = 28,
};

// Status numbers, in one table: the name used in code, the number a caller
// sees, and what it means.
#define RW_RECMAN_STATUS_TABLE(X)                                                          \
  X(Success, 0, "success")                                                                 \
  X(InvalidOperation, 1, "operation code the manager does not offer")                      \
  X(IoError, 2, "the file could not be read or written")                                   \
  X(FileNotOpen, 3, "the position block belongs to no open file")                          \
  X(KeyNotFound, 4, "no record has the key value asked for")                               \
  X(DuplicateKey, 5, "a unique key already holds this value; nothing changed")             \
  X(InvalidKeyNumber, 6, "the file has no key of this number")                             \
  X(DifferentKeyNumber, 7, "get next or previous on another key than the last get")        \
  X(InvalidPositioning, 8, "no current record to move from, update or delete")             \
  X(EndOfFile, 9, "no further record along the key")                                       \
  X(KeyNotModifiable, 10, "update would change a key that is not modifiable")              \
  X(InvalidFileName, 11, "the key buffer holds no file name")                              \
  X(FileNotFound, 12, "the file does not exist")                                           \
  X(DiskFull, 18, "no room left to write the record")                                      \
  X(ManagerInactive, 20, "the record manager has been stopped")                            \
  X(KeyBufferTooShort, 21, "the key buffer cannot hold the key")                           \
  X(DataBufferTooShort, 22, "data length wrong for the record")                            \
  X(PageSizeError, 24, "page size not a multiple of 512 from 512 to 4096")                 \
  X(CreateIoError, 25, "the file cannot be made in that place")                            \
  X(NumberOfKeys, 26, "no keys, or more keys or segments than the manager keeps")          \
  X(InvalidKeyPosition, 27, "a key lies outside the record")                               \
  X(InvalidRecordLength, 28, "record length too small")                                    \
  X(InvalidKeyLength, 29, "key length 0, or a key longer than 255 bytes")                  \
  X(NotRecordManagerFile, 30, "the file is not a record manager file")                     \
  X(TransactionActive, 37, "a transaction is already running")                             \
  X(TransactionError, 39, "no transaction is running, or it failed")                       \
  X(OperationNotAllowed, 41, "close of a file with changes in the running transaction")    \
  X(InvalidRecordAddress, 43, "no record at that physical position")                       \
  X(NullKeyPath, 44, "the record is not in that key's index (null key)")                   \
  X(InconsistentKeyFlags, 45, "the segments or flags of a key disagree")                   \
  X(AccessDenied, 46, "the file may not be written, or is open and cannot be replaced")    \
  X(TooManyOpenFiles, 47, "every slot of the open-file table is in use")                   \
  X(InvalidCollatingSequence, 48, "collating sequence missing or without its signature")   \
  X(KeyTypeError, 49, "an extended key type the manager does not keep")                    \
  X(FileAlreadyExists, 59, "create without replacing, and the file exists")                \
  X(FileLocked, 85, "another process holds the file")

enum class Status : int16_t {
#define RW_RECMAN_STATUS_ENUM(name, number, text) name = number,
  RW_RECMAN_STATUS_TABLE(RW_RECMAN_STATUS_ENUM)
#undef RW_RECMAN_STATUS_ENUM
};

constexpr int code(Status s) { return static_cast<int>(s); }
constexpr int code(Op op) { return static_cast<int>(op); }

// A short English description of a status, for diagnostics and test output.
std::string_view describe(Status s);

}  // namespace rw::recman
