/*
 * Checks the preview mode, in which saving a form inside an ActionScope holds the new content back
 * as staged instead of writing the file. The tests copy BIND.FSL, edit it through change(), then
 * compare the file's bytes with the staged list, the last action's record and what a fresh load
 * returns. The staged list and the preview switch are global, so TearDown() clears both. The tests
 * at the end run lineDiff() on plain texts, without any form.
 */
#include "RuntimeFixture.h"

#include "runtime/ActionScope.h"

#include "core/ContentHash.h"
#include "core/FileBytes.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/frontend/Preview.h"

#include <filesystem>
#include <fstream>

namespace host::test {

namespace {

class StagingTest : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        setPreview(true);
    }

    void TearDown() override
    {
        discardStaged();
        setPreview(false);
        RuntimeFixture::TearDown();
    }

    // A copy of BIND.FSL under the name.
    std::string writeForm(const std::string &name)
    {
        const std::string path = m_dir.file(name);
        std::ifstream in(std::string(CORVANE_TEST_FORMS_DIR) + "/BIND.FSL", std::ios::binary);
        std::ofstream(path, std::ios::binary) << in.rdbuf();
        return path;
    }

    // Loads the form, changes it and saves it, as one user action.
    static void change(const std::string &form, const std::function<void(Form &)> &what)
    {
        // The scope spans load to save, which makes the save part of an action. It ends on return,
        // early returns from a failed ASSERT included, and lastAction() is read after that.
        const ActionScope scope("change " + form);
        Form design;
        ASSERT_TRUE(design.load(form)) << lastError();
        what(design);
        ASSERT_TRUE(design.save()) << lastError();
        design.close();
    }

    // Loads outside any action and sees staged content before the file's. EXPECT is used since
    // ASSERT cannot return from a function with a value.
    static std::string methodOf(const std::string &form, const std::string &object,
                                const std::string &method)
    {
        Form design;
        EXPECT_TRUE(design.load(form)) << lastError();
        const std::string source = design.object(object).methodGet(method);
        design.close();
        return source;
    }
};

// Line ends are CR LF, as this text is compared byte for byte with what methodGet() returns.
const std::string kNewGo = "method pushButton(var eventInfo Event)\r\n\tgo()\r\nendMethod";

void setGo(Form &form)
{
    form.object("btnGo").methodSet("pushButton", kNewGo);
}

TEST_F(StagingTest, SaveDuringAnActionIsStagedAndLaterLoadsSeeIt)
{
    const std::string path = writeForm("A.FSL");
    const std::string before = fileBytes(path);
    change(path, setGo);

    EXPECT_EQ(fileBytes(path), before);
    ASSERT_EQ(stagedCount(), 1u);
    const ActionRecord &action = lastAction();
    ASSERT_EQ(action.forms.size(), 1u);
    EXPECT_EQ(action.forms[0].outcome, FormOutcome::Staged);
    EXPECT_EQ(action.forms[0].oldHash, contentHash(before));
    EXPECT_EQ(action.forms[0].newHash, stagedForms()[0].newHash);
    EXPECT_NE(action.forms[0].newHash, action.forms[0].oldHash);
    EXPECT_EQ(methodOf(path, "btnGo", "pushButton"), kNewGo);

    // A second change chains on the staged content and keeps the file's hash.
    change(path, [](Form &form) { form.object("btnGo").setName("btnRun"); });
    EXPECT_EQ(fileBytes(path), before);
    // The rename was made on a new load, so finding the new method under btnRun shows that this
    // load took the staged content, not the file.
    EXPECT_EQ(methodOf(path, "btnRun", "pushButton"), kNewGo);
    EXPECT_EQ(stagedForms()[0].oldHash, contentHash(before));
}

TEST_F(StagingTest, SaveOutsideAnActionIsWritten)
{
    const std::string path = writeForm("A.FSL");
    Form design;
    ASSERT_TRUE(design.load(path));
    // The preview is on, but no ActionScope is open, so the save goes straight to the file.
    setGo(design);
    ASSERT_TRUE(design.save());
    design.close();
    EXPECT_EQ(stagedCount(), 0u);
    EXPECT_NE(fileBytes(path).find("go()"), std::string::npos);
}

TEST_F(StagingTest, SaveOfWhatTheFileHoldsIsUnchangedAndLeavesTheStaging)
{
    const std::string path = writeForm("A.FSL");
    const std::string old = methodOf(path, "btnGo", "pushButton");
    change(path, setGo);
    ASSERT_EQ(stagedCount(), 1u);
    // Puts the original source back on top of the staged form. The saved bytes equal the file's
    // again, so the entry is dropped instead of being kept as a change to nothing.
    change(path, [&](Form &form) { form.object("btnGo").methodSet("pushButton", old); });
    EXPECT_EQ(stagedCount(), 0u);
    EXPECT_EQ(lastAction().forms[0].outcome, FormOutcome::Unchanged);
}

