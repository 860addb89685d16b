// Previews of the method replacement and property change pages: the forms'
// saves are staged, shown and applied or discarded, on the small application.

#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include "host/Forms.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

// POSIX leaves this declaration to the program. Passing it on gives child programs the environment
// of the test.
extern char **environ;

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

const std::string methodsPage = "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\n";
// Holds just the menu step, so the project form must already be open; a script that starts on this
// page has to open it first.
const std::string propertiesPage = "menu \"Modify &Properties\"\n";
// Ends with a line end, unlike the shared function of the same name, so it can be followed
// directly by another script line.
const std::string verifyAsked =
    "expect dialog question \"Verify\" \"Corvane is about to replace the methods you specified "
    "in all forms through-out the system. Is this what you want?\"\n";

// One run of page 2 or page 3: the rows typed in and Do_It! pressed.
std::string methodRun(const std::vector<Fields> &rows)
{
    // Clearing the table first keeps the rows of an earlier press in the same script from being
    // run again.
    std::string script = "press boxMethodReplace.btnEmpty\n";
    for (const Fields &row : rows)
        script += typedRow("boxMethodReplace.PRJ_METH", row) + "\n";
    return script + "answer \"Yes\"\npress boxMethodReplace.btnDoIt\n" + verifyAsked;
}

// Property changes ask no question, so no answer is given here and no dialog is expected.
std::string renameRun(const std::vector<Fields> &rows)
{
    std::string script = "press boxObjPropChange.btnProperties\n";
    for (const Fields &row : rows)
        script += typedRow("boxObjPropChange.PRJ_PROP", row) + "\n";
    return script + "press boxObjPropChange.btnDoIt\n";
}

Fields methodRow(const std::string &source, const std::string &object, const std::string &method,
                 const std::string &target, const std::string &targetObject)
{
    return {{"Source Form", source}, {"Source Object", object}, {"Source Method", method},
            {"Target Form", target}, {"Target Object", targetObject}};
}

Fields renameRow(const std::string &target, const std::string &object, const std::string &name)
{
    // A rename is requested as a change of the property Name, with the new name as its value.
    return {{"Target Form", target}, {"Target Object", object}, {"Target Property", "Name"},
            {"New Value", name}};
}

std::string stagedMethod(const AliasFile &form, const std::string &object, const std::string &method,
                         const std::string &source)
{
    return "expect staged-method " + form.text() + " " + scriptArgument(object) + " " + method + " " +
           scriptArgument(source) + "\n";
}

std::string stagedRename(const AliasFile &form, const std::string &from, const std::string &to)
{
    return "expect staged-rename " + form.text() + " " + scriptArgument(from) + " " +
           scriptArgument(to) + "\n";
}

// Of the four forms below, ORDERS is the source and INVOICES has no btnCancel, so this row changes
// just CUSTOMERS and the form with the long name.
const Fields okIntoAllCancels = methodRow(orders, "btnOk", "pushButton", "ALL", "btnCancel");
const std::vector<std::string> fourForms = {kOrders, kCustomers, kInvoices, kLongName};
const std::vector<AliasFile> fourFiles = {appOrders, appCustomers, appInvoices, appLongName};

