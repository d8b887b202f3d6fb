/*
 * Turns a status into its English text by expanding the shared status table into one switch case
 * per entry.
 */
#include "recman/codes.h"

namespace rw::recman {

std::string_view describe(Status s) {
  switch (s) {
#define RW_RECMAN_STATUS_CASE(name, number, text) \
  case Status::name:                              \
    return text;
    RW_RECMAN_STATUS_TABLE(RW_RECMAN_STATUS_CASE)
#undef RW_RECMAN_STATUS_CASE
  }
  return "unknown status";
}

}  // namespace rw::recman
