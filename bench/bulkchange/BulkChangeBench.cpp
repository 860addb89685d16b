// Times two bulk changes of a generated application through the headless
// desktop (corvane --script): replacing a method in "ALL" forms (page 2) and
// renaming an object in all of them (page 3). Beside each, in the same run
// and on the same files, two floors make the same change without the
// system: the host's form services alone, and plain nlohmann-json with the
// same atomic save. The system must stay within 1.3x the host floor. The
// method copy runs twice, without the journal (--no-journal) and with it,
// and the run with it is then undone (corvane undo): the journal must cost
// at most 1.15x, and the undo stay within 1.3x the host floor.
//
//   bulkchange_bench [--forms N] [--aliases N] [--rounds N] [--dir DIR] [--keep]
//
// With several rounds the verdict is taken on the median of each column.
//
// Each round also previews a method copy into ALL forms (corvane --script
// --preview DIFF): every form is staged and none written, so it must take no
// longer than the system's run that saves them; the diff of the staged
// forms, timed in this process at the end of the same preview, must be
// written in under 2 s. Built with the Qt desktop, the Changes window is
// timed on the same staged forms.

#include "FloorChange.h"

#include "BenchOptions.h"

#include "headless/ScriptRunner.h"
#include "install/Install.h"
#include "mainwindow/RegisterModules.h"
#include "samplegen/SampleApp.h"

#include "host/Aliases.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/frontend/ActionRecord.h"
#include "host/frontend/Preview.h"

#ifdef CORVANE_WITH_QT
#include "qt/ChangesWindow.h"
#include "qt/StagedFormsModel.h"

#include <QApplication>
#include <QListView>
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using corvane::bench::FormChange;

constexpr double allowedRatio = 1.3;
constexpr double allowedJournalRatio = 1.15;
constexpr double allowedDiffSeconds = 2.0;

struct Workspace {
    std::string dir;
    std::string project;
    corvane::samplegen::SampleApp app;
    std::vector<std::string> files; // every form file, in generation order
    std::vector<std::string> forms; // the same as ":ALIAS:FILE"
    std::string sourceObject;
    std::string sourceMethod;
    std::string sourceText;
    // The method copies of the system take their text from these forms, so
    // that each run changes every form: the floors set sourceText, the run
    // without the journal the text of SOURCE-A, the one with it SOURCE-B's.
    std::string sourceA = ":PROJECT:SOURCE-A.FSL", textA;
    std::string sourceB = ":PROJECT:SOURCE-B.FSL", textB;
    // The preview's, SOURCE-C's text.
    std::string sourceC = ":PROJECT:SOURCE-C.FSL", textC;
};

