#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace corvane {

// The one live line on a terminal's standard error that shows how far a
// command's run is: the forms done (of the total where it is known, with the
// time left; else with the rate) and what the host reports doing. Drawn
// only when standard error is a terminal.
class ProgressLine {
public:
    // total: the forms the run will go through; negative when not known.
    ProgressLine(std::string command, long total);
    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    static bool isWanted();

    // The host's report ("" when the run is idle), with the forms done.
    void show(std::string_view status, long done);
    // Takes the line away, so that a message can be written in its place.
    void clear();

private:
    std::string m_command;
    long m_total;
    bool m_enabled;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_started;
};

// "1:05" for 65 seconds; "2:03:00" past an hour.
std::string clockTime(double seconds);

} // namespace corvane
