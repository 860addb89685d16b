// corvane replace-method: puts one request row into PRJ$METH in place of
// the user's and presses the method replacement page's Do It button.

#include "commands/Command.h"

#include "batch/BatchCommand.h"
#include "batch/Preflight.h"
#include "batch/RequestTable.h"

#include "host/Strings.h"

#include <memory>

namespace corvane {

namespace {

struct ReplaceOptions {
    BatchSettings settings{"replace-method"};
    std::string from;
    std::string object;
    std::string method;
    std::string to;
    std::string toObject;
};

// The name an object path ends with ("boxOrder.btnOk" gives "btnOk").
std::string lastName(const std::string &path)
{
    // A path without a dot is already a plain name and is returned as it is.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// Everything that can be found wrong before the run.
bool check(ReplaceOptions &options, const RequestTable &requests, const std::vector<RequestValue> &row,
           std::string &error)
{
    // The options are not const here because check also sets settings.total, which the run uses
    // later.
    if (!requests.checkWidths(row, error))
        return false;
    {
        // Tested in order of form, object and method, so the error names the first thing missing.
        // The block ends the source form's life before the target is loaded.
        CheckedForm source("--from", options.from);
        if (!source.load(error) || !source.hasObject("--object", options.object, error) ||
            !source.hasMethod(options.object, "--method", options.method, error))
            return false;
    }
    // With ALL only the forms list is checked. Whether any form has the target object shows after
    // the run, in nowhere.
    if (host::upper(options.to) == "ALL")
        return checkFormsList(options.settings.total, error);
    CheckedForm target("--to", options.to);
    options.settings.total = 2;
    return target.load(error) && target.hasObject("--to-object", options.toObject, error);
}

int replaceMethod(ReplaceOptions &options)
{
    BatchSettings &settings = options.settings;
    // Must come before the row is built, because the row takes its own copy of the name. With
    // --object boxOrder.btnOk and no --to-object, the target object is "btnOk", without its
    // container.
    if (options.toObject.empty())
        options.toObject = lastName(options.object);
    std::string error;
    if (!checkProject(error))
        return refuse(settings, error);
    RequestTable requests(":PROJECT:PRJ$METH");
    // Each value carries its option, so that a width error can name the word the user typed, even
    // for a target object that was filled in by default.
    const std::vector<RequestValue> row{
        {"--from", "Source Form", options.from},     {"--object", "Source Object", options.object},
        {"--method", "Source Method", options.method}, {"--to", "Target Form", options.to},
        {"--to-object", "Target Object", options.toObject},
    };
    // Runs before setAside, so a request that cannot work is refused without touching the user's
    // rows.
    if (!check(options, requests, row, error))
        return refuse(settings, error);
    // Setting aside comes first, since the page works through whatever rows the table holds. A
    // failure in addRow leaves the restoring to the destructor.
    if (!requests.setAside(error) || !requests.addRow(row, error))
        return refuse(settings, error);

    // The callback brings up the method replacement page; the last argument names the button to
    // press on it.
    const BatchOutcome outcome = runOnMainForm(
        settings,
        [](host::headless::BatchSession &session, std::string &reason) {
            return session.chooseMenu("Replace &Methods", reason);
        },
        "boxMethodReplace.btnDoIt");
    // The explicit call gives a failed restore a message and a failing command, which the
    // destructor could not do.
    if (!requests.putBack(error))
        return refuse(settings, error);
    const bool all = host::upper(options.to) == "ALL";
    // Only ALL can end this way: for a single target, check has already made sure the object is
    // there. The run must also have taken place, as an empty record proves nothing about the
    // forms.
    const bool nowhere = all && outcome.ran && passedOverEverywhere(outcome.record, {options.from});
    if (nowhere)
        std::cerr << "corvane replace-method: no form of the forms list has an object "
                  << options.toObject << "\n";
    // nowhere goes in so that a run which changed nothing for want of a target can be told from a
    // normal one; the report carries it as target_found.
    return finishCommand(settings, outcome, nowhere, {{"target_found", !nowhere}});
}

} // namespace

CommandRun defineReplaceMethod(CLI::App &command)
{
    // The callable keeps the options alive, as CLI11 fills them in only after this function has
    // returned.
    auto options = std::make_shared<ReplaceOptions>();
    command.footer(
        "Copies the method of an object of the source form into an object of the target form, "
        "or of every form of the forms list with --to ALL, as the method replacement page does "
        "with one request row: the page's own rows are set aside, this row alone is run, and "
        "theirs are put back. The page asks before it changes anything: --yes answers Yes.");
    command.add_option("--from", options->from, "the source form (:ALIAS:NAME.FSL)")
        ->type_name("FORM")
        ->required();
    command.add_option("--object", options->object, "the object of the source form holding the method")
        ->type_name("NAME")
        ->required();
    command.add_option("--method", options->method, "the method to copy (pushButton)")
        ->type_name("NAME")
        ->required();
    command.add_option("--to", options->to, "the target form, or ALL for every form of the forms list")
        ->type_name("FORM|ALL")
        ->required();
    // Not required, unlike the four before it: left empty, it is filled in by replaceMethod.
    command.add_option("--to-object", options->toObject,
                       "the object of each target form that receives it (default: the source "
                       "object's name)")
        ->type_name("NAME");
    addBatchOptions(command, options->settings);
    return [options] { return replaceMethod(*options); };
}

} // namespace corvane
