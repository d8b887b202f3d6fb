// The GEDCOM reader on any bytes: it either refuses them with a reason or
// gives a tree, and writing that tree and reading the text again gives the
// same tree (tags, cross-references and the joined text of every line).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../gedcom/gedcom_shape.h"
#include "fuzz_check.h"
#include "gedcom/gedcom_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw::gedcom;
  ReadResult first = readGedcom(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok) {
    FUZZ_CHECK(!first.error.empty());
    return 0;
  }
  std::vector<Node>& records = first.document.records;
  FUZZ_CHECK(!records.empty() && records.front().tag == "HEAD");
  for (const ReadProblem& p : first.document.problems) FUZZ_CHECK(p.line >= 0 && !p.what.empty());

  std::string text = writeGedcom(records, "\r\n");
  ReadResult again = readGedcom(text);
  FUZZ_CHECK(again.ok);
  // The writer's text is UTF-8 and its header says so.
  for (Node& c : records.front().children) {
    if (c.tag == "CHAR") c.value = "UTF-8";
  }
  FUZZ_CHECK(rw::gedcom::test::shape(again.document.records) == rw::gedcom::test::shape(records));
  for (const ReadProblem& p : again.document.problems) {
    FUZZ_CHECK(p.what.find("no character set") != std::string::npos);
  }
  return 0;
}