// Every file of a directory: its bytes and when it was last written.
struct FileState {
    std::string bytes;
    struct timespec modified {};
    bool operator==(const FileState &other) const
    {
        // The time counts as well as the bytes, so a file rewritten with identical contents is
        // still noticed. Nanoseconds are compared because two writes can fall within one second.
        return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::map<std::string, FileState> directoryState(const std::string &directory)
{
    // Keyed by file name, so comparing two maps also shows a file that was added or removed, such
    // as a temporary one left behind.
    std::map<std::string, FileState> files;
    for (const auto &entry : fs::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        struct stat status {};
        ::stat(entry.path().c_str(), &status);
        files[entry.path().filename().string()] = {bytes.str(), status.st_mtim};
    }
    return files;
}

// Runs a program to its end; its exit status, or -1 when it could not run.
int runProgram(std::vector<std::string> args)
{
    // The spawn call wants writable, null-terminated arguments. These pointers lead into args,
    // which is a copy of its own and must not change while they are in use.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Nothing is staged outside a script's run: a load reads the file.
std::string methodOnDisk(PageFixture &fixture, const AliasFile &form, const std::string &object,
                         const std::string &method)
{
    host::Form design;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(design.load(fixture.aliasDirectory(form.alias) + "/" + form.file)) << host::lastError();
    const std::string source = design.object(object).methodGet(method);
    design.close();
    return source;
}

TEST(Preview, MethodCopyIntoAllAppliedEqualsTheSameRunWithout)
{
    // The same script text drives both fixtures, so a difference in the files can only come from
    // previewing and applying.
    const std::string run = methodsPage + methodRun({okIntoAllCancels}) + "expect no-dialog\n";
    PageFixture saved;
    layOutSmallApp(saved, fourForms, {}, true);
    saved.runAndCheck(run, {appOrders, appInvoices});

    PageFixture previewed;
    layOutSmallApp(previewed, fourForms, {}, true);
    // Staged, shown, and nothing written.
    previewed.runAndCheck("preview on\n" + run + "expect preview on\n" +
                              "expect staged APP/CUSTOMERS.FSL APP/" + kLongName + "\n" +
                              stagedMethod(appCustomers, "btnCancel", "pushButton", kOrdersOk) +
                              stagedMethod({"APP", kLongName}, "#Page1.btnCancel", "pushButton",
                                           kOrdersOk),
                          fourFiles);
    // The first preview ended with its script, so the run is staged again here before it is
    // applied. With nothing after them, the last two lines expect no form left staged and no
    // failure.
    previewed.runAndCheck("preview on\n" + run + "apply\nexpect staged\nexpect failures\n", {});
    for (const AliasFile &file : fourFiles)
        EXPECT_EQ(previewed.bytes(file), saved.bytes(file)) << file.text();
}

// The second row finds fldA only if it loads the staged form, as the file still says fldQty. The
// two steps are shown as one rename from fldQty to fldB, without the name in between.
TEST(Preview, ChainedRenameSeesTheStagedFirstRename)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        "preview on\nopen :PROJECT:CORV&APP\n" + propertiesPage +
            renameRun({renameRow(orders, "fldQty", "fldA"), renameRow(orders, "fldA", "fldB")}) +
            "expect staged APP/ORDERS.FSL\n" +
            stagedRename(appOrders, "#Page1.boxOrder.fldQty", "#Page1.boxOrder.fldB") +
            "expect objects APP/ORDERS.FSL \"#Page1.boxOrder.fldB\"\n"
            // The request table is written as usual.
            "expect record :PROJECT:PRJ$PROP 2 \"Status=Request Ackowledged\"\n"
            "expect no-dialog\n",
        {appOrders, appCustomers, appInvoices});
}

TEST(Preview, StagingAccumulatesOverPressesOfDoItOnEitherPage)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    // The first press stages CUSTOMERS, the second renames an object in that same form, and the
    // third adds ORDERS, which gives the counts 1, 1 and 2. The copied method must be found under
    // btnHalt, the name its object has after both renames.
    const std::string script =
        "preview on\n" + methodsPage +
        methodRun({methodRow(orders, "btnOk", "pushButton", customers, "btnCancel")}) +
        propertiesPage + renameRun({renameRow(customers, "btnCancel", "btnStop")}) +
        renameRun({renameRow(customers, "btnStop", "btnHalt"), renameRow(orders, "btnOk", "btnAccept")}) +
        "expect staged APP/CUSTOMERS.FSL APP/ORDERS.FSL\n" +
        stagedMethod(appCustomers, "btnHalt", "pushButton", kOrdersOk) +
        stagedRename(appCustomers, "#Page1.btnCancel", "#Page1.btnHalt") +
        stagedRename(appOrders, "#Page1.boxOrder.btnOk", "#Page1.boxOrder.btnAccept") +
        "expect no-dialog\n";
    const auto before = directoryState(fixture.aliasDirectory("APP"));
    // The script is run without the combined check because the transcript is needed for the counts
    // below.
    const host::headless::ScriptResult result = fixture.run(script);
    EXPECT_TRUE(result.ok) << result.failures << result.transcript;
    // Each press says how many forms are staged in all.
    EXPECT_NE(result.transcript.find("staged 1\nstaged 1\nstaged 2\n"), std::string::npos)
        << result.transcript;
    EXPECT_EQ(directoryState(fixture.aliasDirectory("APP")), before);
}

TEST(Preview, DiscardLeavesEveryFileUntouched)
{
    PageFixture fixture;
    layOutSmallApp(fixture, fourForms, {}, true);
    // Taken before the run, so that even a write that was later undone would show in the time of
    // the file.
    const auto before = directoryState(fixture.aliasDirectory("APP"));
    fixture.runAndCheck("preview on\n" + methodsPage + methodRun({okIntoAllCancels}) +
                            "expect staged APP/CUSTOMERS.FSL APP/" + kLongName +
                            "\ndiscard\nexpect staged\n"
                            // Loads see the files again.
                            "expect method APP/CUSTOMERS.FSL btnCancel pushButton \"\"\n"
                            "expect no-dialog\n",
                        {});
    EXPECT_EQ(directoryState(fixture.aliasDirectory("APP")), before);
}

