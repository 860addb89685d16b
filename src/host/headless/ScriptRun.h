#pragma once

#include "HeadlessDesktop.h"
#include "ScriptCommand.h"
#include "ScriptLine.h"

#include "headless/ScriptRunner.h"

#include "host/Forms.h"

#include <string>
#include <string_view>
#include <vector>

namespace host::headless {

// One run of a driver script on the headless desktop.
class ScriptRun {
public:
    ScriptRun(std::string_view text, const ScriptOptions &options);
    ScriptResult run();

    int lineNumber() const { return m_current; }
    // A failure at the current line; the run stops after the line.
    void fail(const std::string &what);
    void write(const std::string &transcriptLine);
    // Goes on with the script inside a kept view's wait, until close-view.
    void runInsideView(const std::string &title);
    void viewClosed() { m_viewClosed = true; }
    // Closing the forms left open: dialogs are still written, not judged.
    bool isFinishing() const { return m_finishing; }

    HeadlessDesktop &desktop() { return m_desktop; }

    // --- for the actions and expectations --------------------------------
    // The form that object lines address: the one named by `in`, else the
    // active form.
    Form targetForm() const;
    void setTarget(Form form) { m_target = std::move(form); }
    Form namedForm(const std::string &name) const;
    // The object's id in the target form; the form with it.
    int objectId(const std::string &name, Form *form = nullptr) const;
    // Alias notation and absolute paths as they are, others under the base
    // directory.
    std::string location(const std::string &name) const;

private:
    void execute(const ScriptLine &line);
    bool stopped() const { return !m_failures.empty(); }
    void finish();
    // Writes the preview's diff when asked to; the staged forms go with the
    // desktop.
    void endPreview();

    std::vector<ScriptLine> m_lines;
    std::size_t m_next = 0;
    int m_current = 0;
    ScriptOptions m_options;
    HeadlessDesktop m_desktop;
    std::string m_transcript;
    std::vector<std::string> m_failures;
    Form m_target;
    bool m_viewClosed = false;
    bool m_finishing = false;
};

} // namespace host::headless
