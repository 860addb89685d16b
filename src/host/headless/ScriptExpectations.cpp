/*
 * Compares what the host shows and holds with the expectations of a driver script, through a table
 * from verb to function. A check that holds returns quietly; one that does not throws
 * ScriptFailure, telling what was expected. Expected dialogs and views are taken from the front of
 * the desktop's queues, so those checks must follow the order of showing. Other checks read the
 * present state of forms, tables, files, the journal, the last action or the staged forms. Words
 * are indexed without a count check, which relies on the table's limits.
 */
#include "ScriptRun.h"

#include "host/frontend/TableNames.h"
#include "host/frontend/Session.h"

#include "host/frontend/Colors.h"
#include "host/frontend/FormDocument.h"

#include "host/HostError.h"
#include "host/Strings.h"
#include "host/Tables.h"
#include "host/frontend/ActionRecord.h"
#include "host/frontend/Preview.h"
#include "host/frontend/Runs.h"

#include <climits>

namespace host::headless {

namespace {

constexpr std::size_t any = SIZE_MAX;

Session &session()
{
    return Session::instance();
}

// Words a dialog or view the way a script would expect it, so a failure shows both sides in the
// same form. A table view gives its title only, although tableView also accepts the table's own
// name.
std::string describe(const Shown &shown)
{
    switch (shown.kind) {
    case Shown::Kind::Dialog:
        return "dialog " + kindWord(shown.messageKind) + " " + quote(shown.caption) + " " +
               quote(shown.text);
    case Shown::Kind::TableView:
        return "tableview " + quote(shown.caption);
    case Shown::Kind::ArrayView: {
        std::string text = "arrayview " + quote(shown.caption);
        for (const std::string &value : shown.values)
            text += " " + quote(value);
        return text;
    }
    }
    return {};
}

std::string joined(const Words &words, std::size_t from = 0)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i)
        text += (text.empty() ? "" : " ") + quote(words[i]);
    return text;
}

// The comparison is exact: letter case and spaces count, and numbers must have been turned into
// text the same way on both sides.
void expectEqual(const std::string &what, const std::string &expected, const std::string &actual)
{
    if (expected != actual)
        throw ScriptFailure(what + ": expected " + quote(expected) + ", saw " + quote(actual));
}

// Table views and array views share one queue, so a script has to expect them in the order they
// came. The view is removed before the caller compares it, so a mismatch uses it up as well.
// `expected` serves only the message.
Shown takeView(ScriptRun &run, const std::string &expected)
{
    auto &views = run.desktop().unexpectedViews();
    if (views.empty())
        throw ScriptFailure("expected " + expected + "; no view was shown");
    Shown view = views.front();
    views.pop_front();
    return view;
}

void dialog(ScriptRun &run, const Words &w)
{
    const std::string expected = "dialog " + w[0] + " " + quote(w[1]) + " " + quote(w[2]);
    auto &dialogs = run.desktop().unexpectedDialogs();
    if (dialogs.empty())
        throw ScriptFailure("expected " + expected + "; no dialog was shown");
    // The oldest dialog is copied and removed before the comparison, so it is gone even when it
    // does not match. Dialogs have a queue of their own; their order relative to views is not
    // checked.
    const Shown shown = dialogs.front();
    dialogs.pop_front();
    if (kindWord(shown.messageKind) != w[0] || shown.caption != w[1] || shown.text != w[2])
        throw ScriptFailure("expected " + expected + "; saw " + describe(shown));
}

void noDialog(ScriptRun &run, const Words &)
{
    // Holds once each queued dialog has been taken by a `dialog` line. It only looks and removes
    // nothing, and it names the line during which the oldest one came, which may lie well before
    // this one.
    const auto &dialogs = run.desktop().unexpectedDialogs();
    if (!dialogs.empty())
        throw ScriptFailure("expected no dialog; saw " + describe(dialogs.front()) +
                            " (shown at line " + std::to_string(dialogs.front().line) + ")");
}

