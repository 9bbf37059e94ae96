// The tables the element oracles write: one row per line, a kind word and its numbers.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace oracletable {

// The rows of tests/elements/<file> by kind, each a list of numbers; '#' lines are notes.
inline std::map<std::string, std::vector<std::vector<double>>> Lire(const char* file)
{
  std::ifstream in(std::string(KUV_FIXTURES_DIR) + "/../elements/" + file);
  std::map<std::string, std::vector<std::vector<double>>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::vector<double> values;
    for (double v; words >> v;)
      values.push_back(v);
    rows[kind].push_back(values);
  }
  return rows;
}

}  // namespace oracletable
