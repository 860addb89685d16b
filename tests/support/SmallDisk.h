#pragma once

#include <string>

namespace corvane::testing {

// A small tmpfs mounted on a directory for the object's lifetime, for saves
// onto a full disk. Mounting needs a mount namespace of the test's own (see
// tests/support/in-mount-namespace.sh); where there is none, mounted() is
// false and reason() says why, for the test to skip with.
class SmallDisk {
public:
    explicit SmallDisk(std::string directory, const std::string &size = "64k");
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &reason() const { return m_reason; }
    // Fills what is left of the disk with a file named FILLER, to the last
    // byte, so that any save into it fails.
    void fill() const;

private:
    std::string m_directory;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace corvane::testing