void tableView(ScriptRun &run, const Words &w)
{
    const std::string expected = "tableview " + quote(w[0]);
    const Shown view = takeView(run, expected);
    // Three spellings match: the exact title, a title with the same table key, or the table that
    // was opened, which HeadlessDesktop keeps in `text`. A script can so name the table even when
    // the view has a title of its own.
    if (view.kind != Shown::Kind::TableView ||
        (view.caption != w[0] && tableKey(view.caption) != tableKey(w[0]) &&
         tableKey(view.text) != tableKey(w[0])))
        throw ScriptFailure("expected " + expected + "; saw " + describe(view));
}

void arrayView(ScriptRun &run, const Words &w)
{
    const std::string expected = "arrayview " + joined(w);
    const Shown view = takeView(run, expected);
    // The words after the title must equal the values in number and order: with values 1 and 2,
    // expecting just 1 fails. A title alone expects a view without values.
    if (view.kind != Shown::Kind::ArrayView || view.caption != w[0] ||
        view.values != Words(w.begin() + 1, w.end()))
        throw ScriptFailure("expected " + expected + "; saw " + describe(view));
}

void value(ScriptRun &run, const Words &w)
{
    Form form;
    // objectId also fills in the form that holds the object, and the Session needs both to find
    // the value.
    const int id = run.objectId(w[0], &form);
    expectEqual("value of " + w[0], w[1], session().value(form, id));
}

void color(ScriptRun &run, const Words &w)
{
    // The word is checked first, so a misspelled colour is reported as such and not as a
    // difference from the object's colour.
    if (!colorFromName(w[1]))
        throw ScriptFailure(quote(w[1]) + " is not one of the host's colours");
    Form form;
    const int id = run.objectId(w[0], &form);
    expectEqual("colour of " + w[0], w[1], colorName(session().color(form, id)));
}

void checkState(ScriptRun &run, const Words &w, bool checked)
{
    Form form;
    const int id = run.objectId(w[0], &form);
    // Without this test an ordinary field holding the text "True" would pass as checked.
    if (!session().isCheckBox(form, id))
        throw ScriptFailure(quote(w[0]) + " is not a check box");
    // Only the exact text "True" means checked; another value, an empty one included, counts as
    // unchecked.
    const bool isChecked = session().value(form, id) == "True";
    if (isChecked != checked)
        throw ScriptFailure(quote(w[0]) + ": expected " + (checked ? "checked" : "unchecked") +
                            ", saw " + (isChecked ? "checked" : "unchecked"));
}

void page(ScriptRun &run, const Words &w)
{
    const int expected = number(w[0]);
    const int actual = run.targetForm().currentPage();
    if (expected != actual)
        throw ScriptFailure("expected page " + std::to_string(expected) + ", saw page " +
                            std::to_string(actual));
}

void menu(ScriptRun &, const Words &w)
{
    Words entries;
    for (const MenuItem &item : session().menuBar())
        entries.push_back(item.text);
    // The whole bar is compared, in order, so an additional entry fails the check too. With no
    // words the bar is expected to be empty.
    if (entries != w)
        throw ScriptFailure("expected menu " + joined(w) + "; saw menu " + joined(entries));
}

void speedBar(ScriptRun &, const Words &w)
{
    // A word other than these two could never match, so it is refused with a message about the
    // word itself.
    if (w[0] != "shown" && w[0] != "hidden")
        throw ScriptFailure("the speedbar is shown or hidden");
    const std::string actual = session().isSpeedBarShown() ? "shown" : "hidden";
    if (actual != w[0])
        throw ScriptFailure("expected speedbar " + w[0] + ", saw it " + actual);
}

void position(ScriptRun &run, const Words &w)
{
    const WindowGeometry g = session().geometry(run.namedForm(w[0]));
    // The order is x, y, width, height, joined into one text such as "100 200 300 400". The
    // script's words are joined likewise and compared as text, so they must be written the way
    // std::to_string writes them.
    const std::string actual = std::to_string(g.x.value) + " " + std::to_string(g.y.value) + " " +
                               std::to_string(g.width.value) + " " + std::to_string(g.height.value);
    const std::string expected = w[1] + " " + w[2] + " " + w[3] + " " + w[4];
    // Called only for number's check of each word; the results are dropped.
    for (std::size_t i = 1; i <= 4; ++i)
        number(w[i]);
    if (actual != expected)
        throw ScriptFailure("position of " + w[0] + ": expected " + expected + ", saw " + actual);
}

