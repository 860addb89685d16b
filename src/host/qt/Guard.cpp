/*
 * Turns anything a callable throws into a host error message, and falls back to stderr when
 * showing that message throws as well.
 */
#include "qt/Guard.h"

#include "host/Desktop.h"

#include <exception>
#include <iostream>
#include <string>

namespace host::qt {

namespace {
void report(const std::string &reason) noexcept
{
    try {
        desktop().message(MessageKind::HostError, "Host Error", reason);
    } catch (...) {
        // Last resort: an exception leaving this noexcept function would terminate the program.
        std::cerr << "corvane: " << reason << '\n';
    }
}
} // namespace

void guarded(const std::function<void()> &call) noexcept
{
    try {
        call();
    } catch (const std::exception &error) {
        report(error.what());
    } catch (...) {
        report("unknown error");
    }
}

} // namespace host::qt
