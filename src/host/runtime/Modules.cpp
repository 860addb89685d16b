/*
 * Maps upper-case names to module factories; registering a name again replaces its factory.
 */
#include "runtime/Modules.h"

#include "host/Strings.h"

#include <map>

namespace host {

namespace {

std::map<std::string, ModuleFactory> &modules()
{
    // Created on first use, so modules can register during static initialization.
    static std::map<std::string, ModuleFactory> registered;
    return registered;
}

} // namespace

void registerModule(std::string name, ModuleFactory factory)
{
    modules()[upper(name)] = std::move(factory);
}

const ModuleFactory *findModule(std::string_view name)
{
    auto it = modules().find(upper(name));
    return it == modules().end() ? nullptr : &it->second;
}

} // namespace host
