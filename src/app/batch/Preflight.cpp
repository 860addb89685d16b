/*
 * Checks aliases, the project directory, the forms list and single forms before a command changes
 * anything, so that a mistake ends in one line of explanation instead of a run broken off midway.
 * The free functions look at paths and tables; CheckedForm loads one form and answers questions
 * about its objects, turning each HostError into text that begins with the option at fault. Its
 * load must succeed before the other methods are called.
 */
#include "Preflight.h"

#include "host/Aliases.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Strings.h"
#include "host/Tables.h"

namespace corvane {

namespace {

const char *const requestTables[] = {"PRJ$EXCL", "PRJ$METH", "PRJ$PROP"};

} // namespace

// For ":APP1:A.FSL" the second colon is at index 5, so the 4 characters from index 1 are taken. A
// name with no leading colon, or with no second one, gives an empty string, which load takes as no
// alias to check.
std::string aliasOf(const std::string &form)
{
    if (form.size() < 2 || form.front() != ':')
        return {};
    const std::size_t end = form.find(':', 1);
    return end == std::string::npos ? std::string() : form.substr(1, end - 1);
}

bool checkAlias(const std::string &alias, std::string &error)
{
    std::string name = alias;
    // Both colons must be there to be stripped, so ":APP1:" and "APP1" lead to the same lookup and
    // the same error text.
    if (name.size() >= 2 && name.front() == ':' && name.back() == ':')
        name = name.substr(1, name.size() - 2);
    if (!host::isBlank(host::getAliasPath(name)))
        return true;
    error = "unknown alias " + name + " (not in " + host::AliasConfig::instance().configFile() +
        " nor given with --alias)";
    return false;
}

bool checkProject(std::string &error)
{
    // File names are appended to dir with nothing between, so the checks below rely on the alias
    // path ending in a separator.
    const std::string dir = host::getAliasPath("PROJECT");
    if (host::isBlank(dir)) {
        error = "the alias PROJECT is not defined; lay out a project directory with "
                "`corvane install DIR` first";
        return false;
    }
    // Either form file is enough; the project fails only when both are absent.
    if (!host::isFile(dir + "CORV&APP.FSL") && !host::isFile(dir + "CORV&APP.FDL")) {
        error = "the project directory " + dir + " holds no main form CORV&APP.FSL; lay it out "
                "with `corvane install " + dir + "`";
        return false;
    }
    for (const char *table : requestTables) {
        if (!host::isFile(dir + table + ".DB")) {
            error = "the project directory " + dir + " has no request table " + table +
                ".DB; lay it out again with `corvane install " + dir + "`";
            return false;
        }
    }
    return true;
}

// forms is written only on success; after a false answer it keeps the caller's value.
bool checkFormsList(long &forms, std::string &error)
{
    host::TCursor cursor;
    if (!cursor.open(":PROJECT:SYS$FRMS")) {
        error = "no forms list (:PROJECT:SYS$FRMS) to take ALL from: catalogue the forms first "
                "with `corvane catalog --forms`";
        return false;
    }
    forms = cursor.nRecords();
    return true;
}

// Defined here so that the header needs no host form type. The unique_ptr needs the complete type
// to delete it, which is why the destructor is in this file too.
struct CheckedForm::State {
    host::Form form;
    bool loaded = false;
};

CheckedForm::CheckedForm(std::string option, std::string form)
    : m_option(std::move(option)), m_form(std::move(form)), m_state(std::make_unique<State>())
{
}

CheckedForm::~CheckedForm()
{
    // Closes only what load opened; no method of this class saves, so the file keeps its content.
    if (m_state->loaded)
        m_state->form.close();
}

bool CheckedForm::load(std::string &error)
{
    const std::string alias = aliasOf(m_form);
    // Checked before loading, so that an undefined alias is named as such instead of showing up as
    // a form that cannot be loaded.
    if (!alias.empty() && !checkAlias(alias, error)) {
        error = m_option + " " + m_form + ": " + error;
        return false;
    }
    if (!m_state->form.load(m_form)) {
        error = m_option + ": form " + m_form + " cannot be loaded: " + host::lastError();
        return false;
    }
    m_state->loaded = true;
    return true;
}

bool CheckedForm::hasObject(const std::string &objectOption, const std::string &path,
                            std::string &error) const
{
    try {
        // The object itself is not needed: object throws a HostError when the path does not lead
        // to one, and that is the answer.
        m_state->form.object(path);
        return true;
    } catch (const host::HostError &problem) {
        error = objectOption + " " + path + ": in form " + m_form + ": " + problem.what();
        return false;
    }
}

bool CheckedForm::hasMethod(const std::string &path, const std::string &methodOption,
                            const std::string &method, std::string &error) const
{
    try {
        // An absent method and an empty one look alike here, hence the wording of the message. A
        // wrong object path throws instead and gets the host's own text.
        if (!m_state->form.object(path).methodGet(method).empty())
            return true;
        error = methodOption + " " + method + ": object " + path + " of form " + m_form +
            " has no method " + method + " (or it is empty)";
    } catch (const host::HostError &problem) {
        error = methodOption + " " + method + ": in form " + m_form + ": " + problem.what();
    }
    return false;
}

bool CheckedForm::canRename(const std::string &path, const std::string &nameOption,
                            const std::string &name, std::string &error) const
{
    try {
        // A success leaves the loaded design with the new name, so a check that uses the object's
        // old name has to come before this one.
        m_state->form.object(path).setName(name);
        return true;
    } catch (const host::HostError &problem) {
        error = nameOption + " " + name + ": in form " + m_form + ": " + problem.what();
        return false;
    }
}

} // namespace corvane
