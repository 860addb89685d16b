#pragma once

#include "host/Desktop.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::headless {

// A table or an array as a view showed it: a header and its rows.
struct ShownTable {
    std::string title;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    long records = 0; // in the table; rows may hold the first ones only
};

struct BatchOptions {
    // A question is answered "Yes" only when this is set; else "No", the
    // answer that changes nothing.
    bool answerYes = false;
    // Each box the system shows, as one line ("stop \"Getting Forms
    // Canceled\": Couldn't ..."), and each question declined.
    std::function<void(const std::string &line)> message;
    // The host's progress reports (Desktop::status); "" when a run is idle.
    std::function<void(std::string_view text)> status;
    // The rows of each table view and array view shown.
    std::function<void(const ShownTable &table)> review;
};

// The desktop of a command of the program: no windows and no script. It
// acknowledges every box as its OK button would, answers questions as the
// options say, closes each view as soon as it has passed its rows on, and
// passes progress on.
class BatchDesktop : public Desktop {
public:
    explicit BatchDesktop(BatchOptions options);

    std::string message(MessageKind kind, std::string_view caption, std::string_view text) override;
    int openTableView(const std::string &tablePath, const std::string &title) override;
    void waitTableView(int id) override;
    void closeTableView(int id) override;
    void arrayView(std::string_view title, const std::vector<std::string> &values) override;
    void status(std::string_view text) override;

    // The questions answered with anything but "Yes", as "CAPTION: TEXT".
    const std::vector<std::string> &declinedQuestions() const { return m_declined; }

private:
    BatchOptions m_options;
    std::vector<std::string> m_declined;
    int m_views = 0;
};

// Reads a table: its field names and its records in table order, at most
// `limit` of them when it is not negative. False with the reason in
// lastError() when it cannot be opened.
bool readTable(const std::string &table, ShownTable &shown, long limit = -1);

} // namespace host::headless
