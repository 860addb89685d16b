/*
 * Checks what the host asks of the desktop when a program shows a table or an array. A recording
 * desktop stands in for the real one and writes each request down as a line of text, and the tests
 * compare those lines with the calls they made. The last test runs with no desktop set and checks
 * the answers given then.
 */
#include "TableTestSupport.h"

#include "host/Array.h"
#include "host/Desktop.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

using tabletest::TableTest;

namespace {

// Records what the host asks of the desktop.
class RecordingDesktop : public host::Desktop {
public:
    std::string message(host::MessageKind, std::string_view, std::string_view) override { return "OK"; }
    int openTableView(const std::string &tablePath, const std::string &title) override
    {
        // A refusal is not recorded, so a test can tell it by an empty list.
        if (refuse)
            return -1;
        calls.push_back("open " + title + " " + tablePath);
        // A fixed id, which must come back in the "wait 7" and "close 7" lines.
        return 7;
    }
    void waitTableView(int id) override { calls.push_back("wait " + std::to_string(id)); }
    void closeTableView(int id) override { calls.push_back("close " + std::to_string(id)); }
    void arrayView(std::string_view title, const std::vector<std::string> &values) override
    {
        std::string text = "array " + std::string(title);
        for (const auto &value : values)
            text += " " + value;
        calls.push_back(text);
    }
    void status(std::string_view) override {}

    bool refuse = false;
    std::vector<std::string> calls;
};

class Views : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        host::setDesktop(&m_desktop);
    }
    void TearDown() override
    {
        // The host holds a pointer to m_desktop, so it is taken back before the fixture and its
        // member are destroyed.
        host::setDesktop(nullptr);
        TableTest::TearDown();
    }
    RecordingDesktop m_desktop;
};

TEST_F(Views, TableViewOpensWaitsAndIsThenClosed)
{
    makeTable(":WORK:SYS$TBLS", {{"DBName", "A20"}}, {});
    {
        host::TableView view;
        ASSERT_TRUE(view.open(":WORK:SYS$TBLS")) << host::lastError();
        ASSERT_TRUE(view.wait());
        EXPECT_TRUE(view.close());
    }
    // No "close 7" is expected: after wait() has returned, neither close() nor the end of the
    // view's scope reaches the desktop, though close() still reports success.
    EXPECT_EQ(m_desktop.calls, (std::vector<std::string>{
                                   "open :WORK:SYS$TBLS " + path("SYS$TBLS.DB"), "wait 7"}));
}

TEST_F(Views, TableViewLeftOpenIsClosedWithIt)
{
    makeTable(":WORK:T", {{"DBName", "A20"}}, {});
    {
        // The inner scope ends the view's life without wait() or close(), so the close request
        // comes from its destruction.
        host::TableView view;
        ASSERT_TRUE(view.open(":WORK:T"));
    }
    ASSERT_EQ(m_desktop.calls.size(), 2u);
    EXPECT_EQ(m_desktop.calls[1], "close 7");
}

TEST_F(Views, TableViewOfAMissingOrUnshownTableFails)
{
    host::TableView view;
    EXPECT_FALSE(view.open(":WORK:MISSING"));
    EXPECT_NE(host::lastError().find("no such table"), std::string::npos) << host::lastError();
    makeTable(":WORK:T", {{"DBName", "A20"}}, {});
    m_desktop.refuse = true;
    EXPECT_FALSE(view.open(":WORK:T"));
    // The refused open leaves the view without an id, so waiting fails and asks nothing of the
    // desktop.
    EXPECT_FALSE(view.wait());
    EXPECT_TRUE(m_desktop.calls.empty());
}

TEST_F(Views, ArrayViewShowsTheValuesInOrder)
{
    host::Array<std::string> values;
    values.setSize(2);
    // Indexes start at 1: setSize(2) allows 1 and 2, grow(1) adds 3, and 4 throws.
    values[1] = "PROJECT";
    values[2] = "WORK";
    values.grow(1);
    values[3] = "X";
    EXPECT_TRUE(values.contains("WORK"));
    EXPECT_FALSE(values.contains("work"));
    EXPECT_THROW(values[4], host::HostError);
    values.view("Aliases Recorded for System");
    EXPECT_EQ(m_desktop.calls,
              (std::vector<std::string>{"array Aliases Recorded for System PROJECT WORK X"}));
}

TEST(SilentDesktop, AnswersCancelAndReturnsFromEveryView)
{
    host::setDesktop(nullptr);
    EXPECT_EQ(host::desktop().message(host::MessageKind::YesNoCancel, "Caption", "Text"), "Cancel");
    int id = host::desktop().openTableView("/nowhere/T.DB", "T");
    // The id is not negative, so a caller takes the view as opened even though no such file
    // exists.
    EXPECT_GE(id, 0);
    host::desktop().waitTableView(id);
}

} // namespace
