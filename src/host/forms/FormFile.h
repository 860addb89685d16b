#pragma once

#include "host/frontend/Result.h"

#include <string>

namespace host {

// A form file open for reading; the descriptor is closed with this object.
class FormFile {
public:
    FormFile() = default;
    ~FormFile();
    FormFile(const FormFile &) = delete;
    FormFile &operator=(const FormFile &) = delete;

    // Opens without blocking, so that a FIFO named like a form cannot hang
    // the host (the reader refuses it as not a regular file). Fails with
    // "PATH: cannot be opened: REASON".
    Result<> open(std::string path);

    const std::string &path() const { return m_path; }
    int descriptor() const { return m_fd; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace host
