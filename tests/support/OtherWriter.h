#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace corvane::testing {

// Another process's hold on a directory's write lock, taken as a Corvane
// process takes it: an exclusive flock on the lock file, which holds the
// holder's process id and is removed when it lets go. A flock on a file of
// one's own opening conflicts with the host's in this process as another
// process's would.
class OtherWriter {
public:
    OtherWriter(const std::filesystem::path &directory, const std::string &pid)
        : m_file(directory / ".corvane-write.lock")
    {
        m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(m_fd, 0) << m_file;
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0) << m_file;
        const std::string text = pid + "\n";
        EXPECT_EQ(::write(m_fd, text.data(), text.size()), ssize_t(text.size()));
    }
    ~OtherWriter() { letGo(); }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    void letGo()
    {
        if (m_fd < 0)
            return;
        std::filesystem::remove(m_file);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    std::filesystem::path m_file;
    int m_fd = -1;
};

} // namespace corvane::testing
