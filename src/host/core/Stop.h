#pragma once

namespace host {

// The user's Stop of a running action (the desktop's Stop, Ctrl+C). It is
// not a host error: no guarded block of the system's takes it, so it unwinds
// the whole handler up to the host's dispatch, which ends the action.
class ActionStopped {
};

// Asks the running action to stop at its next host call. Safe from any
// thread and from a signal handler.
void requestStop();
// Forgets a stop asked for before the action that begins now.
void clearStopRequest();
bool isStopRequested();
// Raises ActionStopped once for a stop that was asked for; never while the
// stack is already unwinding, so it may be called from any host call.
void throwIfStopRequested();
// True from the raising of ActionStopped until the dispatch has taken it:
// what is destroyed meanwhile is given up, not finished (a cursor does not
// post the record it was editing).
bool isUnwindingForStop();
void endUnwindingForStop();

} // namespace host
