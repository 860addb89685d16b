/*
 * Makes one change, a method's text or an object's name, in a list of forms by two routes with the
 * same arguments and the same result. The plain route searches the parsed JSON tree for the
 * object, edits it there and hands the serialized text to an atomic file replacement; the host
 * route loads, edits, saves and closes each form through the form services. A non-empty new name
 * selects the rename in both. Each works through the list in order and stops at the first failure,
 * so forms handled before it keep their change.
 */
#include "FloorChange.h"

#include "host/Forms.h"
#include "host/HostError.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace corvane::bench {

namespace {

// Depth first, an object before its children, so the first match in that order wins. The pointer
// leads into the caller's tree and holds until that tree is restructured.
nlohmann::json *findObject(nlohmann::json &parent, const std::string &name)
{
    auto objects = parent.find("objects");
    if (objects == parent.end())
        return nullptr;
    for (nlohmann::json &object : *objects) {
        if (object.value("name", "") == name)
            return &object;
        if (nlohmann::json *found = findObject(object, name))
            return found;
    }
    return nullptr;
}

bool replaceFile(const std::string &path, const std::string &bytes)
{
    // The temporary file lies beside the target, because rename is atomic only within one file
    // system.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                         fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when the write
    // failed.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The sync of the directory makes the rename itself durable; its failure does not change the
    // result, as the new file is already in place.
    const std::string directory = path.substr(0, path.rfind('/'));
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

} // namespace

long floorPlain(const std::vector<std::string> &files, const FormChange &change, std::string &error)
{
    long changed = 0;
    for (const std::string &file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Without exceptions, malformed or empty text gives a discarded value, which is then
        // reported like a missing object.
        nlohmann::json form = nlohmann::json::parse(text, nullptr, false);
        nlohmann::json *object = form.is_discarded() ? nullptr : findObject(form, change.object);
        if (!object) {
            error = file + ": no object " + change.object;
            return -1;
        }
        if (!change.newName.empty()) {
            (*object)["name"] = change.newName;
        } else {
            // A missing "methods" becomes null here: the loop finds nothing and push_back turns it
            // into an array.
            nlohmann::json &methods = (*object)["methods"];
            for (auto it = methods.begin(); it != methods.end(); ++it) {
                if (it->value("name", "") == change.method) {
                    // erase invalidates the iterator, so the loop must end here.
                    methods.erase(it);
                    break;
                }
            }
            methods.push_back({{"name", change.method}, {"source", change.text}});
        }
        if (!replaceFile(file, form.dump(2) + "\n")) {
            error = file + ": " + std::strerror(errno);
            return -1;
        }
        ++changed;
    }
    return changed;
}

long floorHost(const std::vector<std::string> &forms, const FormChange &change, std::string &error)
{
    long changed = 0;
    for (const std::string &form : forms) {
        host::Form frm;
        if (!frm.load(form)) {
            error = form + ": " + host::lastError();
            return -1;
        }
        try {
            if (!change.newName.empty()) {
                frm.object(change.object).setName(change.newName);
            } else {
                host::UIObject object;
                object.attach(frm, change.object);
                object.methodDelete(change.method);
                object.methodSet(change.method, change.text);
            }
        } catch (const host::HostError &e) {
            error = form + ": " + e.what();
            frm.close();
            return -1;
        }
        if (!frm.save()) {
            error = form + ": " + host::lastError();
            frm.close();
            return -1;
        }
        frm.close();
        ++changed;
    }
    return changed;
}

} // namespace corvane::bench
