/*
 * Builds the list of constants from the enums themselves. forEachEnum is the one place that names
 * the enum types; both public functions run it with a lambda of their own, one collecting
 * enumerators and the other type names, so the two lists keep the same order. Each list is built
 * on the first call and then shared.
 */
#include "RtlConstants.h"

#include "EnumeratorNames.h"
#include "RtlTypeName.h"

namespace host::listings {

namespace {

template <typename E>
void addEnum(std::vector<RtlConstant> &constants)
{
    // The name keeps its enum's prefix, as in "Color::Red".
    for (const Enumerator<E> &e : enumerators<E>())
        constants.push_back({std::string(RtlTypeName<E>::text), std::string(e.name),
                             static_cast<long long>(e.value)});
}

template <auto Constant>
RtlConstant namedConstant(std::string_view name)
{
    using E = std::remove_cvref_t<decltype(Constant)>;
    // A constant whose value matches no enumerator stops the build here.
    static_assert(!enumeratorName<Constant>().empty(), "a named constant stands for an enumerator");
    return {std::string(RtlTypeName<E>::text), std::string(name), static_cast<long long>(Constant)};
}

// The enums whose enumerators forms' code names, in the order of the host's
// headers. A new enum of the public interface is added here.
template <typename F>
void forEachEnum(F &&f)
{
    f.template operator()<MessageKind>();   // host/Desktop.h
    f.template operator()<EventKind>();     // host/Events.h
    f.template operator()<WindowStyle>();   // host/Forms.h
    f.template operator()<Color>();         // host/Forms.h
    f.template operator()<MenuItem::Kind>(); // host/Menus.h
}

} // namespace

// The name serves as value and as text: Red gives a row of type Color named "Red", beside the row
// "Color::Red" from the enum.
#define CORVANE_RTL_CONSTANT(name) namedConstant<host::name>(#name)

const std::vector<RtlConstant> &rtlConstants()
{
    static const std::vector<RtlConstant> constants = [] {
        std::vector<RtlConstant> all;
        forEachEnum([&all]<typename E>() { addEnum<E>(all); });
        all.insert(all.end(), {
                                  CORVANE_RTL_CONSTANT(WinStyleDefault),
                                  CORVANE_RTL_CONSTANT(WinStyleHidden),
                                  CORVANE_RTL_CONSTANT(Red),
                                  CORVANE_RTL_CONSTANT(Gray),
                              });
        return all;
    }();
    return constants;
}

const std::vector<std::string> &rtlEnumTypes()
{
    static const std::vector<std::string> types = [] {
        std::vector<std::string> all;
        forEachEnum([&all]<typename E>() { all.emplace_back(RtlTypeName<E>::text); });
        return all;
    }();
    return types;
}

} // namespace host::listings
