#pragma once

#include "host/frontend/ActionRecord.h"

#include <vector>

namespace host {

// Each old name of the renames with the number of methods that still name
// it as a whole word, searched in every form of the aliases of the renamed
// forms; names no method names are left out. A renamed form's old name
// counts in its own form too: its methods were not changed by the rename.
std::vector<NameLeft> namesLeftAfter(const std::vector<RenameRecord> &renames);

} // namespace host
