/*
 * Supplies the table chores shared by the main window's pages: loading a column into vaValues,
 * emptying a table, checking whether it has rows, and showing it to the user. The routines return
 * false after putting up a stop box through msgCanceled(), so callers can simply give up.
 * arrayLoad() can also let a host error through.
 */
#include "workspace/MainForm.h"

#include "workspace/TableNames.h"

#include "host/Dialogs.h"
#include "host/Tables.h"

#include <string>

namespace corvane {

MainForm::MainForm(host::Form self)
    : m_self(std::move(self))
{
}

void MainForm::msgCanceled(std::string_view csMsg)
{
    // With vsSysAction set to "Getting Source" the title reads "Getting Source Canceled"; before
    // an action is set it reads "Current Operation Canceled".
    const std::string title = vsSysAction.value_or("Current Operation");
    host::msgStop(title + " Canceled", csMsg);
}

bool MainForm::arrayLoad(std::string_view csTbl, std::string_view csField)
{
    // Cleared before the table is opened, so a failed load cannot leave the previous table's
    // values behind. On this array type empty() removes the elements; isEmpty() is the test.
    if (!vaValues.isEmpty())
        vaValues.empty();
    host::TCursor tc;
    if (!tc.open(csTbl)) {
        msgCanceled("Couldn't open table " + std::string(csTbl));
        return false;
    }
    const long n = tc.nRecords();
    if (n == 0) {
        msgCanceled("Table " + std::string(csTbl) + " was found empty.");
        tc.close();
        return false;
    }
    try {
        vaValues.setSize(n);
        for (long i = 1; i <= n; ++i) {
            vaValues[i] = tc.fieldValue(csField);
            tc.nextRecord();
        }
    } catch (...) {
        // A table without the field: the host error goes up, the list is
        // left empty as after any failure.
        vaValues.empty();
        throw;
    }
    tc.close();
    return true;
}

bool MainForm::tblEmpty(std::string_view csTbl)
{
    if (m_self.isEdit())
        m_self.endEdit();
    // Checked ahead of open() so that a missing table gets its own message.
    if (!host::isFile(tableFile(csTbl))) {
        msgCanceled("Couldn't find table " + std::string(csTbl));
        return false;
    }
    host::TCursor tc;
    if (!tc.open(csTbl)) {
        msgCanceled("Couldn't open table " + std::string(csTbl));
        return false;
    }
    if (!tc.empty()) {
        msgCanceled("Couldn't empty table " + std::string(csTbl));
        tc.close();
        return false;
    }
    tc.close();
    return true;
}

// False means either that the table could not be read or that it is in the wrong state. A table
// with 0 rows passes when cbNeedsToBeEmpty is true and is reported as empty when it is false; one
// with 3 rows does the opposite.
bool MainForm::tblIsEmpty(std::string_view csTbl, bool cbNeedsToBeEmpty)
{
    if (!host::isFile(tableFile(csTbl))) {
        msgCanceled("Couldn't find table " + std::string(csTbl));
        return false;
    }
    host::TCursor tc;
    if (!tc.open(csTbl)) {
        msgCanceled("Couldn't open pointer to table " + std::string(csTbl));
        return false;
    }
    const bool isEmpty = tc.isEmpty();
    // Closed before the messages below, so the cursor is not held open while a box waits for the
    // user.
    tc.close();
    if (isEmpty && !cbNeedsToBeEmpty) {
        msgCanceled("Table " + std::string(csTbl) + " was found empty.");
        return false;
    }
    if (!isEmpty && cbNeedsToBeEmpty) {
        msgCanceled("Table " + std::string(csTbl) + " contains records.");
        return false;
    }
    return true;
}

bool MainForm::sysTblReview(std::string_view csSysTbl)
{
    if (!host::isFile(tableFile(csSysTbl))) {
        msgCanceled("Couldn't find table " + std::string(csSysTbl) +
                    ". Use Components Catalog to create it.");
        return false;
    }
    host::TableView tv;
    if (!tv.open(csSysTbl)) {
        msgCanceled("Couldn't open table " + std::string(csSysTbl));
        return false;
    }
    tv.wait();
    tv.close();
    return true;
}

} // namespace corvane
