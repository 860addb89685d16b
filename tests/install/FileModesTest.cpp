#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane {
namespace {

using testing::TempDir;

// The corvane program run by sh under the umask; its exit status.
int runUnderUmask(mode_t mask, const std::string &root, const std::string &arguments)
{
    char octal[8];
    std::snprintf(octal, sizeof octal, "%03o", unsigned(mask));
    const std::string command = "cd '" + root + "' && umask " + octal + " && CORVANE_ALIASES='" +
                                root + "/aliases.ini' '" CORVANE_PROGRAM "' " + arguments +
                                " >output.txt 2>&1";
    return std::system(command.c_str());
}

mode_t modeOf(const std::string &file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

std::string octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode));
    return text;
}

std::string outputOf(const TempDir &root)
{
    std::ifstream in(root.file("output.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An install, then Getting Aliases, Forms and Source: the catalog tables are
// made by a copy of a work table (SYS$FRMS), by a create (SYS$CODE) and by
// a listing (SYS$ALSS).
const char *const kCatalogScript =
    "open :PROJECT:CORV&APP\n"
    "check btnAliasesGet\n"
    "press boxCatalog.btnDoIt\n"
    "check btnFormsGet\n"
    "check btnFrmsSrcGet\n"
    "press boxCatalog.btnDoIt\n"
    "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n";

const char *const kCatalogRun = "--alias APP=app --script catalog.corv";

const char *const kMadeFiles[] = {"aliases.ini",          "project/CORV&APP.FSL",
                                  "project/PRJ$METH.DB",  "project/SYS$ALSS.DB",
                                  "project/SYS$FRMS.DB",  "project/SYS$CODE.DB"};

class FileModes : public ::testing::TestWithParam<mode_t> {};

// Every file the host makes has the mode of any new file under the user's
// umask; every file it replaces afterwards keeps its mode (and, where this
// process may set them, its owner and group), whatever the umask then.
TEST_P(FileModes, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    const mode_t mask = GetParam();
    TempDir root;
    std::ofstream(root.file("catalog.corv")) << kCatalogScript;
    ASSERT_EQ(runUnderUmask(mask, root.path(), "install project"), 0) << outputOf(root);
    std::filesystem::create_directory(root.file("app"));
    std::filesystem::copy_file(root.file("project/TIP$BOOK.FSL"), root.file("app/HELP.FSL"));
    ASSERT_EQ(runUnderUmask(mask, root.path(), kCatalogRun), 0) << outputOf(root);
    for (const char *file : kMadeFiles)
        EXPECT_EQ(octal(modeOf(root.file(file))), octal(0666 & ~mask)) << file;

    const bool root_ = ::geteuid() == 0;
    for (const char *file : kMadeFiles) {
        ASSERT_EQ(::chmod(root.file(file).c_str(), 0640), 0);
        if (root_)
            ASSERT_EQ(::chown(root.file(file).c_str(), 4321, 8765), 0);
    }
    const mode_t otherMask = mask == 022 ? 077 : 022;
    ASSERT_EQ(runUnderUmask(otherMask, root.path(), "install project"), 0) << outputOf(root);
    ASSERT_EQ(runUnderUmask(otherMask, root.path(), kCatalogRun), 0) << outputOf(root);
    for (const char *file : kMadeFiles) {
        EXPECT_EQ(octal(modeOf(root.file(file))), "0640") << file;
        struct stat info {};
        ASSERT_EQ(::stat(root.file(file).c_str(), &info), 0);
        if (root_)
            EXPECT_TRUE(info.st_uid == 4321 && info.st_gid == 8765)
                << file << " is owned by " << info.st_uid << ":" << info.st_gid;
    }
}

INSTANTIATE_TEST_SUITE_P(Umask, FileModes, ::testing::Values(mode_t(022), mode_t(077)),
                         [](const auto &info) { return "Umask" + octal(info.param).substr(1); });

} // namespace
} // namespace corvane
