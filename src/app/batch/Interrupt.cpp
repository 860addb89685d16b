/*
 * Points SIGINT at a handler that sets a flag and stops the running action, then restores the
 * previous handler on destruction.
 */
#include "Interrupt.h"

#include "host/frontend/ActionRecord.h"

namespace corvane {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int)
{
    g_interrupted = 1;
    host::stopRunningAction();
}

} // namespace

Interrupt::Interrupt()
{
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // Restartable system calls resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previous);
}

Interrupt::~Interrupt()
{
    sigaction(SIGINT, &m_previous, nullptr);
}

bool Interrupt::happened()
{
    return g_interrupted != 0;
}

} // namespace corvane
