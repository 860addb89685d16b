#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

struct FloorAlias {
    std::string name;      // "APP01"
    std::string directory;
};

// The plainest way to make the same rows as the catalog: list the form files
// of every alias, or read and parse every form file and walk its tree, and
// insert the rows into a keyed SQLite table in one transaction. Each call
// writes its table file anew under `outDir` and answers the rows inserted,
// or -1 with the reason in `error`.
long floorForms(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                std::string &error);
long floorSource(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                 std::string &error);
long floorObjects(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                  std::string &error);

} // namespace corvane::bench
