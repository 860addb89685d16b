#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace host {

// How failure travels inside the host, the one rule: a function that can
// fail returns Result<T> (Result<> when it has no value), holding its value
// or the reason a person reads ("/p/T.DB: not a table file"), and a caller
// that cannot go on passes the reason up unchanged or with its place in
// front. Nothing inside the host answers through lastError(), an error
// out-parameter or an optional whose reason is elsewhere. Only the public
// API turns a Result into what its callers expect: bool with lastError()
// where it answers a logical value (through core/Answer.h), a HostError
// with the reason where it raises one. The SQLite wrapper (tables/Sqlite.h) alone throws SqlError,
// because its statements and transactions unwind through destructors; the
// tables layer catches it where it answers anything above and returns the
// reason as a Result. Published here so that the front ends' own code, which
// sees only the public headers, follows the same rule.

// A failure on its way to a Result of any type:
//     return Failure(path + ": the file is read-only");
class [[nodiscard]] Failure {
public:
    explicit Failure(std::string reason) : m_reason(std::move(reason)) {}

    const std::string &reason() const & { return m_reason; }
    std::string reason() && { return std::move(m_reason); }

private:
    std::string m_reason;
};

template<typename T = void>
class [[nodiscard]] Result {
public:
    using Value = T;

    template<typename U = T>
        requires std::is_constructible_v<T, U &&>
                 && (!std::is_same_v<std::remove_cvref_t<U>, Result>)
                 && (!std::is_same_v<std::remove_cvref_t<U>, Failure>)
    Result(U &&value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure).reason()) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T &value() const &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const std::string &reason() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }
    // The failure again, to pass it up as a Result of another type.
    Failure failure() const & { return Failure(reason()); }
    Failure failure() &&
    {
        assert(!ok());
        return Failure(std::get<1>(std::move(m_state)));
    }

private:
    std::variant<T, std::string> m_state;
};

template<>
class [[nodiscard]] Result<void> {
public:
    using Value = void;

    Result() = default;
    Result(Failure failure) : m_reason(std::move(failure).reason()), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const std::string &reason() const
    {
        assert(!ok());
        return m_reason;
    }
    Failure failure() const & { return Failure(reason()); }
    Failure failure() &&
    {
        assert(!ok());
        return Failure(std::move(m_reason));
    }

private:
    std::string m_reason;
    bool m_failed = false;
};

} // namespace host
