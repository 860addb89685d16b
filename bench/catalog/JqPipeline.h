#pragma once

#include "FloorCatalog.h"

#include <string>
#include <vector>

namespace corvane::bench {

// The script a user would write instead of the catalogue: jq over the form
// files, `processes` of them at once (xargs -P), each writing one CSV file of
// rows, which sqlite3 then imports into a keyed table. The rows are those of
// the catalogue (the form's specification, the object's path, then the
// method's name and text, or the object's class).
enum class JqItems { Source, Objects };

// Writes the script and its jq program under `outDir` and answers the
// script's path; `sh SCRIPT` runs the pipeline, leaving its table in
// jqTable(outDir, processes).
std::string writeJqPipeline(const std::vector<FloorAlias> &aliases, long forms, JqItems items,
                            int processes, const std::string &outDir);
std::string jqTable(const std::string &outDir, int processes);

// The rows of the pipeline's table, and how many of them differ from the
// catalogue's table file (rows of either that the other lacks); -1 for
// either when a table cannot be read.
struct JqCheck {
    long rows = -1;
    long differing = -1;
};
JqCheck compareWithCatalogue(const std::string &pipelineTable, const std::string &catalogueFile,
                             JqItems items);

} // namespace corvane::bench