bool isOpen(ScriptRun &run, const std::string &name)
{
    // The name is tried as it stands and then as the location the run resolves it to, so a form is
    // found under either.
    return session().find(name).isAssigned() || session().find(run.location(name)).isAssigned();
}

// A hidden form still counts as open. A closed form is neither shown nor hidden, so expecting
// either of these fails with "saw it closed".
void formState(ScriptRun &run, const Words &w, const std::string &state)
{
    const bool open = isOpen(run, w[0]);
    std::string actual = open ? "open" : "closed";
    // The form is tested for being open first, so namedForm is asked only for one that is.
    if (state == "shown" || state == "hidden")
        actual = !open ? "closed" : session().isShown(run.namedForm(w[0])) ? "shown" : "hidden";
    if (actual != state)
        throw ScriptFailure("expected form " + w[0] + " " + state + ", saw it " + actual);
}

void edit(ScriptRun &run, bool expected)
{
    // This looks at the script's target form, as `page` does, and not at a form named in the line.
    const bool actual = run.targetForm().isEdit();
    if (actual != expected)
        throw ScriptFailure(std::string("expected the form ") + (expected ? "in" : "not in") +
                            " edit mode, saw it " + (actual ? "in" : "not in") + " edit mode");
}

// The cursor is opened anew for each check and belongs to the caller. A table that cannot be
// opened fails the line with the host's last error.
TCursor openTable(ScriptRun &run, const std::string &table)
{
    TCursor cursor;
    if (!cursor.open(run.location(table)))
        throw ScriptFailure("cannot open table " + table + ": " + lastError());
    return cursor;
}

// The journal's Nth run, newest first: its state ("finished", "undone", ...).
void journalRun(ScriptRun &, const Words &w)
{
    const int nth = number(w[0]);
    const std::vector<RunSummary> runs = journalRuns();
    // Runs count from 1, so run 1 is runs[0]. The test comes before the indexing below; with 3
    // runs in the journal, 0 and 4 both fail here.
    if (nth < 1 || nth > int(runs.size()))
        throw ScriptFailure("expected a run " + w[0] + ", the journal holds " +
                            std::to_string(runs.size()));
    const std::string actual = runs[std::size_t(nth - 1)].stateText();
    if (actual != w[1])
        throw ScriptFailure("run " + w[0] + " (" + runs[std::size_t(nth - 1)].id + "): expected " +
                            quote(w[1]) + ", saw " + quote(actual));
}

void records(ScriptRun &run, const Words &w)
{
    const long expected = number(w[1]);
    TCursor cursor = openTable(run, w[0]);
    // The count is taken from the table itself, not from what a table frame shows of it; `rows`
    // checks the latter.
    const long actual = cursor.nRecords();
    if (actual != expected)
        throw ScriptFailure("table " + w[0] + ": expected " + std::to_string(expected) +
                            " records, saw " + std::to_string(actual));
}

void record(ScriptRun &run, const Words &w)
{
    const long recNo = number(w[1]);
    const auto values = fieldValues(w, 2);
    TCursor cursor = openTable(run, w[0]);
    // Records count from 1. The range is tested before the cursor is moved, and a move that fails
    // is reported as a missing record too.
    if (recNo < 1 || recNo > cursor.nRecords() || !cursor.moveToRecNo(recNo))
        throw ScriptFailure("table " + w[0] + " has no record " + w[1] + " (it has " +
                            std::to_string(cursor.nRecords()) + ")");
    // Only the fields named are compared, and the first difference ends the check. Without pairs
    // the line just requires that the record exists.
    for (const auto &[field, expected] : values)
        expectEqual("table " + w[0] + " record " + w[1] + " field " + quote(field), expected,
                    cursor.fieldValue(field));
}

