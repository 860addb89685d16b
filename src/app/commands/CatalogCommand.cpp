// corvane catalog: checks the catalog page's boxes and presses its Do It
// button, as a user at the desktop would.

#include "commands/Command.h"

#include "batch/BatchCommand.h"
#include "batch/Preflight.h"
#include "batch/RequestTable.h"

#include "host/Tables.h"

#include <memory>

namespace corvane {

namespace {

// One row of the catalog page's grid.
struct CatalogRow {
    const char *option;
    const char *get;
    const char *update; // nullptr: the row has no Update box
    const char *review;
    const char *table;  // the catalogue table it fills
};

// The order matters: formsToGoThrough reads indexes 2, 3 and 4 as forms, source and objects, and
// the help texts in defineCatalog are matched to the rows by index.
const CatalogRow rows[] = {
    {"--aliases", "btnAliasesGet", nullptr, "btnAliasesReview", ":PROJECT:SYS$ALSS"},
    {"--tables", "btnTblsGet", "btnTblsUpdate", "btnTblsReview", ":PROJECT:SYS$TBLS"},
    {"--forms", "btnFormsGet", "btnFormsUpdate", "btnFormsReview", ":PROJECT:SYS$FRMS"},
    {"--source", "btnFrmsSrcGet", "btnFrmsSrcUpdate", "btnFrmsSrcReview", ":PROJECT:SYS$CODE"},
    {"--objects", "btnObjsGet", "btnObjsUpdate", "btnObjsReview", ":PROJECT:SYS$UIOS"},
};
constexpr std::size_t rowCount = std::size(rows);

struct CatalogOptions {
    BatchSettings settings{"catalog"};
    bool update = false;
    bool chosen[rowCount] = {};
    std::vector<std::string> excluded;
};

// The forms the source and object catalogues go through, when the run does
// not list the forms anew first.
long formsToGoThrough(const bool chosen[])
{
    // No count can be given when the forms are listed anew in the same run, as the present list
    // may then be out of date, nor when neither source nor objects are chosen.
    if (chosen[2] || (!chosen[3] && !chosen[4]))
        return -1;
    long forms = 0;
    std::string ignored;
    // A forms list that fails its check only costs the count here; it does not refuse the command.
    if (!checkFormsList(forms, ignored))
        return -1;
    // Each of the two catalogues goes through every form once: 12 forms give 12 with --source
    // alone and 24 with --source and --objects.
    return forms * ((chosen[3] ? 1 : 0) + (chosen[4] ? 1 : 0));
}

int catalog(CatalogOptions &options)
{
    BatchSettings &settings = options.settings;
    bool chosen[rowCount];
    // No row flag at all means every row, so plain "corvane catalog" fills all five tables, while
    // --tables --forms chooses just those two.
    const bool none = std::none_of(std::begin(options.chosen), std::end(options.chosen), [](bool c) { return c; });
    for (std::size_t i = 0; i < rowCount; ++i)
        chosen[i] = none || options.chosen[i];

    std::string error;
    if (!checkProject(error))
        return refuse(settings, error);
    // Declared before any early return that follows a change, so that its destructor puts the
    // user's rows back on those paths too.
    RequestTable exclusions(":PROJECT:PRJ$EXCL");
    std::vector<RequestValue> excluded;
    for (const std::string &alias : options.excluded)
        excluded.push_back({"--exclude", "Aliases to Exclude", alias});
    // Widths and aliases are all checked before setAside, so a bad --exclude is refused with the
    // user's rows untouched.
    if (!exclusions.checkWidths(excluded, error))
        return refuse(settings, error);
    for (const std::string &alias : options.excluded)
        if (!checkAlias(alias, error))
            return refuse(settings, "--exclude " + alias + ": " + error);
    // Without --exclude the table is left alone and the page's own exclusion rows stay in force.
    if (!options.excluded.empty()) {
        if (!exclusions.setAside(error))
            return refuse(settings, error);
        // One row for each alias, each with its single field filled.
        for (const RequestValue &alias : excluded)
            if (!exclusions.addRow({alias}, error))
                return refuse(settings, error);
    }

    settings.total = formsToGoThrough(chosen);
    const BatchOutcome outcome = runOnMainForm(
        settings,
        [&](host::headless::BatchSession &session, std::string &reason) {
            for (std::size_t i = 0; i < rowCount; ++i) {
                if (!chosen[i])
                    continue;
                // With --update, a row that has no Update box falls back to its Get box: --update
                // --aliases checks btnAliasesGet, --update --tables checks btnTblsUpdate.
                const char *box = options.update && rows[i].update ? rows[i].update : rows[i].get;
                // Review is checked in addition to the Get or Update box. The first box that
                // cannot be set ends the preparation with its reason.
                if (!session.setChecked(box, true, reason) ||
                    (settings.review && !session.setChecked(rows[i].review, true, reason)))
                    return false;
            }
            return true;
        },
        "boxCatalog.btnDoIt");
    // Called here rather than left to the destructor so that a failure can be reported. When
    // nothing was set aside it succeeds without doing anything.
    if (!exclusions.putBack(error))
        return refuse(settings, error);

    nlohmann::json records = nlohmann::json::object();
    for (std::size_t i = 0; i < rowCount; ++i) {
        host::TCursor cursor;
        // A chosen table that cannot be opened is left out of the records, which keeps it distinct
        // from one that opened with 0 rows.
        if (chosen[i] && cursor.open(rows[i].table))
            records[rows[i].table] = cursor.nRecords();
    }
    return finishCommand(settings, outcome, false, {{"records", records}});
}

} // namespace

CommandRun defineCatalog(CLI::App &command)
{
    // Shared with the returned callable: CLI11 keeps references to these fields and writes them
    // while parsing, after this function has returned.
    auto options = std::make_shared<CatalogOptions>();
    command.footer(
        "Catalogues the application into the tables of the project directory, as the catalog "
        "page does: checks the Get box (or with --update the Update box) of each row named and "
        "presses Do it!. Without a row, every row. Aliases listed with --exclude are left out of "
        "the alias catalogue in place of the page's own exclusion rows, which are put back "
        "afterwards.");
    command.add_flag("--update", options->update, "add to the catalogue instead of getting it anew");
    const char *what[rowCount] = {"the aliases (SYS$ALSS)", "the table files (SYS$TBLS)",
                                  "the form files (SYS$FRMS)", "the forms' method source (SYS$CODE)",
                                  "the forms' UI objects (SYS$UIOS)"};
    for (std::size_t i = 0; i < rowCount; ++i)
        command.add_flag(rows[i].option, options->chosen[i], std::string("catalogue ") + what[i]);
    command.add_option("--exclude", options->excluded, "leave the alias out of the alias catalogue")
        ->type_name("ALIAS");
    CLI::Option *review = command.add_flag(
        "--review", options->settings.review,
        "then write each catalogue table named to standard output: a line \"# TABLE\", a header "
        "of its fields and its rows, tab-separated");
    addBatchOptions(command, options->settings);
    // Must follow addBatchOptions, because get_option throws when the option has not been added
    // yet.
    review->excludes(command.get_option("--json"));
    return [options] { return catalog(*options); };
}

} // namespace corvane
