#pragma once

#include "host/frontend/ActionRecord.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The preview of a bulk change. While it is on, a form saved during a user
// action is staged: the host keeps the new content instead of writing the
// file, and every later load of that form (by any action, on any page) sees
// the staged content, so changes chain as they do on disk. Nothing in the
// alias directories changes; tables are written as usual. What is staged
// stays, over any number of actions and whether the preview is on or off,
// until it is applied or discarded; a form saved for real (preview off)
// leaves the staging with its file written.

void setPreview(bool on);
bool isPreviewOn();

// One staged form file.
struct StagedForm {
    std::string form;    // as the system first named it (":APP1:A.FSL"), else the path
    std::string path;    // the file
    std::string oldHash; // the file's content when the form was first staged
    std::string newHash; // the staged content
};

// In the order first staged.
std::vector<StagedForm> stagedForms();
std::size_t stagedCount();
// The path of the staged form that a form's name means (as Form::load takes
// it: alias notation, a path); "" when that form is not staged.
std::string stagedPathOf(std::string_view form);

// One line of a line diff, without its line end.
struct DiffLine {
    enum class Kind { Context, Added, Removed };
    Kind kind;
    std::string text;
};

// Every line of both texts in order, each kept, added or removed.
std::vector<DiffLine> lineDiff(std::string_view oldText, std::string_view newText);

struct MethodChange {
    enum class Kind { Added, Replaced, Removed };
    Kind kind;
    std::string object; // the object's path in the staged form
    std::string method;
    std::string oldSource; // "" when added
    std::string newSource; // "" when removed
};

struct ObjectRename {
    std::string oldPath;
    std::string newPath;
};

// What a staged form changes, from the form as its file holds it to the
// staged content.
struct FormChanges {
    std::vector<MethodChange> methods; // objects in tree order, methods in order
    std::vector<ObjectRename> renames; // in tree order
    // Why the changes cannot be shown ("... changed on disk since it was
    // loaded"), else "".
    std::string problem;
};

// Computed when asked for, one form at a time; reads the form's file.
FormChanges stagedChanges(const std::string &path);

// Writes the staged forms of these paths (StagedForm::path) as one user
// action, "apply staged changes": each is written atomically, one by one,
// through the host's save, and leaves the staging. A form whose file changed
// on disk since it was staged is refused and stays staged, as does one whose
// save fails; the others are written all the same. Answers the action's
// record.
const ActionRecord &applyStaged(const std::vector<std::string> &paths);
// Forgets every staged form; no file is touched.
void discardStaged();

// A unified diff of every staged form file against the file as it is, in
// the order staged. Each file is named by its alias and its file name
// ("--- a/APP1/A.FSL", "+++ b/APP1/A.FSL"), so that `git apply -p2` in the
// alias's directory applies it; a form outside every alias is named by its
// directory's name. False with the reason in `error` when the diff cannot be
// made or written; no form file is touched either way.
bool stagedDiff(std::string &diff, std::string &error);
bool writeStagedDiff(const std::string &file, std::string &error);

// Told, on the handlers' thread, when the preview is turned on or off and
// when the staged forms change.
using PreviewListener = std::function<void()>;
int addPreviewListener(PreviewListener listener);
void removePreviewListener(int id);

} // namespace host
