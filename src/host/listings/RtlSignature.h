#pragma once

#include <string>

#include "RtlTypeName.h"

namespace host::listings {

// The arguments and the result of a method, procedure or field, read from
// the type of a pointer to it: "(String, Logical)" and "Logical".
template <typename Pointer>
struct RtlSignature;

template <typename R, typename... A>
struct RtlSignature<R (*)(A...)> {
    static std::string arguments()
    {
        std::string text;
        ((text += (text.empty() ? "" : ", ") + rtlArgumentText<A>()), ...);
        return "(" + text + ")";
    }
    static std::string result() { return rtlResultText<R>(); }
};

template <typename R, typename... A>
struct RtlSignature<R (*)(A...) noexcept> : RtlSignature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct RtlSignature<R (C::*)(A...)> : RtlSignature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct RtlSignature<R (C::*)(A...) const> : RtlSignature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct RtlSignature<R (C::*)(A...) noexcept> : RtlSignature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct RtlSignature<R (C::*)(A...) const noexcept> : RtlSignature<R (*)(A...)> {};

// A data member: no arguments, its type as the result.
template <typename T, typename C>
    requires(!std::is_function_v<T>)
struct RtlSignature<T C::*> {
    static std::string arguments() { return {}; }
    static std::string result() { return rtlResultText<T>(); }
};

} // namespace host::listings
