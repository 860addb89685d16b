/*
 * Reads the journal's settings and works out where the settings file and the runs lie. Each query
 * reads the file anew, so an edit takes effect at the next call; only setJournalEnabled leaves
 * state behind, and it overrides the file.
 */
#include "runtime/JournalSettings.h"

#include "host/frontend/Runs.h"
#include "host/Strings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace host {

namespace {

constexpr int defaultRunsToKeep = 100;

// Carriage returns go too, so a file with "\r\n" line ends reads the same.
std::string trimmed(const std::string &text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The [journal] section of the host's settings file, keys in upper case. A
// missing file, other sections and lines that are not KEY=VALUE are passed
// over: the settings only ever turn features off or tune them.
std::map<std::string, std::string> journalSettings()
{
    std::map<std::string, std::string> settings;
    std::ifstream in(hostSettingsFile());
    std::string line;
    bool inJournal = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The whole line must match: "[Journal]" opens the section, while "[journal] x" ends
            // it.
            inJournal = upper(line) == "[JOURNAL]";
            continue;
        }
        const std::size_t equals = line.find('=');
        // Split at the first equals sign: "keep = 20" gives KEEP with "20". A key given twice
        // keeps its last value.
        if (inJournal && equals != std::string::npos)
            settings[upper(trimmed(line.substr(0, equals)))] = trimmed(line.substr(equals + 1));
    }
    return settings;
}

// Nullopt for other words, so the caller picks the default.
std::optional<bool> logical(const std::string &value)
{
    const std::string text = upper(value);
    if (text == "TRUE" || text == "YES" || text == "ON" || text == "1")
        return true;
    if (text == "FALSE" || text == "NO" || text == "OFF" || text == "0")
        return false;
    return std::nullopt;
}

struct JournalSwitch {
    // Empty until setJournalEnabled is called; from then on the file is not asked.
    std::optional<bool> forThisRun;
};

JournalSwitch &journalSwitch()
{
    static JournalSwitch state;
    return state;
}

std::string environmentDirectory(const char *variable, const char *underHome)
{
    // A relative path in the variable is passed over. With HOME as "/home/u" the state directory
    // becomes "/home/u/.local/state"; without HOME the current directory serves.
    if (const char *value = std::getenv(variable); value && *value == '/')
        return value;
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + underHome;
    return ".";
}

} // namespace

bool journalEnabled()
{
    if (journalSwitch().forThisRun)
        return *journalSwitch().forThisRun;
    const auto settings = journalSettings();
    const auto it = settings.find("ENABLED");
    // On unless the file clearly says no: a missing key or a word such as "maybe" counts as on.
    return it == settings.end() || logical(it->second).value_or(true);
}

void setJournalEnabled(bool enabled)
{
    journalSwitch().forThisRun = enabled;
}

int runsToKeep()
{
    const auto settings = journalSettings();
    const auto it = settings.find("KEEP");
    if (it == settings.end())
        return defaultRunsToKeep;
    char *end = nullptr;
    const long keep = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number from 1 to 100000. "20x", "0", an empty value and one too
    // large for a long all give the default.
    return (end && *end == '\0' && keep >= 1 && keep <= 100000) ? int(keep) : defaultRunsToKeep;
}

std::string runsDirectory()
{
    return environmentDirectory("XDG_STATE_HOME", "/.local/state") + "/corvane/runs";
}

std::string hostSettingsFile()
{
    return environmentDirectory("XDG_CONFIG_HOME", "/.config") + "/corvane/host.ini";
}

} // namespace host
