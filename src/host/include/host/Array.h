#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostError.h"

namespace host {

// Shows a list of texts in the desktop's modal array view; returns when the
// user has closed it.
void viewArray(std::string_view title, const std::vector<std::string> &values);

// The host's resizable array, indexed from 1. An index outside 1..size()
// raises a host error.
template <typename T>
class Array {
public:
    std::size_t size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.empty(); }
    void empty() { m_items.clear(); }
    void setSize(std::size_t n) { m_items.resize(n); }
    void grow(std::size_t n) { m_items.resize(m_items.size() + n); }
    bool contains(const T &value) const
    {
        return std::find(m_items.begin(), m_items.end(), value) != m_items.end();
    }
    void addLast(T value) { m_items.push_back(std::move(value)); }

    T &operator[](std::size_t i) { return m_items.at(checked(i)); }
    const T &operator[](std::size_t i) const { return m_items.at(checked(i)); }

    void view(std::string_view title) const
        requires std::is_convertible_v<T, std::string>
    {
        viewArray(title, std::vector<std::string>(m_items.begin(), m_items.end()));
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::size_t checked(std::size_t i) const
    {
        if (i < 1 || i > m_items.size())
            throw HostError("array index " + std::to_string(i) + " out of range 1.." +
                            std::to_string(m_items.size()));
        return i - 1;
    }

    std::vector<T> m_items;
};

} // namespace host
