/*
 * Keeps the running forms alive through shared pointers in opening order, and tracks focus through
 * weak pointers that own nothing. setActive() both names the active form and moves it to the end
 * of the focus order, which lastFocused() walks backwards.
 */
#include "runtime/FormRegistry.h"

#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"

#include "host/Strings.h"

#include <algorithm>
#include <filesystem>

namespace host {

namespace {

std::string baseName(const std::string &path)
{
    return std::filesystem::path(path).stem().string();
}

} // namespace

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(std::shared_ptr<FormInstance> form)
{
    m_forms.push_back(std::move(form));
}

void FormRegistry::remove(const FormInstance *form)
{
    // This may drop the last owner, so `form` is only compared as an address here and below.
    std::erase_if(m_forms, [&](const auto &f) { return f.get() == form; });
    std::erase_if(m_focusOrder, [&](const auto &f) { return f.expired() || f.lock().get() == form; });
    if (active().get() == form)
        m_active.reset();
}

std::shared_ptr<FormInstance> FormRegistry::find(std::string_view name) const
{
    const std::string wanted = upper(name);
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        if (upper((*it)->running->openedAs) == wanted)
            return *it;
    // File names count only when no opened name matched, so an older form opened as "orders" wins
    // over a newer one whose file is orders.x.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        if (upper(baseName((*it)->fileName)) == wanted)
            return *it;
    return nullptr;
}

void FormRegistry::setActive(const std::shared_ptr<FormInstance> &form)
{
    m_active = form;
    if (!form)
        return;
    // Each form is listed once: focusing A in A, B, C gives B, C, A.
    std::erase_if(m_focusOrder, [&](const auto &f) { return f.expired() || f.lock() == form; });
    m_focusOrder.push_back(form);
}

std::shared_ptr<FormInstance> FormRegistry::lastFocused(const FormInstance *except) const
{
    for (auto it = m_focusOrder.rbegin(); it != m_focusOrder.rend(); ++it) {
        auto form = it->lock();
        if (form && form.get() != except && form->running && form->running->shown &&
            !form->running->closing)
            return form;
    }
    return nullptr;
}

} // namespace host
