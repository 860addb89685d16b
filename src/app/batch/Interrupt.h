#pragma once

#include <csignal>

namespace corvane {

// While it lives, Ctrl+C (SIGINT) stops the running action as the desktop's
// Stop does: at its next host call, between two forms. A second Ctrl+C
// while the first is being honoured does the same again; the program ends
// normally, having put back what it set aside.
class Interrupt {
public:
    Interrupt();
    ~Interrupt();
    Interrupt(const Interrupt &) = delete;
    Interrupt &operator=(const Interrupt &) = delete;

    // Whether Ctrl+C came since it was made.
    static bool happened();

private:
    struct sigaction m_previous {};
};

} // namespace corvane