// The first row stages CUSTOMERS, the second ends the run on its missing source, and the third is
// never reached, so INVOICES is not staged. The 3 forms counted are ORDERS, CUSTOMERS and the
// missing one.
TEST(Preview, FailureHalfwayKeepsWhatWasStagedAndAppliesNothing)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        "preview on\n" + methodsPage +
            methodRun({methodRow(orders, "btnOk", "pushButton", customers, "btnCancel"),
                       methodRow(missing, "btnOk", "pushButton", invoices, "fldTotal"),
                       methodRow(orders, "fldQty", "newValue", invoices, "fldTotal")}) +
            problemShown("Couldn't load form " + missing) + "\n" +
            "expect failures \"1 of 3 forms not loaded: no such form file\"\n" +
            "expect staged APP/CUSTOMERS.FSL\n" +
            stagedMethod(appCustomers, "btnCancel", "pushButton", kOrdersOk) + "expect no-dialog\n",
        {appOrders, appCustomers, appInvoices});
}

TEST(Preview, ApplyOfSomeFormsLeavesTheOthersStaged)
{
    PageFixture fixture;
    layOutSmallApp(fixture, fourForms, {}, true);
    const std::string longNameBefore = fixture.bytes(appLongName);
    fixture.runAndCheck("preview on\n" + methodsPage + methodRun({okIntoAllCancels}) +
                            "apply :APP:CUSTOMERS.FSL\nexpect failures\n"
                            "expect staged APP/" + kLongName + "\n" +
                            stagedMethod({"APP", kLongName}, "btnCancel", "pushButton", kOrdersOk) +
                            "expect no-dialog\n",
                        {appOrders, appInvoices});
    // Read from the file after the script has ended, since a load inside the script would also see
    // changes that are merely staged.
    EXPECT_EQ(methodOnDisk(fixture, appCustomers, "btnCancel", "pushButton"), kOrdersOk);
    EXPECT_EQ(fixture.bytes(appLongName), longNameBefore);
}

// Compares two ways to the same result: one fixture saves directly, the other has the program
// write a diff that git then applies. The rename under ALL changes ORDERS as well, so three forms
// must appear in the diff, while INVOICES has neither object and must not.
TEST(Preview, HeadlessDiffAppliedByGitEqualsTheRealRun)
{
    const std::string run = methodsPage + methodRun({okIntoAllCancels}) + propertiesPage +
                            renameRun({renameRow("ALL", "fldQty", "fldAmount")}) +
                            "expect no-dialog\n";
    PageFixture saved;
    layOutSmallApp(saved, fourForms, {}, true);
    saved.runAndCheck(run, {appInvoices});

    PageFixture previewed;
    layOutSmallApp(previewed, fourForms, {}, true);
    const std::string app = previewed.aliasDirectory("APP");
    const auto before = directoryState(app);
    const std::string script = previewed.root() + "/bulk.corv";
    const std::string diff = previewed.root() + "/bulk.diff";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << run;
    // A failed run stops the test here, because the checks below need its diff.
    ASSERT_EQ(runProgram({CORVANE_PROGRAM, "run", script, "--preview", diff, "--alias",
                          "APP=" + app, "--transcript", previewed.root() + "/transcript"}),
              0);
    EXPECT_EQ(directoryState(app), before);
    std::ifstream diffFile(diff, std::ios::binary);
    const std::string patch((std::istreambuf_iterator<char>(diffFile)), std::istreambuf_iterator<char>());
    for (const std::string &file : {kOrders, kCustomers, kLongName})
        EXPECT_NE(patch.find("\n--- a/APP/" + file + "\n+++ b/APP/" + file + "\n"), std::string::npos)
            << patch;
    EXPECT_EQ(patch.find("INVOICES"), std::string::npos) << patch;

    // The paths in the diff begin with a/APP/ and b/APP/. Removing two parts leaves the bare file
    // name, which git then finds in the directory given by -C.
    ASSERT_EQ(runProgram({"git", "-C", app, "apply", "-p2", diff}), 0);
    for (const AliasFile &file : fourFiles)
        EXPECT_EQ(previewed.bytes(file), saved.bytes(file)) << file.text();
}

} // namespace

} // namespace corvane::test
