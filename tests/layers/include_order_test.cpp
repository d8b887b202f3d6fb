// Every #include of src/ against the layer order of the README: a layer
// reaches down, never up nor sideways, so that each layer can be built and
// tested with the ones below it alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Layer name -> level (0 = the lowest), from the README's layer block.
std::map<std::string, int> layerLevels() {
  // The block lies between the two markers; each line in it is one level, the lowest first, and
  // the names on the same line share that level.
  const std::string readme = readFile(fs::path(RW_SOURCE_DIR) / "README.md");
  const auto begin = readme.find("<!-- layers -->");
  const auto end = readme.find("<!-- /layers -->");
  std::map<std::string, int> levels;
  // Without both markers the map stays empty and the test stops at its first ASSERT.
  if (begin == std::string::npos || end == std::string::npos) return levels;
  std::istringstream lines(readme.substr(begin, end - begin));
  std::string line;
  int level = 0;
  while (std::getline(lines, line)) {
    // Blank lines, marker lines and code fences are skipped without taking a level.
    if (line.empty() || line.find("<!--") != std::string::npos || line.find("```") != std::string::npos) continue;
    std::istringstream names(line);
    std::string name;
    while (names >> name) levels[name] = level;
    ++level;
  }
  return levels;
}

TEST(Layers, EveryIncludeReachesOnlyDownward) {
  const auto levels = layerLevels();
  ASSERT_FALSE(levels.empty()) << "README.md has no layer block";
  const fs::path src = fs::path(RW_SOURCE_DIR) / "src";
  // Only quoted includes whose path starts with a lower-case folder name and a slash are checked;
  // angle-bracket includes and includes without a folder are not matched.
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/[^"]+")re");
  std::vector<std::string> wrong;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    // A file's layer is the first folder of its path under src.
    const std::string layer = fs::relative(entry.path(), src).begin()->string();
    const auto own = levels.find(layer);
    if (own == levels.end()) {
      wrong.push_back(entry.path().string() + ": the folder is in no layer of README.md");
      continue;
    }
    std::istringstream text(readFile(entry.path()));
    std::string line;
    for (int n = 1; std::getline(text, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1];
      // Includes within a file's own layer are allowed.
      if (target == layer) continue;
      const auto to = levels.find(target);
      // An unknown folder, or a folder on the same level or higher, is wrong; the same level
      // counts, so two layers named on one README line cannot include each other.
      if (to == levels.end() || to->second >= own->second)
        wrong.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(n) + " includes " + target);
    }
  }
  // Every offending include is reported as its own failure, so one run lists them all.
  for (const auto& w : wrong) ADD_FAILURE() << w;
}

}  // namespace
