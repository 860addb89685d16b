#pragma once

#include "TempDir.h"

#include "host/Desktop.h"
#include "host/Events.h"
#include "host/Forms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace host::test {

// A desktop that keeps every message box and status text it is asked to show.
class RecordingDesktop : public Desktop {
public:
    struct Message {
        MessageKind kind;
        std::string caption;
        std::string text;
    };

    std::string message(MessageKind kind, std::string_view caption, std::string_view text) override;
    int openTableView(const std::string &, const std::string &) override { return -1; }
    void waitTableView(int) override {}
    void closeTableView(int) override {}
    void arrayView(std::string_view, const std::vector<std::string> &) override {}
    void status(std::string_view text) override { statuses.emplace_back(text); }

    std::vector<Message> messages;
    std::vector<std::string> statuses;
};

// A fresh directory holding BIND.FSL (naming the module given to
// prepare), with the recording desktop set for the test.
class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes BIND.FSL naming the module; returns its path.
    std::string prepare(const std::string &module);
    // A module registered under the name with these bindings; the
    // handlers of the form's own methods are added unless `complete` is false.
    static void registerBindings(const std::string &name, std::vector<Binding> bindings,
                                 bool complete = true);

    corvane::testing::TempDir m_dir{"runtime"};
    RecordingDesktop m_desktop;
};

} // namespace host::test
