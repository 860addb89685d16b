#pragma once

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace host::listings {

// The enumerators of an enum, read from the compiler's own name of each
// value, so that the listing follows the enum without a name table of its
// own. GCC writes "[with auto V = host::Color::Red; ...]" for an enumerator
// and "[with auto V = (host::Color)19; ...]" for any other value.
template <auto V>
constexpr std::string_view compilerValueName()
{
    std::string_view text = __PRETTY_FUNCTION__;
    const std::size_t start = text.find("V = ") + 4;
    return text.substr(start, text.find_first_of(";]", start) - start);
}

// "Color::Red" for host::Color::Red; "" for a value that is no enumerator.
template <auto V>
constexpr std::string_view enumeratorName()
{
    constexpr std::string_view name = compilerValueName<V>();
    if constexpr (name.front() == '(')
        return {};
    else if constexpr (name.starts_with("host::"))
        return name.substr(6);
    else
        return name;
}

// Values 0 .. probeLimit-1 are looked at; every enum of the host counts up
// from 0 and stays below the limit (checked in enumerators()).
inline constexpr int probeLimit = 64;

template <typename E>
struct Enumerator {
    E value;
    std::string_view name;
};

template <typename E, int... I>
constexpr auto probeEnumerators(std::integer_sequence<int, I...>)
{
    constexpr std::size_t count = ((enumeratorName<static_cast<E>(I)>().empty() ? 0 : 1) + ...);
    std::array<Enumerator<E>, count> found{};
    std::size_t next = 0;
    ((enumeratorName<static_cast<E>(I)>().empty()
          ? void()
          : void(found[next++] = {static_cast<E>(I), enumeratorName<static_cast<E>(I)>()})),
     ...);
    return found;
}

// Every enumerator of E in value order.
template <typename E>
    requires std::is_enum_v<E>
constexpr auto enumerators()
{
    static_assert(enumeratorName<static_cast<E>(probeLimit)>().empty() &&
                      enumeratorName<static_cast<E>(-1)>().empty(),
                  "an enumerator lies outside 0 .. probeLimit-1: widen the probe");
    return probeEnumerators<E>(std::make_integer_sequence<int, probeLimit>{});
}

} // namespace host::listings
