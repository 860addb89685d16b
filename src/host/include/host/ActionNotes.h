#pragma once

#include <string_view>

namespace host {

// What the system tells the host about the user action running, for its
// record (the status line, Details, the transcript and the exit code read
// it). Outside a user action these do nothing.

// The form, named as the forms list names it, was left out of a catalogue
// for the host's reason (a value that does not fit a field); it counts among
// the action's failures.
void noteFormNotCatalogued(std::string_view form, std::string_view reason);

} // namespace host
