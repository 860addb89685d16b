#pragma once

namespace host {

// Hands the form files and the tables what they ask of running forms:
// closing a running form (Form::close) and the place of a table frame
// (TCursor::attach). Installed when the first form opens to run.
void installRuntimeHooks();

} // namespace host
