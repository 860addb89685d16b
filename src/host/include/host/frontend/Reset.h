#pragma once

namespace host {

// Puts the host back as a fresh process has it, for tests and for a front
// end that starts over: every running form closed, the host window's menu
// bar and speedbar as at start, every table file that no cursor holds
// closed, the alias configuration read again (overrides dropped) and the
// stop of an earlier action forgotten. No file is written.
void resetHost();

// Closes every table file that no cursor or view holds, so that a change
// to the file from outside (its mode, its owner, its replacement) is seen
// by the next open.
void releaseIdleTables();

} // namespace host
