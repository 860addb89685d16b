/*
 * Keeps the aliases, which are names standing for directories, in three maps: those from the
 * configuration file, those overridden for this process, and the merged view in which an override
 * wins. Names are stored in upper case and directories without a trailing separator, and a
 * separate list keeps the order in which names first appeared. Loading starts over from the file
 * and drops the overrides. Saving rewrites the file around the one alias and changes the maps only
 * once the file is in place.
 */
#include "host/Aliases.h"

#include "core/Answer.h"
#include "core/AtomicFile.h"
#include "core/FilePath.h"

#include "host/Strings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace host {

namespace {

std::string trimmed(std::string_view text)
{
    // The carriage return counts as blank, so lines of a file with CRLF ends read the same as
    // others.
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return std::string();
    std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

// An absolute directory without a trailing separator ("/" stays "/").
std::string normalizedDirectory(std::string_view directory, const std::string &base)
{
    std::string path(directory);
    if (path.empty())
        return path;
    // With the base "/etc/app", "data/" becomes "/etc/app/data".
    if (path.front() != '/')
        path = base + "/" + path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The directory of the configuration file, made absolute: relative
// directories in it are taken from there.
std::string absoluteDirectoryOf(const std::string &file)
{
    std::string directory = directoryOf(file);
    return directory.front() == '/' ? directory : normalizedDirectory(directory, currentDirectory());
}

// NAME=DIRECTORY, or nothing for comments, section heads and other lines.
std::optional<std::pair<std::string, std::string>> aliasLine(std::string_view line)
{
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[')
        return std::nullopt;
    // Split at the first equals sign, so a directory may contain others: "app1 = /d/x=y" gives
    // APP1 and "/d/x=y".
    std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::string name = trimmed(std::string_view(text).substr(0, equals));
    std::string directory = trimmed(std::string_view(text).substr(equals + 1));
    if (!AliasConfig::isAliasName(name) || directory.empty())
        return std::nullopt;
    return std::pair(upper(name), directory);
}

// The configuration file's text without a UTF-8 byte-order mark; "" for a
// missing file, and for one that cannot be read, with the reason then in
// `problem`.
std::string configText(const std::string &file, std::string &problem)
{
    problem.clear();
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // A file that does not exist is no problem, only a configuration without aliases. Other
        // errors are kept as the reason.
        if (errno != ENOENT)
            problem = file + ": the aliases file cannot be read: " + std::strerror(errno);
        return {};
    }
    // Checked by itself because opening a directory for reading can succeed, and it would then
    // pass for an empty file.
    if (S_ISDIR(info.st_mode)) {
        problem = file + ": the aliases file is a directory";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = file + ": the aliases file cannot be read: " + std::strerror(errno);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // Left in place, the mark would become part of the first line and spoil an alias or a comment
    // there.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0)
        content.erase(0, 3);
    return content;
}

bool makeDirectories(const std::string &directory)
{
    // The search starts at 1 to pass over the root's slash. "/a/b" makes "/a" and then, with no
    // slash left, the whole path "/a/b". Parts that exist already are accepted.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

Result<> replaceFile(const std::string &file, const std::string &content)
{
    const std::string directory = directoryOf(file);
    if (!makeDirectories(absoluteDirectoryOf(file)))
        return Failure(directory + ": " + std::strerror(errno));
    if (Result<std::string> replaced = replaceFileAtomically(file, content); !replaced)
        return replaced.failure();
    return {};
}

} // namespace

bool AliasConfig::isAliasName(std::string_view name)
{
    // An equals sign or a line break in a name would not survive being written as a NAME=DIRECTORY
    // line, and neither would blanks at its ends, which reading trims off.
    return !name.empty() && name.find_first_of(":=/\n\r\t") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && trimmed(name) == name;
}

AliasConfig::AliasConfig()
{
    load();
}

AliasConfig &AliasConfig::instance()
{
    static AliasConfig config;
    return config;
}

std::string AliasConfig::configFile() const
{
    // The first variable that is set wins, and one set to an empty text counts as not set. Without
    // any of them the file is looked for in the current directory.
    if (const char *file = std::getenv("CORVANE_ALIASES"); file && *file)
        return file;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/corvane/aliases.ini";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/corvane/aliases.ini";
    return "aliases.ini";
}

void AliasConfig::load()
{
    m_fileAliases.clear();
    m_overrides.clear();
    m_order.clear();
    std::string file = configFile();
    std::istringstream in(configText(file, m_fileProblem));
    std::string base = absoluteDirectoryOf(file);
    for (std::string line; std::getline(in, line);)
        if (auto alias = aliasLine(line)) {
            // When a name occurs twice, the later line gives the directory but the name keeps its
            // first place in the order.
            m_fileAliases[alias->first] = normalizedDirectory(alias->second, base);
            keepInOrder(alias->first);
        }
    m_aliases = m_fileAliases;
}

void AliasConfig::setOverride(std::string_view name, std::string_view directory)
{
    if (!isAliasName(name) || directory.empty())
        return;
    std::string path = normalizedDirectory(directory, currentDirectory());
    // Kept apart from the file's aliases as well as merged, so that a later saveAlias can tell
    // that an override is in force.
    m_overrides[upper(name)] = path;
    m_aliases[upper(name)] = path;
    keepInOrder(upper(name));
}

void AliasConfig::keepInOrder(const std::string &name)
{
    if (std::find(m_order.begin(), m_order.end(), name) == m_order.end())
        m_order.push_back(name);
}

bool AliasConfig::saveAlias(std::string_view name, std::string_view directory)
{
    if (!isAliasName(name))
        return answer(Failure("\"" + std::string(name) + "\" is not a valid alias name"));
    if (directory.empty() || directory.find_first_of("\n\r") != std::string_view::npos)
        return answer(Failure("alias " + std::string(name) + ": not a valid directory"));
    std::string file = configFile();
    std::string key = upper(name);
    // A relative directory is taken from the current directory here, but from the file's directory
    // when loading. Writing the absolute path makes both mean the same place.
    std::string path = normalizedDirectory(directory, currentDirectory());
    std::ostringstream content;
    bool replaced = false;
    std::string problem;
    std::istringstream in(configText(file, problem));
    // Going on without the old text would replace the file with this one alias and lose the rest.
    if (!problem.empty())
        return answer(Failure(problem));
    for (std::string line; std::getline(in, line);) {
        auto alias = aliasLine(line);
        if (alias && alias->first == key) {
            // The new line takes the place of the alias's first one, and further lines for the
            // same name are dropped. Other lines, comments among them, are written back as they
            // were.
            if (!replaced)
                content << key << "=" << path << "\n";
            replaced = true;
        } else {
            content << line << "\n";
        }
    }
    if (!replaced) {
        // Nothing written so far means the file was missing or empty, and only then does it get
        // the heading.
        if (content.tellp() == 0)
            content << "# Corvane aliases: NAME=DIRECTORY, one a line\n[Aliases]\n";
        content << key << "=" << path << "\n";
    }
    if (Result<> replaced = replaceFile(file, content.str()); !replaced)
        return answer(replaced);
    // Reached only after the file was replaced, so a failed save leaves the aliases in memory as
    // they were.
    m_fileAliases[key] = path;
    auto over = m_overrides.find(key);
    // An override stays in force over the directory just saved, which then shows only after the
    // next load.
    m_aliases[key] = over != m_overrides.end() ? over->second : path;
    keepInOrder(key);
    return true;
}

std::string AliasConfig::notDefined(std::string_view alias) const
{
    std::string reason = "the alias " + std::string(alias) + " is not defined";
    // A file that could not be read may be why the alias is unknown, so its problem is added to
    // the reason.
    return m_fileProblem.empty() ? reason : reason + " (" + m_fileProblem + ")";
}

void AliasConfig::clear()
{
    m_fileProblem.clear();
    m_fileAliases.clear();
    m_overrides.clear();
    m_aliases.clear();
    m_order.clear();
}

} // namespace host
