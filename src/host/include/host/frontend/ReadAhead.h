#pragma once

#include <functional>
#include <string>

namespace host {

// The host reads and parses the next few form files of a directory ahead
// of their loads, on threads of its own. These let a test see that work:
// the observer is called on a reading thread with a file's path once its
// copy is made, before a load may take it (so that a test can change the
// file there); an empty observer removes it.
using ReadAheadObserver = std::function<void(const std::string &path)>;
void setReadAheadObserver(ReadAheadObserver observer);
// Waits until every form file asked for ahead has been read.
void waitUntilReadAhead();

} // namespace host
