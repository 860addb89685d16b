#pragma once

#include <memory>
#include <string>

namespace corvane {

// The checks a command makes before anything runs. Each answers false with
// a one-line error naming the thing and changes nothing.

// The alias PROJECT is defined and its directory holds the main form and
// the request tables.
bool checkProject(std::string &error);

// The alias is defined (":APP1:" or "APP1").
bool checkAlias(const std::string &alias, std::string &error);

// The forms list of the catalogue (SYS$FRMS) exists; its rows in forms.
bool checkFormsList(long &forms, std::string &error);

// A form named by an option, loaded for the checks of what is in it and
// closed again unchanged.
class CheckedForm {
public:
    CheckedForm(std::string option, std::string form);
    ~CheckedForm();
    CheckedForm(const CheckedForm &) = delete;
    CheckedForm &operator=(const CheckedForm &) = delete;

    // Its alias is defined and the file loads as a form.
    bool load(std::string &error);
    // The path names exactly one object of the form.
    bool hasObject(const std::string &objectOption, const std::string &path, std::string &error) const;
    // The object holds the method, not empty.
    bool hasMethod(const std::string &path, const std::string &methodOption, const std::string &method,
                   std::string &error) const;
    // The object may take the name (valid, no sibling has it); tried on the
    // loaded design, which is never saved.
    bool canRename(const std::string &path, const std::string &nameOption, const std::string &name,
                   std::string &error) const;

private:
    struct State;
    std::string m_option;
    std::string m_form;
    std::unique_ptr<State> m_state;
};

// The alias a form's name begins with (":APP1:A.FSL" gives "APP1"); "" for
// a path.
std::string aliasOf(const std::string &form);

} // namespace corvane
