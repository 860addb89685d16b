#pragma once

#include "forms/StagedFiles.h"

#include "host/frontend/Result.h"

#include "host/frontend/Preview.h"

#include <string>

namespace host {

class FormInstance;

// Whether Form::save stages now instead of writing: the preview is on, a
// user action runs, and no Apply is writing the staged forms.
bool savesAreStaged();
// Keeps `bytes` as the form's new content and records the outcome (Staged,
// or Unchanged when they are what the file holds, which drops any staged
// content). The reason when the file cannot be read.
Result<> stageSave(const FormInstance &form, std::string bytes);
// After a real save of the file: it no longer has staged content.
void unstage(const std::string &path);

// The reason a staged form whose file changed since is refused, as a lost
// update is: "PATH: changed on disk since it was loaded".
std::string changedOnDisk(const std::string &path);

// Lets Apply write through Form::save while it lives.
class StagingBypass {
public:
    StagingBypass();
    ~StagingBypass();
    StagingBypass(const StagingBypass &) = delete;
    StagingBypass &operator=(const StagingBypass &) = delete;
};

} // namespace host