// The corvane program with these arguments; true when it exits 0.
bool runCorvane(const Workspace &ws, const std::string &name, std::vector<std::string> args)
{
    args.insert(args.begin(), CORVANE_BINARY);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The transcript goes to standard output: kept apart from the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (ws.dir + "/" + name + ".transcript").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, CORVANE_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The corvane program runs the script on its headless desktop; true when
// every expectation held.
bool runScript(const Workspace &ws, const std::string &name, const std::string &script,
               bool journal = true, const std::string &previewDiff = {})
{
    const std::string file = ws.dir + "/" + name + ".script";
    std::ofstream(file) << script;
    std::vector<std::string> args = {"--script", file, "--alias", "PROJECT=" + ws.project};
    if (!journal)
        args.push_back("--no-journal");
    if (!previewDiff.empty()) {
        args.push_back("--preview");
        args.push_back(previewDiff);
    }
    for (const std::string &option : ws.app.aliasOptions()) {
        args.push_back("--alias");
        args.push_back(option);
    }
    return runCorvane(ws, name, args);
}

// The source of the method copy: form 0 of the application, stored as
// :PROJECT:SOURCE.FSL, and its first object with a method that has text.
bool writeSource(const corvane::samplegen::SampleOptions &options, Workspace &ws)
{
    corvane::samplegen::SampleForm form = corvane::samplegen::sampleForm(options, 0);
    form.fileName = "SOURCE.FSL";
    for (std::size_t i = 1; i < form.objects.size() && ws.sourceText.empty(); ++i) {
        for (const corvane::samplegen::SampleMethod &method : form.objects[i].methods) {
            if (!method.source.empty() && form.objects[i].name[0] != '#') {
                ws.sourceObject = form.objects[i].name;
                ws.sourceMethod = method.name;
                ws.sourceText = method.source;
                break;
            }
        }
    }
    std::string error;
    if (ws.sourceText.empty() ||
        !corvane::samplegen::writeSampleForm(ws.project + "/SOURCE.FSL", form, error)) {
        std::cerr << "source form: " << (error.empty() ? "no method with text" : error) << "\n";
        return false;
    }
    for (auto [file, text, mark] : {std::tuple{"/SOURCE-A.FSL", &ws.textA, "\n// A"},
                                    std::tuple{"/SOURCE-B.FSL", &ws.textB, "\n// B"},
                                    std::tuple{"/SOURCE-C.FSL", &ws.textC, "\n// C"}}) {
        *text = ws.sourceText + mark;
        for (corvane::samplegen::SampleObject &object : form.objects)
            for (corvane::samplegen::SampleMethod &method : object.methods)
                if (object.name == ws.sourceObject && method.name == ws.sourceMethod)
                    method.source = *text;
        if (!corvane::samplegen::writeSampleForm(ws.project + file, form, error)) {
            std::cerr << "source form: " << error << "\n";
            return false;
        }
    }
    return true;
}

bool prepare(const std::string &dir, int forms, int aliases, Workspace &ws)
{
    ws.dir = dir;
    ws.project = dir + "/project";
    fs::create_directories(dir);
    // The install writes the alias PROJECT: into this run's own configuration,
    // and the journal's runs go into this run's own state directory.
    setenv("CORVANE_ALIASES", (dir + "/aliases.ini").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    host::AliasConfig::instance().load();

    corvane::samplegen::SampleOptions options;
    options.aliases = aliases;
    options.forms = forms;
    options.objectsPerForm = 40;
    options.methodsPerForm = 50; // about 35 KB a form, as the catalog benchmark
    options.longMethodEvery = 10;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!corvane::samplegen::generateSampleApp(dir + "/app", options, ws.app, error)) {
        std::cerr << "generating the application: " << error << "\n";
        return false;
    }
    const double generated = std::chrono::duration<double>(Clock::now() - start).count();
    if (!corvane::installProject(ws.project, false, error)) {
        std::cerr << "installing the project: " << error << "\n";
        return false;
    }
    if (!writeSource(options, ws))
        return false;
    for (const corvane::samplegen::SampleAlias &alias : ws.app.aliases) {
        host::AliasConfig::instance().setOverride(alias.name, alias.directory);
        for (const std::string &form : alias.forms) {
            ws.files.push_back(alias.directory + "/" + form);
            ws.forms.push_back(":" + alias.name + ":" + form);
        }
    }
    std::printf("%d forms in %d aliases, %.1f MB of form files (%.1f KB a form), generated in "
                "%.1f s\n",
                forms, aliases, double(ws.app.formBytes) / 1e6,
                double(ws.app.formBytes) / 1e3 / std::max(1, forms), generated);
    std::fflush(stdout);

    // The forms list, as the catalog page makes it.
    if (!runScript(ws, "catalog",
                   "open :PROJECT:CORV&APP\n"
                   "check boxCatalog.btnAliasesGet\ncheck boxCatalog.btnFormsGet\n"
                   "press boxCatalog.btnDoIt\n"
                   "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
                   "expect records :PROJECT:SYS$FRMS " + std::to_string(forms) + "\n"
                   "expect no-dialog\n")) {
        std::cerr << "cataloguing the forms failed\n";
        return false;
    }
    return true;
}

std::string scriptArgument(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string methodScript(const Workspace &ws, const std::string &sourceForm, const FormChange &change)
{
    return "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\npress boxMethodReplace.btnEmpty\n"
           "row boxMethodReplace.PRJ_METH " + scriptArgument("Source Form=" + sourceForm) + " " +
           scriptArgument("Source Object=" + ws.sourceObject) + " " +
           scriptArgument("Source Method=" + ws.sourceMethod) + " \"Target Form=ALL\" " +
           scriptArgument("Target Object=" + change.object) +
           "\nanswer \"Yes\"\npress boxMethodReplace.btnDoIt\n"
           "expect dialog question \"Verify\" \"Corvane is about to replace the methods you "
           "specified in all forms through-out the system. Is this what you want?\"\n"
           "expect no-dialog\n";
}

std::string renameScript(const FormChange &change)
{
    return "open :PROJECT:CORV&APP\nmenu \"Modify &Properties\"\npress boxObjPropChange.btnProperties\n"
           "row boxObjPropChange.PRJ_PROP \"Target Form=ALL\" " +
           scriptArgument("Target Object=" + change.object) + " \"Target Property=Name\" " +
           scriptArgument("New Value=" + change.newName) +
           "\npress boxObjPropChange.btnDoIt\n"
           "expect record :PROJECT:PRJ$PROP 1 \"Status=Request Ackowledged\"\n"
           "expect no-dialog\n";
}

// Every 97th form and the last show the change; untimed.
bool changed(const Workspace &ws, const FormChange &change)
{
    std::vector<std::size_t> sample;
    for (std::size_t i = 0; i < ws.forms.size(); i += 97)
        sample.push_back(i);
    sample.push_back(ws.forms.size() - 1);
    for (std::size_t i : sample) {
        host::Form frm;
        if (!frm.load(ws.forms[i]))
            return false;
        bool ok = false;
        try {
            ok = change.newName.empty()
                     ? frm.object(change.object).methodGet(change.method) == change.text
                     : frm.object(change.newName).name() == change.newName;
        } catch (const host::HostError &) {
        }
        frm.close();
        if (!ok) {
            std::cerr << ws.forms[i] << " does not show the change\n";
            return false;
        }
    }
    return true;
}

struct Figures {
    double system = 0, host = 0, plain = 0;
    double withoutJournal = 0, undo = 0; // the method copy only
    bool ok = true;

    void time(double Figures::*slot, const std::function<bool()> &work)
    {
        const Clock::time_point start = Clock::now();
        ok = work() && ok;
        this->*slot = std::chrono::duration<double>(Clock::now() - start).count();
    }
};

double ratio(double a, double b)
{
    return a / std::max(b, 1e-9);
}

void print(const char *title, const Figures &f, std::size_t forms)
{
    std::printf("%-22s %9.2fs %9.2fs %9.2fs %8.2fx %8.2fx %8.2f ms/form%s\n", title, f.system,
                f.host, f.plain, ratio(f.system, f.host), ratio(f.system, f.plain),
                1e3 * f.system / double(std::max<std::size_t>(forms, 1)), f.ok ? "" : "  FAILED");
    if (f.withoutJournal > 0)
        std::printf("%-22s %9.2fs without the journal (%.2fx), undo %.2fs (%.2fx the host floor)\n",
                    "", f.withoutJournal, ratio(f.system, f.withoutJournal), f.undo,
                    ratio(f.undo, f.host));
}

bool reported(long changedForms, const std::string &error)
{
    if (changedForms < 0)
        std::cerr << "floor: " << error << "\n";
    return changedForms >= 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of each column over the rounds.
Figures medians(const std::vector<Figures> &rounds)
{
    Figures m;
    for (double Figures::*slot : {&Figures::system, &Figures::host, &Figures::plain,
                                  &Figures::withoutJournal, &Figures::undo}) {
        std::vector<double> values;
        for (const Figures &f : rounds)
            values.push_back(f.*slot);
        m.*slot = median(values);
    }
    for (const Figures &f : rounds)
        m.ok = m.ok && f.ok;
    return m;
}

// A preview of a method copy into ALL forms, and the diff of what it staged.
struct PreviewFigures {
    double run = 0;  // the corvane program, its diff included
    double diff = 0; // the diff alone, at the end of the same preview in this process
    long files = 0;  // files the diff names
    // The Changes window on the same staged forms: shown with the first
    // form's changes, and another form's changes on selection (-1 without Qt).
    double window = -1;
    double select = -1;
    bool ok = true;
};

long filesInDiff(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    long files = 0;
    for (std::string line; std::getline(in, line);)
        files += line.starts_with("+++ b/");
    return files;
}

#ifdef CORVANE_WITH_QT
void timeChangesWindow(PreviewFigures &p)
{
    Clock::time_point start = Clock::now();
    host::qt::ChangesWindow window;
    window.show();
    QApplication::processEvents();
    p.window = std::chrono::duration<double>(Clock::now() - start).count();
    const int rows = window.model()->rowCount();
    start = Clock::now();
    window.formsList()->setCurrentIndex(window.model()->index(rows / 2));
    QApplication::processEvents();
    p.select = std::chrono::duration<double>(Clock::now() - start).count();
    p.ok = p.ok && std::size_t(rows) == host::stagedCount();
}
#endif

// The preview's script in this process: the diff is written, and timed, when
// the press of Do_It! ends, while everything is still staged.
void timeInProcess(const std::string &script, const std::string &file, PreviewFigures &p)
{
    static const bool registered = (corvane::registerModules(), true);
    (void)registered;
    p.diff = -1;
    const int listener = host::addActionListener([&](const host::ActionRecord &action) {
        if (action.origin.find("btnDoIt") == std::string::npos)
            return;
        const Clock::time_point start = Clock::now();
        std::string error;
        if (host::writeStagedDiff(file, error))
            p.diff = std::chrono::duration<double>(Clock::now() - start).count();
        else
            std::cerr << "diff: " << error << "\n";
#ifdef CORVANE_WITH_QT
        timeChangesWindow(p);
#endif
    });
    const host::headless::ScriptResult result = host::headless::runScript("preview on\n" + script);
    host::removeActionListener(listener);
    if (!result.ok) {
        std::cerr << result.failures;
        p.ok = false;
    }
}

// `unchanged`: what every form must still hold after the preview.
PreviewFigures preview(const Workspace &ws, const std::string &target, const FormChange &unchanged)
{
    const FormChange change = {target, ws.sourceMethod, ws.textC, {}};
    const std::string script = methodScript(ws, ws.sourceC, change);
    PreviewFigures p;
    const std::string diff = ws.dir + "/preview.diff";
    const Clock::time_point start = Clock::now();
    p.ok = runScript(ws, "preview", script, true, diff);
    p.run = std::chrono::duration<double>(Clock::now() - start).count();
    p.files = filesInDiff(diff);
    timeInProcess(script, ws.dir + "/preview-in-process.diff", p);
    p.ok = p.ok && p.diff >= 0 && p.files == long(ws.forms.size()) &&
           filesInDiff(ws.dir + "/preview-in-process.diff") == p.files && changed(ws, unchanged);
    return p;
}

void printPreview(const PreviewFigures &p, const Figures &method)
{
    std::printf("%-22s %9.2fs %9.2fx system  diff of %ld forms %6.2fs%s\n", "preview method ALL",
                p.run, ratio(p.run, method.system), p.files, p.diff, p.ok ? "" : "  FAILED");
    if (p.window >= 0)
        std::printf("%-22s %9.3fs shown, %.3fs for another form's changes\n", "changes window",
                    p.window, p.select);
}

PreviewFigures medians(const std::vector<PreviewFigures> &rounds)
{
    PreviewFigures m = rounds.front();
    for (double PreviewFigures::*slot :
         {&PreviewFigures::run, &PreviewFigures::diff, &PreviewFigures::window, &PreviewFigures::select}) {
        std::vector<double> values;
        for (const PreviewFigures &p : rounds)
            values.push_back(p.*slot);
        m.*slot = median(values);
    }
    for (const PreviewFigures &p : rounds)
        m.ok = m.ok && p.ok;
    return m;
}

bool runRounds(const Workspace &ws, int rounds)
{
    using corvane::bench::floorHost;
    using corvane::bench::floorPlain;
    std::printf("%-22s %10s %10s %10s %9s %9s\n", "change", "system", "host floor", "plain floor",
                "vs host", "vs plain");
    std::vector<Figures> methods, renames;
    std::vector<PreviewFigures> previews;
    // An object every form has; each rename gives it a new name.
    std::string target = "#Page1";
    std::string error;
    for (int round = 1; round <= rounds; ++round) {
        const FormChange method = {target, ws.sourceMethod, ws.sourceText, {}};
        const FormChange withoutJournal = {target, ws.sourceMethod, ws.textA, {}};
        const FormChange withJournal = {target, ws.sourceMethod, ws.textB, {}};
        Figures m;
        m.time(&Figures::plain, [&] { return reported(floorPlain(ws.files, method, error), error); });
        m.time(&Figures::host, [&] { return reported(floorHost(ws.forms, method, error), error); });
        m.time(&Figures::withoutJournal, [&] {
            return runScript(ws, "method", methodScript(ws, ws.sourceA, withoutJournal), false);
        });
        m.ok = m.ok && changed(ws, withoutJournal);
        m.time(&Figures::system,
               [&] { return runScript(ws, "method", methodScript(ws, ws.sourceB, withJournal)); });
        m.ok = m.ok && changed(ws, withJournal);
        m.time(&Figures::undo, [&] { return runCorvane(ws, "undo", {"undo"}); });
        m.ok = m.ok && changed(ws, withoutJournal);
        print("method into ALL forms", m, ws.files.size());
        methods.push_back(m);
        previews.push_back(preview(ws, target, withoutJournal));
        printPreview(previews.back(), m);

        const std::string n = std::to_string(round);
        Figures r;
        FormChange step = {target, {}, {}, "pgPlain" + n};
        r.time(&Figures::plain, [&] { return reported(floorPlain(ws.files, step, error), error); });
        step = {step.newName, {}, {}, "pgHost" + n};
        r.time(&Figures::host, [&] { return reported(floorHost(ws.forms, step, error), error); });
        step = {step.newName, {}, {}, "pgSystem" + n};
        r.time(&Figures::system, [&] { return runScript(ws, "rename", renameScript(step)); });
        r.ok = r.ok && changed(ws, step);
        target = step.newName;
        print("rename in ALL forms", r, ws.files.size());
        renames.push_back(r);
        std::fflush(stdout);
    }
    const Figures method = medians(methods), rename = medians(renames);
    std::printf("median of %d round(s):\n", rounds);
    print("method into ALL forms", method, ws.files.size());
    print("rename in ALL forms", rename, ws.files.size());
    const PreviewFigures previewed = medians(previews);
    printPreview(previewed, method);
    bool met = true;
    for (const Figures &f : {method, rename})
        met = met && f.ok && f.system <= allowedRatio * f.host;
    const bool journalMet = method.system <= allowedJournalRatio * method.withoutJournal &&
                            method.undo <= allowedRatio * method.host;
    std::printf("limit: system within %.1fx the host floor: %s\n", allowedRatio, met ? "met" : "NOT MET");
    std::printf("limit: the journal within %.2fx, its undo within %.1fx the host floor: %s\n",
                allowedJournalRatio, allowedRatio, journalMet ? "met" : "NOT MET");
    const bool previewMet = previewed.ok && previewed.run <= method.system &&
                            previewed.diff < allowedDiffSeconds;
    std::printf("limit: preview no longer than the system's run, its diff under %.0f s: %s\n",
                allowedDiffSeconds, previewMet ? "met" : "NOT MET");
    return met && journalMet && previewMet;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef CORVANE_WITH_QT
    // The Changes window is timed without being seen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
#endif
    CLI::App app("Times a method copy and a rename into ALL forms of a sample application by the "
                 "corvane program against the floor of the same change done directly.",
                 "bulkchange_bench");
    corvane::bench::SampleWorkspace workspace;
    int rounds = 3;
    corvane::bench::addWorkspaceOptions(app, workspace);
    app.add_option("--rounds", rounds, "rounds; the best is shown")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    if (const auto status = corvane::cli::parseArguments(app, argc, argv))
        return *status;
    if (!corvane::bench::ensureDirectory(workspace, "corvane-bulkchange"))
        return 1;
    const int forms = workspace.forms, aliases = workspace.aliases;
    const bool keep = workspace.keep;
    const std::string dir = workspace.dir;
    Workspace ws;
    const bool ok = prepare(dir, forms, aliases, ws) && runRounds(ws, rounds);
    if (!keep)
        fs::remove_all(dir);
    return ok ? 0 : 1;
}