TEST_F(StagingTest, RealSaveWithThePreviewOffWritesTheStagedContent)
{
    const std::string path = writeForm("A.FSL");
    change(path, setGo);
    setPreview(false);
    // This load starts from the staged go() and adds a rename, so the one real save has to bring
    // both to the file and empty the staging.
    change(path, [](Form &form) { form.object("boxOne.fldA").setName("fldFirst"); });
    EXPECT_EQ(stagedCount(), 0u);
    EXPECT_EQ(lastAction().forms[0].outcome, FormOutcome::Saved);
    const std::string written = fileBytes(path);
    EXPECT_NE(written.find("go()"), std::string::npos);
    EXPECT_NE(written.find("fldFirst"), std::string::npos);
}

TEST_F(StagingTest, ChangesNameMethodsAddedReplacedRemovedAndObjectsRenamed)
{
    const std::string path = writeForm("A.FSL");
    const std::string oldGo = methodOf(path, "btnGo", "pushButton");
    const std::string oldNewValue = methodOf(path, "boxOne.fldA", "newValue");
    change(path, [](Form &form) {
        setGo(form);
        form.object("btnGo").methodSet("arrive", "method arrive()\r\nendMethod");
        form.object("boxOne.fldA").methodDelete("newValue");
        // The order matters: boxOne.fldA is looked up by path above, while boxOne still has that
        // name. btnGo is found by its bare name, so it can follow the renaming of its box.
        form.object("boxOne").setName("boxFirst");
        form.object("btnGo").setName("btnRun");
    });

    const FormChanges changes = stagedChanges(stagedForms()[0].path);
    EXPECT_EQ(changes.problem, "");
    // Two entries, though fldA's path changes as well: its own name is the same, so just its
    // parent is listed.
    ASSERT_EQ(changes.renames.size(), 2u);
    EXPECT_EQ(changes.renames[0].oldPath, "#Page1.boxOne");
    EXPECT_EQ(changes.renames[0].newPath, "#Page1.boxFirst");
    EXPECT_EQ(changes.renames[1].oldPath, "#Page1.boxOne.btnGo");
    EXPECT_EQ(changes.renames[1].newPath, "#Page1.boxFirst.btnRun");
    // The methods come by object, fldA before btnGo, not in the order of the edits, where btnGo
    // was first. Objects are named by their new paths.
    ASSERT_EQ(changes.methods.size(), 3u);
    const MethodChange &removed = changes.methods[0];
    EXPECT_EQ(removed.kind, MethodChange::Kind::Removed);
    EXPECT_EQ(removed.object, "#Page1.boxFirst.fldA");
    EXPECT_EQ(removed.oldSource, oldNewValue);
    const MethodChange &replaced = changes.methods[1];
    EXPECT_EQ(replaced.kind, MethodChange::Kind::Replaced);
    EXPECT_EQ(replaced.object, "#Page1.boxFirst.btnRun");
    EXPECT_EQ(replaced.method, "pushButton");
    EXPECT_EQ(replaced.oldSource, oldGo);
    EXPECT_EQ(replaced.newSource, kNewGo);
    const MethodChange &added = changes.methods[2];
    EXPECT_EQ(added.kind, MethodChange::Kind::Added);
    EXPECT_EQ(added.method, "arrive");
    EXPECT_EQ(added.newSource, "method arrive()\r\nendMethod");
}

TEST_F(StagingTest, ChangesOfAFormChangedOnDiskSaySo)
{
    const std::string path = writeForm("A.FSL");
    change(path, setGo);
    std::ofstream(path, std::ios::app) << "\n";
    EXPECT_EQ(stagedChanges(path).problem, path + ": changed on disk since it was loaded");
}

TEST_F(StagingTest, ApplyWritesTheNamedFormsOneByOneAndRefusesOneChangedOnDisk)
{
    const std::string a = writeForm("A.FSL");
    const std::string b = writeForm("B.FSL");
    const std::string c = writeForm("C.FSL");
    for (const std::string &path : {a, b, c})
        change(path, setGo);
    const std::string bBefore = fileBytes(b);
    // C is edited behind the staging's back, while B is just left out of the call: one is to be
    // refused, the other untouched, and neither may stop A from being written.
    std::ofstream(c, std::ios::app) << "\n";
    const std::string cEdited = fileBytes(c);

    const ActionRecord &action = applyStaged({a, c});
    EXPECT_EQ(action.origin, "apply staged changes");
    ASSERT_EQ(action.forms.size(), 2u);
    EXPECT_EQ(action.forms[0].outcome, FormOutcome::Saved);
    EXPECT_EQ(action.forms[1].outcome, FormOutcome::Refused);
    EXPECT_EQ(action.failureDetails(),
              std::vector<std::string>{c + ": refused the change: " + c +
                                       ": changed on disk since it was loaded"});
    EXPECT_NE(fileBytes(a).find("go()"), std::string::npos);
    EXPECT_EQ(contentHash(fileBytes(a)), action.forms[0].newHash);
    EXPECT_EQ(fileBytes(b), bBefore);
    EXPECT_EQ(fileBytes(c), cEdited);
    std::vector<std::string> left;
    for (const StagedForm &form : stagedForms())
        left.push_back(form.path);
    // A refused form stays staged, next to the one not asked for.
    EXPECT_EQ(left, (std::vector<std::string>{b, c}));
}

