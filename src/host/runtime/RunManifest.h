#pragma once

#include "host/frontend/Result.h"

#include <chrono>
#include <string>
#include <vector>

namespace host {

// The manifest of a run: one JSON object a line, appended as the run goes
// and never rewritten, so that a crash leaves every line written before it
// readable. Its lines, in order:
//
//   {"run":ID,"started":TIME,"origin":TEXT,"requests":[...]}   (+ "undoes" or "redoes": ID)
//   {"entry":N,"form":NAME,"path":FILE,"old":HASH,"new":HASH,"kept":FILE}  before each replace
//   {"saved":N} or {"failed":N,"reason":TEXT}                             after it
//   {"end":TIME,"state":"finished"|"stopped","failed":N}                  when the action ends
//
// "failed" counts the forms of the action that failed or were refused.
//
// An entry is synced before its form's file is replaced. A form saved again
// in the same run gets another entry with the same kept file.
struct ManifestEntry {
    int number = 0;
    std::string form; // as the system named it
    std::string path; // the file replaced
    std::string oldHash;
    std::string newHash;
    std::string kept; // the old file's name in the run's folder
};

// A table frame's rows as the page showed them when the run started.
struct ManifestRequest {
    std::string table;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

// One form of a run, its entries taken together.
struct ManifestForm {
    enum class Outcome { Unknown, Saved, Failed };
    std::string form;
    std::string path;
    std::string kept;
    std::string oldHash;             // what it held before the run's first save
    std::vector<std::string> hashes; // what each save of the run gave it, in order
    Outcome outcome = Outcome::Unknown; // of its last save; Unknown: the run died in it
    std::string reason;

    const std::string &newHash() const { return hashes.back(); }
    // Whether the run could have left these bytes in the file.
    bool isContentOfRun(const std::string &hash) const;
};

struct RunManifest {
    using Time = std::chrono::system_clock::time_point;
    std::string id;
    Time started;
    std::string origin;
    std::vector<ManifestRequest> requests;
    std::string undoes;
    std::string redoes;
    std::vector<ManifestForm> forms;
    bool ended = false;
    Time endedAt;
    bool stopped = false;
    int failedForms = 0;

    // An undo or redo that did all it set out to: its run counts as undone
    // (or its undo as redone).
    bool completed() const { return ended && !stopped && failedForms == 0; }

    // The forms whose last save happened (or may have: the run died in it).
    int formsChanged() const;
};

// Reads the manifest of the run in `folder` and checks every line against the
// layout above: the id must be the folder's, every hash 64 hex digits, every
// kept file a plain name; nothing may follow the end. A last line without
// its line end is what a crash during the append leaves: passed over when
// the run has no end. Else "damaged manifest: line N: WHAT" (or why the file
// cannot be read).
Result<RunManifest> readRunManifest(const std::string &folder, const std::string &id);

std::string manifestHeaderLine(const RunManifest &manifest);
std::string manifestEntryLine(const ManifestEntry &entry);
std::string manifestOutcomeLine(int number, bool saved, const std::string &reason);
std::string manifestEndLine(RunManifest::Time ended, bool stopped, int failedForms);

std::string isoTime(RunManifest::Time time);

} // namespace host
