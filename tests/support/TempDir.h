#pragma once

#include <string>
#include <string_view>

namespace corvane::testing {

// A fresh directory of its own under the system's temporary directory
// ("corvane-PURPOSE-XXXXXX"), removed with everything in it when the object
// goes, read-only parts included. Throws when the directory cannot be made.
class TempDir {
public:
    explicit TempDir(std::string_view purpose = "test");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // Without a trailing separator.
    const std::string &path() const { return m_path; }
    // path()/name
    std::string file(std::string_view name) const;

private:
    std::string m_path;
};

} // namespace corvane::testing
