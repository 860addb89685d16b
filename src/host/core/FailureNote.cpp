/*
 * Holds one note per thread: a newer failure overwrites it, and taking it empties it.
 */
#include "core/FailureNote.h"

#include <utility>

namespace host {

namespace {
thread_local std::string t_note;
}

void noteFailure(const std::string &reason)
{
    t_note = reason;
}

std::string takeFailureNote()
{
    return std::exchange(t_note, std::string());
}

} // namespace host
