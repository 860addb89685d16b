/*
 * Opens the form's file even when staged bytes will be parsed instead, because the opened file
 * gives the path under which staged content and read-ahead copies are looked up.
 */
#include "forms/FormLoadSource.h"

#include "forms/FormFile.h"
#include "forms/FormFileIo.h"
#include "forms/FormFileName.h"
#include "forms/FormReadAhead.h"
#include "forms/StagedFiles.h"

#include <sys/stat.h>

namespace host {

FormRead readFormForLoad(std::string_view form, std::string &path, FileIdentity &identity)
{
    FormFile file;
    if (Result<> opened = openFormFile(form, file); !opened)
        return std::move(opened).failure();
    path = file.path();
    FormReadAhead &readAhead = FormReadAhead::instance();
    if (const StagedFile *staged = StagedFiles::instance().find(path)) {
        readAhead.readAfter(path);
        identity = staged->identity;
        return parseFormText(staged->bytes, path);
    }
    // The file is looked at after a read ahead of it: opened anew when the
    // read was under way.
    if (readAhead.waitForRead(path)) {
        if (Result<> opened = file.open(path); !opened)
            return std::move(opened).failure();
    }
    // Stays null when fstat fails or no copy fits; the open file is then read below.
    std::unique_ptr<FormDocument> document;
    struct stat now {};
    if (::fstat(file.descriptor(), &now) == 0)
        document = readAhead.take(path, now, identity);
    // Comes after take(), since readAfter keeps only the copies of files listed after this one.
    readAhead.readAfter(path);
    if (!document)
        return readForm(file, &identity);
    return document;
}

} // namespace host