TEST_F(StagingTest, DiscardForgetsEveryStagedFormAndTouchesNoFile)
{
    const std::string a = writeForm("A.FSL");
    const std::string before = fileBytes(a);
    int told = 0;
    const int listener = addPreviewListener([&] { ++told; });
    change(a, setGo);
    discardStaged();
    // The listener holds a reference to the local told, and TearDown() discards again after the
    // test body has ended, so it has to be removed here. The two calls counted are the staging and
    // the discard.
    removePreviewListener(listener);
    EXPECT_EQ(stagedCount(), 0u);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(fileBytes(a), before);
    EXPECT_NE(methodOf(a, "btnGo", "pushButton"), kNewGo);
}

TEST_F(StagingTest, DiffNamesEachFileByItsAlias)
{
    // An ofstream creates no directories, so app has to exist before the form is written.
    std::filesystem::create_directories(m_dir.file("app"));
    AliasConfig::instance().setOverride("APP1", m_dir.file("app"));
    const std::string a = writeForm("app/A.FSL");
    const std::string b = writeForm("B.FSL");
    change(":app1:A.FSL", setGo);
    change(b, setGo);

    std::string diff, error;
    ASSERT_TRUE(stagedDiff(diff, error)) << error;
    // B.FSL lies under no alias set here, so its directory's own name stands in the diff. A.FSL
    // was opened as :app1: and is named APP1, as the alias was set.
    const std::string dirName = std::filesystem::path(m_dir.path()).filename().string();
    const std::size_t first = diff.find("\n--- a/APP1/A.FSL\n+++ b/APP1/A.FSL\n@@ ");
    const std::size_t second = diff.find("\n--- a/" + dirName + "/B.FSL\n+++ b/" + dirName + "/B.FSL\n@@ ");
    ASSERT_NE(first, std::string::npos) << diff;
    ASSERT_NE(second, std::string::npos) << diff;
    EXPECT_LT(first, second);
    // The method's source is one line of the file, escaped as JSON.
    const std::size_t added = diff.find("\\tgo()\\r\\nendMethod\"\n");
    ASSERT_NE(added, std::string::npos) << diff;
    // rfind goes back to the line break before the match, so one further is the first character of
    // that line, the diff's mark.
    EXPECT_EQ(diff[diff.rfind('\n', added) + 1], '+') << diff;
}

struct LineDiffCase {
    std::string name;
    std::string oldText;
    std::string newText;
    std::vector<DiffLine> lines;
};

// GoogleTest finds this by argument-dependent lookup; failures then print the case's name instead
// of the raw bytes of the struct.
void PrintTo(const LineDiffCase &c, std::ostream *out)
{
    *out << c.name;
}

class LineDiffTest : public ::testing::TestWithParam<LineDiffCase> {};

TEST_P(LineDiffTest, MarksEveryLine)
{
    const std::vector<DiffLine> lines = lineDiff(GetParam().oldText, GetParam().newText);
    ASSERT_EQ(lines.size(), GetParam().lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].kind, GetParam().lines[i].kind) << "line " << i;
        EXPECT_EQ(lines[i].text, GetParam().lines[i].text) << "line " << i;
    }
}

using K = DiffLine::Kind;

// Line ends are not part of a line's text: the CR is dropped, and a final newline adds no empty
// line, so "one\ntwo\n" gives two lines and an empty text none. Where a line is replaced, the
// removed one comes before the added one.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineDiffTest,
    ::testing::Values(
        LineDiffCase{"Equal", "a\nb", "a\nb", {{K::Context, "a"}, {K::Context, "b"}}},
        LineDiffCase{"LineReplacedAmongCrLfLines",
                     "method x()\r\n\told()\r\n\tkeep()\r\nendMethod",
                     "method x()\r\n\tnew()\r\n\tkeep()\r\nendMethod",
                     {{K::Context, "method x()"},
                      {K::Removed, "\told()"},
                      {K::Added, "\tnew()"},
                      {K::Context, "\tkeep()"},
                      {K::Context, "endMethod"}}},
        LineDiffCase{"Added", "", "one\ntwo\n", {{K::Added, "one"}, {K::Added, "two"}}},
        LineDiffCase{"Removed", "one\n", "", {{K::Removed, "one"}}},
        LineDiffCase{"FarApartChangesKeepEveryLineBetween",
                     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                     "0\n2\n3\n4\n5\n6\n7\n8\n9\n11\n",
                     {{K::Removed, "1"}, {K::Added, "0"}, {K::Context, "2"}, {K::Context, "3"},
                      {K::Context, "4"}, {K::Context, "5"}, {K::Context, "6"}, {K::Context, "7"},
                      {K::Context, "8"}, {K::Context, "9"}, {K::Removed, "10"}, {K::Added, "11"}}}),
    [](const auto &info) { return info.param.name; });

} // namespace

} // namespace host::test