void file(ScriptRun &run, const Words &w, bool expected)
{
    const bool actual = isFile(run.location(w[0]));
    if (actual != expected)
        throw ScriptFailure("expected " + (expected ? std::string("a file ") : "no file ") + w[0] +
                            ", saw " + (actual ? "one" : "none"));
}

// Loads the form from its location instead of looking among the open ones. The caller has to close
// it, also on the way out of a failure.
Form loadForm(ScriptRun &run, const std::string &name)
{
    Form form;
    if (!form.load(run.location(name)))
        throw ScriptFailure("cannot load form " + name + ": " + lastError());
    return form;
}

void objects(ScriptRun &run, const Words &w)
{
    Form form = loadForm(run, w[0]);
    for (std::size_t i = 1; i < w.size(); ++i) {
        try {
            // Called for its exception: an object that does not exist throws HostError, which is
            // turned into a failure after the form is closed. With no object named, the line only
            // requires that the form loads.
            form.object(w[i]);
        } catch (const HostError &error) {
            form.close();
            throw ScriptFailure("form " + w[0] + ": expected object " + quote(w[i]) + "; " +
                                error.what());
        }
    }
    form.close();
}

void method(ScriptRun &run, const Words &w)
{
    Form form = loadForm(run, w[0]);
    std::string source;
    try {
        // The source is copied out so that the form can be closed before the comparison;
        // expectEqual may throw, and the form would otherwise stay loaded.
        source = form.object(w[1]).methodGet(w[2]);
    } catch (const HostError &error) {
        form.close();
        throw ScriptFailure("form " + w[0] + ": " + error.what());
    }
    form.close();
    expectEqual("form " + w[0] + " method " + w[1] + "." + w[2], w[3], source);
}

FrameView frameOf(ScriptRun &run, const std::string &name)
{
    Form form;
    const int id = run.objectId(name, &form);
    // The class is looked up in the form's document first, so that naming another kind of object
    // gives a clear failure and the Session is asked for a frame only where there is one.
    if (session().document(form).object(id).objectClass != "TableFrame")
        throw ScriptFailure(quote(name) + " is not a table frame");
    return session().frame(form, id);
}

void rows(ScriptRun &run, const Words &w)
{
    // A negative number turns into a huge count here and so matches no frame.
    const std::size_t expected = std::size_t(number(w[1]));
    const FrameView frame = frameOf(run, w[0]);
    if (frame.rows.size() != expected)
        throw ScriptFailure("table frame " + w[0] + ": expected " + w[1] + " rows, saw " +
                            std::to_string(frame.rows.size()));
}

void row(ScriptRun &run, const Words &w)
{
    const int index = number(w[1]);
    const auto values = fieldValues(w, 2);
    const FrameView frame = frameOf(run, w[0]);
    // Rows count from 1 among those the frame shows, not among the table's records. Testing the
    // range here keeps the index - 1 below inside the list.
    if (index < 1 || index > int(frame.rows.size()))
        throw ScriptFailure("table frame " + w[0] + " has no row " + w[1] + " (it shows " +
                            std::to_string(frame.rows.size()) + ")");
    for (const auto &[field, expected] : values) {
        std::size_t column = 0;
        // Columns are found by field name without regard to letter case: with the fields Name and
        // City, "city" stops at column 1. The same position then picks the value from the row, so
        // a row's values must run parallel to the frame's fields.
        while (column < frame.fields.size() && upper(frame.fields[column]) != upper(field))
            ++column;
        if (column == frame.fields.size())
            throw ScriptFailure("table frame " + w[0] + " has no column " + quote(field));
        expectEqual("table frame " + w[0] + " row " + w[1] + " field " + quote(field), expected,
                    frame.rows[index - 1].values[column]);
    }
}

void currentRow(ScriptRun &run, const Words &w)
{
    const int expected = number(w[1]);
    const FrameView frame = frameOf(run, w[0]);
    // The frame counts its current row from 0 and scripts from 1, as in the `select` action: after
    // selecting row 2 the frame holds 1 and this expects 2.
    if (frame.currentRow + 1 != expected)
        throw ScriptFailure("table frame " + w[0] + ": expected row " + w[1] + " current, saw row " +
                            std::to_string(frame.currentRow + 1));
}

