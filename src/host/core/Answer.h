#pragma once

#include "host/frontend/Result.h"

#include "host/HostError.h"

#include <optional>
#include <string>
#include <utility>

namespace host {

// Where the public API turns the host's Result into what its callers expect
// (see Result.h). Each leaves lastError() as it was when the result is ok.

// A logical answer: true when ok, else false with the reason in lastError().
template<typename T>
bool answer(const Result<T> &result)
{
    if (!result)
        setLastError(result.reason());
    return result.ok();
}

// A public function's refusal: false with the reason in lastError().
inline bool answer(Failure failure)
{
    setLastError(std::move(failure).reason());
    return false;
}

// The same for the front-end API, whose answers carry the reason in an
// out-parameter.
template<typename T>
bool answer(const Result<T> &result, std::string &error)
{
    if (!result)
        error = result.reason();
    return result.ok();
}

// A value or nullopt with the reason in lastError().
template<typename T>
std::optional<T> answerValue(Result<T> result)
{
    if (!result) {
        setLastError(std::move(result).failure().reason());
        return std::nullopt;
    }
    return std::move(result).value();
}

// The value, or an empty one (nullptr) with the reason in `error`, for the
// front-end API.
template<typename T>
T answerValue(Result<T> result, std::string &error)
{
    if (!result) {
        error = std::move(result).failure().reason();
        return T();
    }
    return std::move(result).value();
}

} // namespace host
