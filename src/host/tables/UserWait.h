#pragma once

namespace host::tables {

// Called before the host waits for a person (a message box, a table view,
// the array view): every shared read snapshot ends, so that a table read
// afterwards shows what others wrote meanwhile and no snapshot keeps other
// programs' WAL from being checkpointed; and every directory's write lock is
// let go, so that another process may write while nobody works here. The
// next write takes the lock again.
void beforeWaitingForUser();

} // namespace host::tables
