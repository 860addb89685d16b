/*
 * Carries out the script lines that act on the host, through a table from verb to function. Names
 * are resolved by the run, to a form or to an object's id with its form, and the Session then does
 * the action; a refusal in its result becomes ScriptFailure. There are also entries that queue
 * answers, keep or close views, undo and redo runs and manage the staged forms. The functions
 * index their words without looking at the count, so they depend on the table's limits being
 * checked first.
 */
#include "ScriptRun.h"

#include "host/frontend/Session.h"

#include "host/HostError.h"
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

void check(const ActionResult &result)
{
    if (!result.ok)
        throw ScriptFailure(result.reason);
}

void open(ScriptRun &run, const std::string &name, WindowStyle style)
{
    // A canceled opening is no failure here; the script can check for it with an expectation such
    // as `closed`.
    if (session().openForm(run.location(name), style) == Session::OpenOutcome::Failed)
        throw ScriptFailure("cannot open " + quote(name) + ": " + lastError());
    // An unassigned form replaces the target an earlier `in` had set, after a canceled opening
    // too.
    run.setTarget(Form());
}

void onObject(ScriptRun &run, const std::string &name,
              const std::function<ActionResult(const Form &, int)> &action)
{
    // The id goes together with the form that objectId fills in; the Session calls take both.
    Form form;
    const int id = run.objectId(name, &form);
    check(action(form, id));
}

// Undoes or redoes the run named, else the one the desktop's Undo Last Run
// (or the Runs window's Redo of the newest undo) would take; the transcript
// shows what it came to.
void changeRun(ScriptRun &run, const Words &w, bool undo)
{
    std::string why;
    // A run named in the script is used as it is; only without a name is one searched for, and
    // `why` then explains an empty result.
    const std::string id = !w.empty() ? w[0] : undo ? runToUndo(why) : undoToRedo(why);
    const char *verb = undo ? "undo" : "redo";
    // Having nothing to undo or redo is written to the transcript and does not fail the script.
    // The same goes for the problems listed below.
    if (id.empty()) {
        run.write(std::string(verb) + " " + quote(why));
        return;
    }
    const RunChange change = undo ? undoRun(id) : redoRun(id);
    run.write(std::string(verb) + " " + quote(change.message));
    for (const std::string &problem : change.problems)
        run.write("  problem " + quote(problem));
}

void preview(const Words &w)
{
    if (w[0] != "on" && w[0] != "off")
        throw ScriptFailure("the preview is turned on or off");
    setPreview(w[0] == "on");
}

// The named staged forms, or every staged form when none is named.
void apply(ScriptRun &run, const Words &w)
{
    // The names are all resolved before applyStaged is called, so a form that is not staged fails
    // the line with nothing applied.
    std::vector<std::string> paths;
    for (const std::string &name : w) {
        const std::string path = stagedPathOf(run.location(name));
        if (path.empty())
            throw ScriptFailure("form " + name + " is not staged");
        paths.push_back(path);
    }
    if (w.empty())
        for (const StagedForm &form : stagedForms())
            paths.push_back(form.path);
    applyStaged(paths);
}

} // namespace

const std::vector<Command> &actions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Command> all{
        {"open", 1, 1, [](ScriptRun &run, const Words &w) { open(run, w[0], WinStyleDefault); }},
        {"open-hidden", 1, 1, [](ScriptRun &run, const Words &w) { open(run, w[0], WinStyleHidden); }},
        {"in", 1, 1, [](ScriptRun &run, const Words &w) { run.setTarget(run.namedForm(w[0])); }},
        {"menu", 1, 1, [](ScriptRun &, const Words &w) { check(session().chooseMenu(w[0])); }},
        {"check", 1, 1,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [](const Form &f, int id) { return session().setChecked(f, id, true); });
         }},
        {"uncheck", 1, 1,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [](const Form &f, int id) { return session().setChecked(f, id, false); });
         }},
        {"type", 2, 2,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [&](const Form &f, int id) { return session().typeValue(f, id, w[1]); });
         }},
        {"row", 2, any,
         [](ScriptRun &run, const Words &w) {
             // The pairs start at the second word, after the object's name. Capturing them by
             // reference works because onObject runs the action before it returns.
             const auto values = fieldValues(w, 1);
             onObject(run, w[0], [&](const Form &f, int id) { return session().typeRow(f, id, values); });
         }},
        {"select", 2, 2,
         [](ScriptRun &run, const Words &w) {
             // Scripts count rows from 1 and the Session from 0, so `select` with row 1 passes 0.
             const int row = number(w[1]);
             onObject(run, w[0], [&](const Form &f, int id) { return session().selectRow(f, id, row - 1); });
         }},
        {"enter", 1, 1,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [](const Form &f, int id) { return session().enter(f, id); });
         }},
        {"leave", 1, 1,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [](const Form &f, int id) { return session().leave(f, id); });
         }},
        {"press", 1, 1,
         [](ScriptRun &run, const Words &w) {
             onObject(run, w[0], [](const Form &f, int id) { return session().press(f, id); });
         }},
        {"answer", 1, 1,
         [](ScriptRun &run, const Words &w) {
             // Checked when the answer is queued, so a misspelled one fails at its own line and
             // not at the later question.
             if (w[0] != "Yes" && w[0] != "No" && w[0] != "Cancel")
                 throw ScriptFailure("a question is answered \"Yes\", \"No\" or \"Cancel\"");
             run.desktop().addAnswer(w[0]);
         }},
        {"keep-view", 0, 0, [](ScriptRun &run, const Words &) { run.desktop().keepNextView(); }},
        {"close-view", 0, 0, [](ScriptRun &run, const Words &) { run.desktop().closeKeptView(); }},
        {"focus", 1, 1,
         [](ScriptRun &run, const Words &w) {
             check(session().focus(run.namedForm(w[0])));
             // Reached only when the focus did move; a refusal throws above and leaves the target
             // as it was.
             run.setTarget(Form());
         }},
        {"move", 5, 5,
         [](ScriptRun &run, const Words &w) {
             // The four numbers are in twips and fill WindowGeometry in its member order.
             const WindowGeometry geometry{Twips(number(w[1])), Twips(number(w[2])),
                                           Twips(number(w[3])), Twips(number(w[4]))};
             check(session().moveWindow(run.namedForm(w[0]), geometry));
         }},
        {"close-window", 1, 1,
         [](ScriptRun &run, const Words &w) { check(session().closeWindow(run.namedForm(w[0]))); }},
        {"undo-run", 0, 1, [](ScriptRun &run, const Words &w) { changeRun(run, w, true); }},
        {"redo-run", 0, 1, [](ScriptRun &run, const Words &w) { changeRun(run, w, false); }},
        {"close", 1, 1,
         [](ScriptRun &run, const Words &w) { check(session().closeWindow(run.namedForm(w[0]))); }},
        {"preview", 1, 1, [](ScriptRun &, const Words &w) { preview(w); }},
        {"apply", 0, any, apply},
        {"discard", 0, 0, [](ScriptRun &, const Words &) { discardStaged(); }},
    };
    return all;
}

} // namespace host::headless
