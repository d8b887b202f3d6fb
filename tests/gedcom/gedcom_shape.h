// What a GEDCOM tree means, as one text: each line's tag, cross-reference and
// whole text (its CONT and CONC lines joined), the CONT and CONC lines
// themselves left out.  Writing a tree may split long values differently;
// reading the result again must give the same shape.
#pragma once

#include <string>
#include <vector>

#include "gedcom/gedcom_file.h"

namespace rw::gedcom::test {

inline void appendShape(std::string& out, const Node& n, int depth);

inline void appendChildShapes(std::string& out, const Node& n, int depth) {
  for (const Node& c : n.children) {
    if (c.tag == "CONT" || c.tag == "CONC") {
      appendChildShapes(out, c, depth);
    } else {
      appendShape(out, c, depth);
    }
  }
}

inline void appendShape(std::string& out, const Node& n, int depth) {
  out += std::to_string(depth) + " @" + n.xref + "@ " + n.tag + " = ";
  for (char ch : n.text()) {
    if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\\') {
      out += "\\\\";
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('\n');
  appendChildShapes(out, n, depth + 1);
}

inline std::string shape(const std::vector<Node>& records) {
  std::string out;
  for (const Node& r : records) appendShape(out, r, 0);
  return out;
}

}  // namespace rw::gedcom::test
