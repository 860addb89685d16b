#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

struct FloorAlias {
    std::string name;      // "APP01"
    std::string directory;
};

// How the rows reach SQLite. OneTransaction: straight into a keyed table in
// one transaction, the plainest way. CatalogSteps: the catalogue's own steps
// without the host: each alias's or form's rows written anew into a work
// table and committed, then copied into the catalogue, which commits once
// for each.
enum class FloorWay { OneTransaction, CatalogSteps };

// The same rows as the catalog: list the form files of every alias, or read
// and parse every form file and walk its tree. Each call writes its table
// files anew under `outDir` and answers the rows stored, or -1 with the
// reason in `error`.
long floorForms(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                std::string &error);
long floorSource(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                 std::string &error);
long floorObjects(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                  std::string &error);

} // namespace corvane::bench
