#pragma once

#include <string>

namespace host {

// The reason of the last host operation on this thread that failed (a table
// that could not be created, written, copied or deleted), kept for the
// action record: the system reports such a failure in its own words
// ("Couldn't find table ..."), and the record adds the host's reason when the
// system's stop box is shown. Logical answers (no record after the last one)
// are not failures and are not noted.
void noteFailure(const std::string &reason);
// The reason noted since the last call, and forgets it; "" when none.
std::string takeFailureNote();

} // namespace host
