#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace host {

class FormInstance;

// The forms that run, by the name each was opened under, and which of them
// has the focus.
class FormRegistry {
public:
    static FormRegistry &instance();

    void add(std::shared_ptr<FormInstance> form);
    void remove(const FormInstance *form);
    // In the order opened.
    const std::vector<std::shared_ptr<FormInstance>> &forms() const { return m_forms; }
    // By the name it was opened under, else by its file's base name without
    // extension, letter case ignored; the latest opened wins.
    std::shared_ptr<FormInstance> find(std::string_view name) const;

    std::shared_ptr<FormInstance> active() const { return m_active.lock(); }
    void setActive(const std::shared_ptr<FormInstance> &form);
    // The shown form that had the focus most recently, other than `except`.
    std::shared_ptr<FormInstance> lastFocused(const FormInstance *except) const;

private:
    std::vector<std::shared_ptr<FormInstance>> m_forms;
    std::weak_ptr<FormInstance> m_active;
    std::vector<std::weak_ptr<FormInstance>> m_focusOrder; // most recent last
};

} // namespace host
