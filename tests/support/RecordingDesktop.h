#pragma once

#include <string>
#include <vector>

#include "host/Desktop.h"

namespace corvane::testing {

// A desktop that records every box and view the host shows, closes each at
// once and answers questions with the answer set beforehand. It is the
// host's desktop while it exists.
class RecordingDesktop : public host::Desktop {
public:
    struct Shown {
        std::string kind; // "info", "stop", "question", "error", "tableview", "arrayview"
        std::string caption;
        std::string text; // a view's table or its values joined by "|"
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    RecordingDesktop();
    ~RecordingDesktop() override;

    std::vector<Shown> shown;
    std::string answer = "Cancel";

    std::string message(host::MessageKind kind, std::string_view caption,
                        std::string_view text) override;
    int openTableView(const std::string &tablePath, const std::string &title) override;
    void waitTableView(int id) override;
    void closeTableView(int id) override;
    void arrayView(std::string_view title, const std::vector<std::string> &values) override;
    void status(std::string_view) override { }

private:
    int m_nextView = 1;
};

} // namespace corvane::testing
