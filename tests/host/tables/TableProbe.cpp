// A child process for the reliability tests: does to a table what a test
// cannot do in its own process (run without privileges, be killed in the
// middle of a commit, write onto a full filesystem) and reports on stdout.
//
//   table_probe readonly DIR RECORDS   DIR is read-only and holds T.DB
//   table_probe commit-loop TABLE      commits rounds until it is killed
//   table_probe fill DIR               DIR is a small filesystem

#include "tables/TableFileCache.h"
#include "tables/TableWriter.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failures = 0;

void expect(bool condition, const std::string &what)
{
    if (!condition) {
        std::printf("FAILED: %s (last error: %s)\n", what.c_str(), host::lastError().c_str());
        ++failures;
    }
}

// Every write in the directory is refused with a reason; reading works.
int readOnly(const std::string &dir, long records)
{
    std::string probe = dir + "/privilege-probe";
    int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        std::printf("STILL PRIVILEGED: could create a file in the read-only directory\n");
        return 2;
    }
    host::AliasConfig::instance().clear();
    host::AliasConfig::instance().setOverride("RO", dir);
    {
        host::TCursor cursor;
        expect(cursor.open(":RO:T"), "open a table in a read-only directory");
        if (cursor.isAssigned()) {
            expect(cursor.nRecords() == records, "read every record");
            expect(cursor.moveToRecNo(records), "walk to the last record");
            expect(!cursor.edit(), "edit refused");
            std::printf("edit: %s\n", host::lastError().c_str());
            expect(!cursor.empty(), "empty refused");
        }
    }
    expect(!host::create(":RO:NEW").with("A", "A5").endCreate(), "create refused");
    std::printf("create: %s\n", host::lastError().c_str());
    expect(!host::enumDataBaseTables(":RO:LIST", ":RO:", "*.DB"), "listing into the directory refused");
    std::printf("list: %s\n", host::lastError().c_str());
    expect(!host::copy(":RO:T", ":RO:COPY"), "copy into the directory refused");
    std::printf("copy: %s\n", host::lastError().c_str());
    host::FileSystem files;
    expect(!files.deleteFile(":RO:T.DB"), "delete refused");
    std::printf("delete: %s\n", host::lastError().c_str());
    expect(!host::isFile(":RO:NEW.DB") && !host::isFile(":RO:COPY.DB") && host::isFile(":RO:T.DB"),
           "no file made or lost");
    return failures ? 1 : 0;
}

// Round k sets Round to k in every record and adds record 1000 + k, in one
// edit; the round is reported once endEdit has returned.
int commitLoop(const std::string &table)
{
    host::TCursor cursor;
    if (!cursor.open(table)) {
        std::printf("FAILED: open: %s\n", host::lastError().c_str());
        return 1;
    }
    long round = std::stol(cursor.fieldValue("Round"));
    for (;;) {
        ++round;
        if (!cursor.edit() || !cursor.moveToRecNo(1))
            return 1;
        do {
            cursor.setFieldValue("Round", std::to_string(round));
        } while (cursor.nextRecord());
        if (!cursor.insertRecord())
            return 1;
        cursor.setFieldValue("Id", std::to_string(1000 + round));
        cursor.setFieldValue("Round", std::to_string(round));
        if (!cursor.endEdit()) {
            std::printf("FAILED: endEdit: %s\n", host::lastError().c_str());
            return 1;
        }
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
}

// Commits batches until the disk is full; the table must then hold exactly
// the committed batches, and nothing new may be left half made.
int fill(const std::string &dir)
{
    host::AliasConfig::instance().clear();
    host::AliasConfig::instance().setOverride("FULL", dir);
    if (!host::create(":FULL:T").with("Text", "A255").endCreate()) {
        std::printf("FAILED: create: %s\n", host::lastError().c_str());
        return 1;
    }
    const std::string text(250, 'x');
    long committed = 0;
    std::string reason;
    {
        host::TCursor cursor;
        expect(cursor.open(":FULL:T"), "open");
        for (int batch = 0; batch < 10000 && reason.empty(); ++batch) {
            bool ok = cursor.edit();
            for (int i = 0; ok && i < 20; ++i) {
                ok = cursor.insertRecord();
                if (ok)
                    cursor.setFieldValue("Text", text);
            }
            ok = cursor.endEdit() && ok;
            if (ok)
                committed += 20;
            else
                reason = host::lastError();
        }
    }
    std::printf("committed %ld records; then: %s\n", committed, reason.c_str());
    expect(reason.find("disk is full") != std::string::npos, "the reason says the disk is full");
    host::tables::TableFileCache::instance().releaseIdle();
    {
        host::TCursor cursor;
        expect(cursor.open(":FULL:T"), "reopen after the full disk");
        if (cursor.isAssigned()) {
            expect(cursor.nRecords() == committed, "exactly the committed records: " +
                                                       std::to_string(cursor.nRecords()));
            long seen = 0;
            for (bool more = cursor.moveToRecNo(1); more; more = cursor.nextRecord())
                seen += cursor.fieldValue("Text") == text;
            expect(seen == committed, "every record whole");
        }
    }
    const host::Result<> listed = host::tables::writeTable(
        ":FULL:LIST", {{"Text", "A255"}}, {}, std::vector<std::vector<std::string>>(200, {text}));
    expect(!listed, "a listing on a full disk fails");
    std::printf("list: %s\n", listed ? "" : listed.reason().c_str());
    expect(!host::isFile(":FULL:LIST.DB"), "the failed listing leaves no table");
    expect(!host::copy(":FULL:T", ":FULL:COPY"), "a copy on a full disk fails");
    std::printf("copy: %s\n", host::lastError().c_str());
    expect(!host::isFile(":FULL:COPY.DB"), "the failed copy leaves no table");
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "readonly" && argc == 4)
        return readOnly(argv[2], std::stol(argv[3]));
    if (command == "commit-loop" && argc == 3)
        return commitLoop(argv[2]);
    if (command == "fill" && argc == 3)
        return fill(argv[2]);
    std::fprintf(stderr, "usage: table_probe readonly DIR RECORDS | commit-loop TABLE | fill DIR\n");
    return 64;
}