// The old names that methods still name after the last action that ended:
// NAME COUNT pairs in order; no words when none is left.
void namesLeft(ScriptRun &, const Words &w)
{
    const ActionRecord &action = lastAction();
    std::string expected;
    // The words Old 2 become the quoted name followed by 2, the same form the actual names get
    // below, so the two lists compare as one text with order and counts included. The bound i + 1
    // keeps an odd last word from being read past; the test further down then refuses the line.
    for (std::size_t i = 0; i + 1 < w.size(); i += 2)
        expected += (expected.empty() ? "" : " ") + quote(w[i]) + " " + w[i + 1];
    std::string actual;
    for (const NameLeft &left : action.namesLeft)
        actual += (actual.empty() ? "" : " ") + quote(left.name) + " " + std::to_string(left.methods);
    if (w.size() % 2 != 0)
        throw ScriptFailure("names-left takes NAME COUNT pairs");
    expectEqual("names left by " + quote(action.origin), expected, actual);
}

// The failures of the last action that ended: its summary line, then each
// failure's detail in order; no words for an action without failures.
void failures(ScriptRun &, const Words &w)
{
    const ActionRecord &action = lastAction();
    // Without words the summary is expected to be empty, which is how a script states that the
    // last action had no failures.
    expectEqual("failures of " + quote(action.origin), w.empty() ? "" : w[0], action.failureSummary());
    const std::vector<std::string> details = action.failureDetails();
    // Word i is compared with detail i - 1, since the first word is the summary. A missing detail
    // reads as empty text and so fails against a word that is not empty. Details beyond the words
    // given are not looked at.
    for (std::size_t i = 1; i < w.size(); ++i)
        expectEqual("failure " + std::to_string(i) + " of " + quote(action.origin), w[i],
                    i - 1 < details.size() ? details[i - 1] : "");
}

void preview(const Words &w)
{
    // The word is checked before the state is read, so a misspelling is not reported as a wrong
    // state.
    if (w[0] != "on" && w[0] != "off")
        throw ScriptFailure("the preview is on or off");
    const std::string actual = isPreviewOn() ? "on" : "off";
    if (actual != w[0])
        throw ScriptFailure("expected the preview " + w[0] + ", saw it " + actual);
}

// Shared by the checks on staged forms: it resolves the script's name to the staged file's path
// and fails the line when that form has nothing staged.
std::string stagedPath(ScriptRun &run, const std::string &form)
{
    const std::string path = stagedPathOf(run.location(form));
    if (path.empty())
        throw ScriptFailure("form " + form + " is not staged");
    return path;
}

// Exactly these forms are staged, in any order.
void staged(ScriptRun &run, const Words &w)
{
    for (const std::string &form : w)
        stagedPath(run, form);
    // The loop has shown that the forms named are staged; an equal count then leaves no room for
    // others, given distinct names. Without words, nothing may be staged.
    if (stagedCount() != w.size()) {
        std::string all;
        for (const StagedForm &form : stagedForms())
            all += (all.empty() ? "" : ", ") + form.form;
        throw ScriptFailure("expected " + std::to_string(w.size()) + " forms staged, saw " +
                            std::to_string(stagedCount()) + (all.empty() ? "" : ": " + all));
    }
}

// The object is named by its path in the staged form or by the end of it.
bool namesObject(const std::string &path, const std::string &name)
{
    const std::string p = upper(path), n = upper(name);
    // The end must start right after a dot: for Page1.Box.Ok both "Ok" and "box.ok" match, but
    // "x.Ok" does not. The size test comes first because the index of the dot would otherwise wrap
    // below zero.
    return p == n || (p.size() > n.size() && p.ends_with(n) && p[p.size() - n.size() - 1] == '.');
}

