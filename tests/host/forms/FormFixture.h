#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

std::string readFile(const std::string &path);
// Names of the directory's entries, sorted.
std::vector<std::string> directoryEntries(const std::string &dir);

// The text with the first `from` replaced by `to`; a test failure when the
// text does not hold `from`.
std::string replaced(std::string text, std::string_view from, std::string_view to);

// A temporary directory for form files, the alias APP, removed with
// everything in it.
class FormFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(std::string_view name) const { return m_dir.file(name); }
    void writeBytes(std::string_view name, std::string_view bytes) const;
    std::string readBytes(std::string_view name) const;
    std::vector<std::string> entries() const { return directoryEntries(m_dir.path()); }
    const std::string &dir() const { return m_dir.path(); }

private:
    corvane::testing::TempDir m_dir{"forms"};
};

// A form in the fixed layout, as the host writes it: a data model, methods
// with tabs, CRLF line ends, quotes, backslashes and non-ASCII text, every
// class and every kind of property value.
extern const std::string_view canonicalForm;
