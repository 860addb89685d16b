#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The alias's directory, ending with a separator; blank when the alias is
// not defined. Names are matched without regard to letter case.
std::string getAliasPath(std::string_view alias);

// Writes the table anew: DBName (the alias name in upper case, no colons)
// and Path, one record per alias, in name order.
bool enumAliasNames(std::string_view table);

// Writes the table anew, keyed on DBName and TableName: one record per file
// of the database's directory matching fileSpec ("*.DB", "*.FSL"; letter case
// ignored), DBName as passed (":ALIAS:"), TableName the file's name. When the
// directory cannot be read the table is left empty and the answer is false.
bool enumDataBaseTables(std::string_view table, std::string_view database,
                        std::string_view fileSpec);

// The process's alias configuration. It is read from the configuration file
// (CORVANE_ALIASES, else $XDG_CONFIG_HOME/corvane/aliases.ini, else
// ~/.config/corvane/aliases.ini), then --alias NAME=DIR options override it.
// The file holds NAME=DIRECTORY lines (docs/aliases.md); a relative
// directory is taken from the file's own directory. The first use reads it.
class AliasConfig {
public:
    static AliasConfig &instance();
    // A name an alias can have: not blank, without ':', '=', '/', control
    // characters or blanks around it.
    static bool isAliasName(std::string_view name);

    // Reads the configuration file again, dropping overrides. A missing file
    // means no aliases, as does one that cannot be read (a directory, no
    // permission), which notDefined() then names; a byte-order mark is read
    // as nothing; lines that are not NAME=DIRECTORY are passed over.
    void load();
    std::string configFile() const;
    // An alias for this run only, over any of the file's; a relative
    // directory is taken from the working directory. A name that is not
    // an alias name (isAliasName) is passed over.
    void setOverride(std::string_view name, std::string_view directory);
    // Writes the alias into the configuration file (replaced atomically,
    // other lines kept) and the running set. False with the reason in
    // lastError() when the name is not valid or the file cannot be written.
    bool saveAlias(std::string_view name, std::string_view directory);
    // "the alias NAME is not defined", with what is wrong with the
    // configuration file when it could not be read.
    std::string notDefined(std::string_view alias) const;
    // No aliases at all, the file's included, until load().
    void clear();
    // Name in upper case -> directory without trailing separator.
    const std::map<std::string, std::string> &aliases() const { return m_aliases; }
    // The names of aliases() in the order of the configuration file (an alias
    // given twice where it first appears), then those only given by
    // setOverride, in the order they were given.
    const std::vector<std::string> &namesInFileOrder() const { return m_order; }

private:
    AliasConfig();
    void keepInOrder(const std::string &name);

    std::map<std::string, std::string> m_fileAliases;
    std::map<std::string, std::string> m_overrides;
    std::map<std::string, std::string> m_aliases;
    std::vector<std::string> m_order;
    std::string m_fileProblem;
};

} // namespace host
