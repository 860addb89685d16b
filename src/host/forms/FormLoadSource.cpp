#include "forms/FormLoadSource.h"

#include "forms/FormFile.h"
#include "forms/FormFileName.h"
#include "forms/FormReadAhead.h"
#include "forms/StagedFiles.h"

#include <sys/stat.h>

namespace host {

std::unique_ptr<FormDocument> readFormForLoad(std::string_view form, std::string &path,
                                              FileIdentity &identity, std::string &error)
{
    FormFile file;
    if (!openFormFile(form, file, error))
        return nullptr;
    path = file.path();
    FormReadAhead &readAhead = FormReadAhead::instance();
    if (const StagedFile *staged = StagedFiles::instance().find(path)) {
        readAhead.readAfter(path);
        identity = staged->identity;
        return parseForm(staged->bytes, path, error);
    }
    // The file is looked at after a read ahead of it: opened anew when the
    // read was under way.
    if (readAhead.waitForRead(path) && !file.open(path, error))
        return nullptr;
    std::unique_ptr<FormDocument> document;
    struct stat now {};
    if (::fstat(file.descriptor(), &now) == 0)
        document = readAhead.take(path, now, identity);
    readAhead.readAfter(path);
    if (!document)
        document = readFormFile(file, error, &identity);
    return document;
}

} // namespace host
