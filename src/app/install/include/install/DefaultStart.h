#pragma once

#include <string>

namespace corvane {

// What `corvane` opens when it is given no form: the main form in the
// directory of the alias PROJECT. While PROJECT is not defined, or its
// directory holds no main form, it is the delivered main form laid out in
// a temporary directory (no alias written; removed again by the
// destructor), so that the form's start-up checks tell the user what to
// set up.
class DefaultStart {
public:
    DefaultStart();
    ~DefaultStart();
    DefaultStart(const DefaultStart &) = delete;
    DefaultStart &operator=(const DefaultStart &) = delete;

    // The form to open; "" when there is none, with the reason in error().
    const std::string &form() const { return m_form; }
    const std::string &error() const { return m_error; }

private:
    std::string m_form;
    std::string m_error;
    std::string m_stagedDir;
};

} // namespace corvane