// A method's staged source: "" for a method the staged form removes.
void stagedMethod(ScriptRun &run, const Words &w)
{
    const FormChanges changes = stagedChanges(stagedPath(run, w[0]));
    std::string seen;
    for (const MethodChange &change : changes.methods) {
        // The first matching change decides. A short name that fits several objects is therefore
        // judged by the first of them, and a longer path singles out another.
        if (namesObject(change.object, w[1]) && upper(change.method) == upper(w[2])) {
            expectEqual("form " + w[0] + " staged method " + w[1] + "." + w[2], w[3],
                        change.newSource);
            return;
        }
        // Changes passed over are collected so that a failure can list what the staged form does
        // change.
        seen += (seen.empty() ? "" : ", ") + change.object + "." + change.method;
    }
    throw ScriptFailure("form " + w[0] + ": no staged change of method " + w[1] + "." + w[2] +
                        (seen.empty() ? " (it changes no method)" : " (it changes " + seen + ")"));
}

void stagedRename(ScriptRun &run, const Words &w)
{
    const FormChanges changes = stagedChanges(stagedPath(run, w[0]));
    std::string seen;
    for (const ObjectRename &rename : changes.renames) {
        // Both paths must be given in full and with the same letter case, unlike the object names
        // in stagedMethod. Further renames in the form do not matter.
        if (rename.oldPath == w[1] && rename.newPath == w[2])
            return;
        seen += (seen.empty() ? "" : ", ") + rename.oldPath + " -> " + rename.newPath;
    }
    throw ScriptFailure("form " + w[0] + ": expected the staged rename " + w[1] + " -> " + w[2] +
                        (seen.empty() ? "; it renames nothing" : "; it renames " + seen));
}

} // namespace

// Some verbs, such as `open`, `menu` and `preview`, are also in the table of actions, where they
// do something instead of checking it; the two tables have to stay separate.
const std::vector<Command> &expectations()
{
    // The least number of words must cover the highest index its function uses: `position` reads
    // w[4] and so asks for 5. The table is built on the first call and lasts until the program
    // ends.
    static const std::vector<Command> all{
        {"dialog", 3, 3, dialog},
        {"failures", 0, any, failures},
        {"names-left", 0, any, namesLeft},
        {"no-dialog", 0, 0, noDialog},
        {"tableview", 1, 1, tableView},
        {"arrayview", 1, any, arrayView},
        {"value", 2, 2, value},
        {"color", 2, 2, color},
        {"checked", 1, 1, [](ScriptRun &run, const Words &w) { checkState(run, w, true); }},
        {"unchecked", 1, 1, [](ScriptRun &run, const Words &w) { checkState(run, w, false); }},
        {"page", 1, 1, page},
        {"menu", 0, any, menu},
        {"speedbar", 1, 1, speedBar},
        {"position", 5, 5, position},
        {"open", 1, 1, [](ScriptRun &run, const Words &w) { formState(run, w, "open"); }},
        {"closed", 1, 1, [](ScriptRun &run, const Words &w) { formState(run, w, "closed"); }},
        {"shown", 1, 1, [](ScriptRun &run, const Words &w) { formState(run, w, "shown"); }},
        {"hidden", 1, 1, [](ScriptRun &run, const Words &w) { formState(run, w, "hidden"); }},
        {"edit", 0, 0, [](ScriptRun &run, const Words &) { edit(run, true); }},
        {"no-edit", 0, 0, [](ScriptRun &run, const Words &) { edit(run, false); }},
        {"run", 2, 2, journalRun},
        {"records", 2, 2, records},
        {"record", 2, any, record},
        {"file", 1, 1, [](ScriptRun &run, const Words &w) { file(run, w, true); }},
        {"no-file", 1, 1, [](ScriptRun &run, const Words &w) { file(run, w, false); }},
        {"objects", 1, any, objects},
        {"method", 4, 4, method},
        {"rows", 2, 2, rows},
        {"row", 2, any, row},
        {"current-row", 2, 2, currentRow},
        {"preview", 1, 1, [](ScriptRun &, const Words &w) { preview(w); }},
        {"staged", 0, any, staged},
        {"staged-method", 4, 4, stagedMethod},
        {"staged-rename", 3, 3, stagedRename},
    };
    return all;
}

} // namespace host::headless
