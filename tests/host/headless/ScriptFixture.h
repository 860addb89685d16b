#pragma once

#include "TempDir.h"

#include "headless/ScriptRunner.h"

#include <gtest/gtest.h>
#include <string>

namespace host::test {

// A fresh directory with the test forms (EVENTS.FSL naming `module`,
// OTHER.FSL) and their tables: ORDERS (A1, B2) and LINES, whose records
// link to an order by "Order No" (one line for each order). The alias TEST
// names the directory.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;

    void prepare(const std::string &module = "EVENTTEST");
    // Runs the script with ${DIR} replaced by the directory.
    headless::ScriptResult run(const std::string &script, bool trace = false);

    corvane::testing::TempDir m_dir{"script"};
};

} // namespace host::test
