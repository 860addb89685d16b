#pragma once

#include "TempDir.h"

#include "runtime/RunManifest.h"

#include "host/frontend/Runs.h"
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::test {

// A small generated application in a fresh directory, with a state
// directory and a settings directory of the test's own, so that the
// journal never touches the user's.
class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // One user action that renames #Page1 in each form (its current name
    // given), saving each; answers the run's id ("" when it made none).
    std::string renameInAction(const std::vector<std::string> &forms, const std::string &from,
                               const std::string &to);
    RunManifest manifestOf(const std::string &run) const;

    corvane::testing::TempDir m_root{"journal"};
    std::vector<std::string> m_forms; // paths
};

using corvane::testing::fileBytes;
void writeBytes(const std::string &path, const std::string &bytes);

} // namespace host::test
