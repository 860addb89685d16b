/*
 * Runs a whole script against a headless desktop and gathers a transcript and a list of failures.
 * The constructor splits all the text first; run then installs the desktop and the listeners,
 * executes the lines in turn, closes what is left open and undoes the installation. Commands get
 * the run itself and call back into it, and one that waits in a view pulls further lines through
 * runInsideView from the same m_next. Failures are recorded, not thrown out of the run, and the
 * first one stops further lines from starting.
 */
#include "ScriptRun.h"

#include "host/frontend/Session.h"

#include "host/frontend/Colors.h"
#include "host/frontend/FormDocument.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/frontend/ActionRecord.h"
#include "host/frontend/Preview.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace host::headless {

namespace {

const Command *findCommand(const std::vector<Command> &commands, std::string_view verb)
{
    // The result points into `commands`, so it is good only while that vector stays unchanged.
    auto it = std::find_if(commands.begin(), commands.end(),
                           [&](const Command &command) { return command.verb == verb; });
    return it == commands.end() ? nullptr : &*it;
}

std::string formLabel(const Form &form)
{
    return std::filesystem::path(form.fileName()).stem().string();
}

} // namespace

// m_desktop receives *this while the members declared after it, the transcript and the failures
// among them, are not yet built; its constructor may keep the reference but not write or fail
// through it.
ScriptRun::ScriptRun(std::string_view text, const ScriptOptions &options)
    : m_options(options), m_desktop(*this)
{
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted though not stored, so the numbers in messages match
        // the script.
        ++number;
        Result<std::vector<std::string>> words = splitLine(line);
        if (!words) {
            // Splitting goes on after a bad line, so each bad line is reported; as the failures
            // are then not empty, run executes none of the lines.
            m_current = number;
            fail(words.reason());
        } else if (!words->empty()) {
            m_lines.push_back(ScriptLine{number, std::move(words).value()});
        }
    }
}

ScriptResult ScriptRun::run()
{
    for (const auto &[name, directory] : m_options.aliases) {
        if (AliasConfig::isAliasName(name))
            AliasConfig::instance().setOverride(name, directory);
        else
            fail("alias " + quote(name) + " for " + quote(directory) + ": not an alias name");
    }
    // Kept so that the desktop in place before the run can be put back at the end.
    Desktop &previous = host::desktop();
    setDesktop(&m_desktop);
    Session &session = Session::instance();
    // Stays -1 when tracing is off, which tells the clean-up below that there is nothing to
    // unsubscribe.
    int listener = -1;
    if (m_options.trace)
        listener = session.subscribe([this, &session](const Change &change) {
            // Only value and colour changes made by a handler are traced; those a script line
            // makes directly do not show as such.
            const bool traced = change.kind == Change::Kind::Value || change.kind == Change::Kind::Color;
            if (!traced || !change.byHandler || !change.form.isAssigned())
                return;
            const std::string where = formLabel(change.form) + ":" +
                                      session.document(change.form).path(change.objectId);
            if (change.kind == Change::Kind::Value)
                write("trace value " + where + " " +
                      quote(session.value(change.form, change.objectId)));
            else if (change.kind == Change::Kind::Color)
                write("trace color " + where + " " +
                      colorName(session.color(change.form, change.objectId)));
        });

    // An action that failed on some form says so once, when it ends.
    const int actions = addActionListener([this](const ActionRecord &action) {
        if (action.state == ActionState::Stopped)
            write("stopped " + quote(action.origin));
        for (const NameLeft &left : action.namesLeft)
            write("names-left " + quote(left.name) + " " + std::to_string(left.methods));
        if (action.count(FormOutcome::Staged) > 0)
            write("staged " + std::to_string(stagedCount()));
        const std::string summary = action.failureSummary();
        // The summary decides whether failures are written at all, so lines that should appear for
        // successful actions too belong above this return.
        if (summary.empty())
            return;
        write("failures " + quote(summary));
        for (const std::string &detail : action.failureDetails())
            write("failure " + quote(detail));
    });

    if (!m_options.previewDiff.empty())
        setPreview(true);
    // m_next moves on before the line executes, because a command that waits in a view continues
    // from it; otherwise it would execute itself again.
    while (!stopped() && m_next < m_lines.size())
        execute(m_lines[m_next++]);
    // Forms are closed while the desktop and listeners are still installed, so what closing causes
    // reaches the transcript.
    finish();
    endPreview();

    // The listeners hold `this` and must go before the run object does.
    removeActionListener(actions);
    if (listener >= 0)
        session.unsubscribe(listener);
    setDesktop(&previous);

    ScriptResult result;
    // Read only now, since finish and endPreview can still add failures.
    result.ok = m_failures.empty();
    for (const std::string &failure : m_failures)
        result.failures += failure + "\n";
    result.transcript = m_transcript;
    return result;
}

void ScriptRun::fail(const std::string &what)
{
    const std::string name = m_options.scriptName.empty() ? "script" : m_options.scriptName;
    const std::string place = m_current > 0 ? std::to_string(m_current) : "end";
    m_failures.push_back(name + ":" + place + ": " + what);
}

void ScriptRun::write(const std::string &transcriptLine)
{
    m_transcript += transcriptLine + "\n";
    // std::endl flushes, so the stream shows each line as it happens, even during a long wait.
    if (m_options.transcriptStream)
        *m_options.transcriptStream << transcriptLine << std::endl;
}

