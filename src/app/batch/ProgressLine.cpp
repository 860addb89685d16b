/*
 * Redraws a single line on standard error by returning to its start, and erases it on request or
 * on destruction. m_drawn records whether a line is up, so clear writes nothing when there is
 * none, as when standard error is no terminal.
 */
#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace corvane {

namespace {

std::size_t terminalWidth()
{
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// The text cut to the width, counting characters, not bytes.
std::string fitted(const std::string &text, std::size_t width)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes are not counted, and the cut falls on a first byte, so no
        // character is split: "añb" at width 2 keeps the 3 bytes of "añ".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (++count > width)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

std::string clockTime(double seconds)
{
    // Rounded before it is split, so 59.6 seconds gives "1:00" and not "0:60".
    const long whole = long(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

ProgressLine::ProgressLine(std::string command, long total)
    : m_command(std::move(command)), m_total(total), m_enabled(isWanted()),
      m_started(std::chrono::steady_clock::now())
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

bool ProgressLine::isWanted()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void ProgressLine::show(std::string_view status, long done)
{
    if (!m_enabled)
        return;
    if (status.empty()) {
        clear();
        return;
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    std::string line = m_command + ": ";
    if (m_total > 0) {
        line += std::to_string(done) + " of " + std::to_string(m_total) + " forms (" +
            std::to_string(done * 100 / m_total) + "%)";
        // Assumes that the remaining forms take as long as those done: 20 of 100 after 10 seconds
        // gives 10 / 20 * 80, shown as "0:40 left". The test avoids a division by zero and a
        // negative time when more forms come than expected.
        if (done > 0 && done <= m_total)
            line += ", " + clockTime(elapsed / double(done) * double(m_total - done)) + " left";
    } else {
        line += std::to_string(done) + " forms";
        if (elapsed > 0)
            line += ", " + std::to_string(long(double(done) / elapsed)) + "/s";
    }
    line += " | " + std::string(status);
    // One column stays free so that the terminal does not wrap, as a carriage return could not go
    // back over two lines. The escape code erases what a longer earlier line left behind.
    std::cerr << "\r" << fitted(line, terminalWidth() - 1) << "\x1b[K" << std::flush;
    m_drawn = true;
}

void ProgressLine::clear()
{
    if (!m_drawn)
        return;
    std::cerr << "\r\x1b[K" << std::flush;
    m_drawn = false;
}

} // namespace corvane
