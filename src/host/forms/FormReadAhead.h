#pragma once

#include "host/frontend/FormDocument.h"
#include "host/frontend/ReadAhead.h"

#include "core/FileIdentity.h"

#include <sys/stat.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

// Reads and parses form files before they are loaded, on a small pool of
// threads of its own: after a form is loaded, the next few form files of its
// directory in the host's last listing of them (tables::ListedFormFiles),
// the order in which a catalogue loads them. Those threads only read and
// parse files, and free the documents of closed forms; every other part of
// the host stays on the system's thread.
//
// A copy is offered only for the file as it was read: same device, inode,
// size, modification and change times. A file changed less than a few ticks
// of the file system's clock before it was read could change again without
// its times showing it, so no copy is kept of it; nor of a file that
// changed while it was read, or of one too large to be worth holding.
class FormReadAhead {
public:
    static FormReadAhead &instance();
    ~FormReadAhead();
    FormReadAhead(const FormReadAhead &) = delete;
    FormReadAhead &operator=(const FormReadAhead &) = delete;

    // Waits while the file at path is being read ahead, so that a load looks
    // at the file after that read; true when it waited.
    bool waitForRead(const std::string &path);
    // The form read ahead from the file at path, when the file is still as
    // it was read (`now` is its status at the load); nullptr otherwise. A
    // read that has not begun is called off. Either way the copy is dropped.
    // `identity` gets the file as the copy read it.
    std::unique_ptr<FormDocument> take(const std::string &path, const struct stat &now,
                                       FileIdentity &identity);
    // Has the form files listed after path read ahead, and drops the copies
    // of any others.
    void readAfter(const std::string &path);

    // Lets a reading thread free a closed form's document: its memory was
    // mostly taken by a reading thread, and giving it back is a good part
    // of a catalogue's time on the system's thread. Freed here when no
    // thread runs or enough wait already, so that what is held stays small.
    void dispose(FormDocument document);

    // See host/frontend/ReadAhead.h.
    void setReadObserver(ReadAheadObserver observer);
    void waitUntilRead();

private:
    FormReadAhead();
    struct Copy;
    std::vector<std::shared_ptr<Copy>>::iterator find(const std::string &path);
    void work();
    void read(Copy &copy);

    std::mutex m_mutex;
    // Reading threads wait for copies queued; the system's thread for copies read.
    std::condition_variable m_queued;
    std::condition_variable m_read;
    // The files after the last load, in listing order.
    std::vector<std::shared_ptr<Copy>> m_copies;
    std::vector<FormDocument> m_disposals;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
    ReadAheadObserver m_observer;
};

} // namespace host