void ScriptRun::runInsideView(const std::string &title)
{
    // Drops a close that was signalled while no view was waiting; it would end this wait at once.
    m_viewClosed = false;
    while (!m_viewClosed && !stopped()) {
        if (m_next >= m_lines.size()) {
            fail("the script ended while view " + quote(title) + " was open");
            break;
        }
        execute(m_lines[m_next++]);
    }
    // Cleared again for nested views: the close that ended the inner wait must not end the outer
    // one too.
    m_viewClosed = false;
}

void ScriptRun::execute(const ScriptLine &line)
{
    m_current = line.number;
    // front() relies on the constructor storing no line without words.
    const bool isExpectation = line.words.front() == "expect";
    if (isExpectation && line.words.size() < 2) {
        fail("expect what?");
        return;
    }
    const std::string &verb = line.words[isExpectation ? 1 : 0];
    const Command *command = findCommand(isExpectation ? expectations() : actions(), verb);
    if (!command) {
        fail(std::string(isExpectation ? "unknown expectation " : "unknown action ") + quote(verb));
        return;
    }
    // The command sees only its own words: "expect" and the verb are cut off before the count is
    // checked against its limits.
    const Words words(line.words.begin() + (isExpectation ? 2 : 1), line.words.end());
    if (words.size() < command->minWords || words.size() > command->maxWords) {
        fail((isExpectation ? "expect " : "") + verb + ": wrong number of words (" +
             std::to_string(words.size()) + ")");
        return;
    }
    // Exceptions end here as failures, so the loop in run gets to its clean-up. In a view's wait
    // the inner call records the failure, and the outer wait then ends through stopped(). The
    // general handler comes last because handlers are tried in order.
    try {
        command->run(*this, words);
    } catch (const ScriptFailure &failure) {
        fail(failure.what());
    } catch (const HostError &error) {
        fail(error.what());
    } catch (const std::exception &error) {
        fail(std::string("unexpected failure: ") + error.what());
    }
}

void ScriptRun::finish()
{
    m_current = 0;
    // Leftover dialogs and answers are judged only after a run without failures, as a script cut
    // short would leave some anyway. The test is made once, so all of them are reported together.
    if (m_failures.empty()) {
        for (const Shown &dialog : m_desktop.unexpectedDialogs())
            fail("dialog " + kindWord(dialog.messageKind) + " " + quote(dialog.caption) + " " +
                 quote(dialog.text) + " (shown at line " + std::to_string(dialog.line) +
                 ") was not expected");
        for (const std::string &answer : m_desktop.answers())
            fail("answer " + quote(answer) + " was not used: no question came");
    }
    // Set around closeAll alone, so that dialogs raised by the closing can be told from those of
    // the script.
    m_finishing = true;
    Session::instance().closeAll();
    m_finishing = false;
}

void ScriptRun::endPreview()
{
    std::string error;
    // The diff has to be written before discardStaged drops what it describes. It is written after
    // a failed script as well.
    if (!m_options.previewDiff.empty() && !writeStagedDiff(m_options.previewDiff, error)) {
        m_current = 0;
        fail("the preview's diff was not written: " + error);
    }
    discardStaged();
    setPreview(false);
}

// Throws ScriptFailure when there is no form, which execute turns into a failure at the current
// line.
Form ScriptRun::targetForm() const
{
    if (m_target.isAssigned())
        return m_target;
    Form active = Session::instance().activeForm();
    if (!active.isAssigned())
        throw ScriptFailure("no form is active");
    return active;
}

Form ScriptRun::namedForm(const std::string &name) const
{
    Form form = Session::instance().find(name);
    // The name is tried as given first, then as a path under the base directory.
    if (!form.isAssigned())
        form = Session::instance().find(location(name));
    if (!form.isAssigned())
        throw ScriptFailure("no form " + quote(name) + " is open");
    return form;
}

int ScriptRun::objectId(const std::string &name, Form *form) const
{
    const Form target = targetForm();
    const int id = target.object(name).id();
    // Hands back the very form the id was looked up in, as an id means nothing without it. It is
    // left untouched when the lookup throws.
    if (form)
        *form = target;
    return id;
}

std::string ScriptRun::location(const std::string &name) const
{
    if (name.starts_with(":") || m_options.baseDirectory.empty() ||
        std::filesystem::path(name).is_absolute())
        return name;
    // With the base directory "base", "sub/a" becomes "a" in "sub" under "base".
    return (std::filesystem::path(m_options.baseDirectory) / name).string();
}

int number(const std::string &word)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up: "-5" passes, while "12x", "+5", an empty word and a value
    // too large for int are refused.
    if (error != std::errc() || end != word.data() + word.size())
        throw ScriptFailure(quote(word) + " is not a number");
    return value;
}

std::vector<std::pair<std::string, std::string>> fieldValues(const Words &words, std::size_t from)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = from; i < words.size(); ++i) {
        // Split at the first equals sign, so "A=b=c" gives A and "b=c", and "A=" gives an empty
        // value; "=b" is refused. Repeated fields are kept, in order.
        const std::size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
            throw ScriptFailure(quote(words[i]) + " is not Field=value");
        values.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    }
    return values;
}

} // namespace host::headless
