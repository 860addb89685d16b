// corvane rename: puts one request row into PRJ$PROP in place of the user's
// and presses the property change page's Do It button.

#include "commands/Command.h"

#include "batch/BatchCommand.h"
#include "batch/Preflight.h"
#include "batch/RequestTable.h"

#include "host/Strings.h"
#include "host/frontend/ObjectNames.h"

#include <memory>

namespace corvane {

namespace {

struct RenameOptions {
    BatchSettings settings{"rename"};
    std::string form;
    std::string object;
    std::string name;
};

// The path of the object once renamed ("boxOrder.btnOk" to btnSave gives
// "boxOrder.btnSave").
std::string renamedPath(const std::string &path, const std::string &name)
{
    // Only the last part of a path is replaced; a name without a dot is replaced whole, so "btnOk"
    // to btnSave gives "btnSave".
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? name : path.substr(0, dot + 1) + name;
}

// Whether a form the run passed over holds the object under its new name
// already: the change was made by an earlier run.
bool renamedBefore(const host::ActionRecord &record, const std::string &path)
{
    for (const host::FormRecord &form : record.forms) {
        // The form is loaded again, by its recorded path or, when that is empty, by its name. One
        // that cannot be loaded is skipped, since this only looks for evidence of an earlier
        // rename.
        CheckedForm checked("--form", form.path.empty() ? form.form : form.path);
        std::string ignored;
        if (checked.load(ignored) && checked.hasObject("--object", path, ignored))
            return true;
    }
    return false;
}

int rename(RenameOptions &options)
{
    BatchSettings &settings = options.settings;
    // Compared in upper case, so "all" works as well as "ALL".
    const bool all = host::upper(options.form) == "ALL";
    const std::string renamed = renamedPath(options.object, options.name);
    std::string error;
    if (!checkProject(error))
        return refuse(settings, error);
    RequestTable requests(":PROJECT:PRJ$PROP");
    // The property is fixed to Name, which makes the page's general property change a rename. Its
    // option is blank because no word of the command line supplies it.
    const std::vector<RequestValue> row{
        {"--form", "Target Form", options.form},
        {"--object", "Target Object", options.object},
        {"", "Target Property", "Name"},
        {"--name", "New Value", options.name},
    };
    // Everything from here to setAside only checks, so a refusal leaves both the forms and the
    // user's request rows as they were.
    if (!requests.checkWidths(row, error))
        return refuse(settings, error);
    if (!host::isValidObjectName(options.name))
        return refuse(settings, "--name " + options.name + ": not a valid object name (letters, "
                                "digits and _, beginning with a letter or _)");
    if (all) {
        if (!checkFormsList(settings.total, error))
            return refuse(settings, error);
    } else {
        CheckedForm target("--form", options.form);
        if (!target.load(error))
            return refuse(settings, error);
        std::string ignored;
        // Repeating a rename that already succeeded is not an error: if the old path is gone but
        // the new one exists, the command ends with 0. If neither exists, the error kept is the
        // one about the old path, as the second lookup writes to ignored.
        if (!target.hasObject("--object", options.object, error)) {
            if (!target.hasObject("--object", renamed, ignored))
                return refuse(settings, error);
            std::cerr << "corvane rename: " << options.form << " has " << renamed
                      << " already; nothing to do\n";
            return 0;
        }
        // Checked only for a single form; with ALL the forms are not opened beforehand, and the
        // run itself finds out.
        if (!target.canRename(options.object, "--name", options.name, error))
            return refuse(settings, error);
        settings.total = 1;
    }
    // The table must be emptied before the row is added, so that the page sees this request alone.
    // If addRow fails, the destructor puts the user's rows back.
    if (!requests.setAside(error) || !requests.addRow(row, error))
        return refuse(settings, error);

    const BatchOutcome outcome = runOnMainForm(
        settings,
        [](host::headless::BatchSession &session, std::string &reason) {
            return session.chooseMenu("Modify &Properties", reason);
        },
        "boxObjPropChange.btnDoIt");
    // Done before the outcome is judged, so the user's rows are back whatever the run came to, and
    // a failure to restore them is reported.
    if (!requests.putBack(error))
        return refuse(settings, error);
    // A form without the object is saved unchanged, as one whose object
    // already had the new name would be: only the forms themselves tell.
    const host::ActionRecord &record = outcome.record;
    // True only when ALL went through at least one form and none was saved, staged or failed. With
    // 8 forms seen and all those counts 0, renamedBefore decides: one form holding the new path
    // makes it false. It stands last because it loads forms, which the cheaper tests usually
    // spare.
    const bool nowhere = all && outcome.ran && record.seen() > 0 &&
                         record.count(host::FormOutcome::Saved) == 0 &&
                         record.count(host::FormOutcome::Staged) == 0 && record.failed() == 0 &&
                         !renamedBefore(record, renamed);
    if (nowhere)
        std::cerr << "corvane rename: no form of the forms list has an object " << options.object << "\n";
    // The same finding goes to the exit status handling and, inverted, into the report as
    // target_found.
    return finishCommand(settings, outcome, nowhere, {{"target_found", !nowhere}});
}

} // namespace

CommandRun defineRename(CLI::App &command)
{
    // Shared so that the fields CLI11 writes to are still there when the returned callable runs.
    auto options = std::make_shared<RenameOptions>();
    command.footer(
        "Renames an object in the form, or in every form of the forms list with --form ALL, as "
        "the property change page does with one request row: the page's own rows are set aside, "
        "this row alone is run, and theirs are put back.");
    command.add_option("--form", options->form, "the form to change, or ALL for every form of the forms list")
        ->type_name("FORM|ALL")
        ->required();
    command.add_option("--object", options->object, "the object to rename: its name or its path")
        ->type_name("PATH")
        ->required();
    command.add_option("--name", options->name, "its new name")->type_name("NEW")->required();
    addBatchOptions(command, options->settings);
    return [options] { return rename(*options); };
}

} // namespace corvane
