/*
 * A SQLite VFS laid over the default one that joins the small writes to a WAL into larger ones.
 * SQLite writes a frame as a header and then its page. write() collects these in File::held as
 * long as they follow one another, and writeHeld() passes the run to the real file once a
 * transaction's last page has come, the run has grown to kMostHeld, or another write does not fit.
 * Calls that depend on the file's content go through afterHeld(), which writes the run out first.
 * Files other than WALs hold nothing, so their calls just pass through.
 */
#include "tables/WalWriteBatches.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace host::tables {

namespace {

// Fixed by SQLite's WAL format. The WAL's own header takes 32 bytes, so the first frame starts at
// offset 32.
constexpr int kFrameHeaderBytes = 24;
// A transaction larger than this (SQLite spilling a big change) is written
// out as it goes.
constexpr std::size_t kMostHeld = 4 << 20;
// The most that stays allocated for the frames of the next commits.
constexpr std::size_t kKeptCapacity = 256 << 10;
// SQLite's own file layer writes at most 128 KiB - 1 bytes in one call.
constexpr std::size_t kMostWritten = 64 << 10;

// What the layer keeps beside SQLite's own file, in the memory SQLite gives
// each open file: the real file follows it.
struct File {
    // Must stay the first member: SQLite knows only this part, and fileOf() casts its address back
    // to File.
    sqlite3_file base;
    sqlite3_file *real;
    bool wal;
    // The run of frames held, from heldAt, and what the next write must be
    // to join it.
    std::vector<char> held;
    sqlite3_int64 heldAt = 0;
    // True between a frame's header and its page.
    bool pageExpected = false;
    // Taken from the last header held: its page completes the transaction.
    bool commits = false;
};

sqlite3_vfs *unixVfs()
{
    return static_cast<sqlite3_vfs *>(sqlite3_vfs_find(nullptr));
}

File &fileOf(sqlite3_file *file)
{
    return *reinterpret_cast<File *>(file);
}

sqlite3_file *realOf(sqlite3_file *file)
{
    return fileOf(file).real;
}

// Writes the run in parts of at most kMostWritten: 16 frames with 4 KiB pages are 65920 bytes and
// go out as 65536 and 384. The first failing part ends the loop, and its code goes to the call
// that caused the writing.
int writeHeld(File &file)
{
    if (file.held.empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < file.held.size() && rc == SQLITE_OK;) {
        const std::size_t part = std::min(kMostWritten, file.held.size() - done);
        rc = file.real->pMethods->xWrite(file.real, file.held.data() + done, int(part),
                                         file.heldAt + sqlite3_int64(done));
        done += part;
    }
    // A commit's frames are held again and again in the same memory; what a
    // large transaction took is given back.
    if (file.held.capacity() > kKeptCapacity)
        file.held = {};
    else
        file.held.clear();
    // If the run ended with a header, its page is no longer waited for and goes straight to the
    // file.
    file.pageExpected = false;
    file.commits = false;
    return rc;
}

sqlite3_int64 heldEnd(const File &file)
{
    return file.heldAt + sqlite3_int64(file.held.size());
}

// Appends without looking at the offset; the caller has checked that the bytes join the run.
void hold(File &file, const void *data, int amount, sqlite3_int64 offset)
{
    if (file.held.empty())
        file.heldAt = offset;
    const char *bytes = static_cast<const char *>(data);
    file.held.insert(file.held.end(), bytes, bytes + amount);
}

// A frame's header says in its bytes 4 to 7 whether the frame commits.
bool commitsTransaction(const void *header)
{
    unsigned char size[4];
    std::memcpy(size, static_cast<const unsigned char *>(header) + 4, 4);
    // The field is the database size in pages after a commit, and 0 in a frame that does not
    // commit. Only zero or not matters, so the byte order does not.
    return size[0] | size[1] | size[2] | size[3];
}

int write(sqlite3_file *handle, const void *data, int amount, sqlite3_int64 offset)
{
    File &file = fileOf(handle);
    if (file.wal) {
        // With 4 KiB pages the first header is held from 32, its page must come at 56 and the next
        // header at 4152.
        const bool joins = file.held.empty() || offset == heldEnd(file);
        // The offset keeps out anything written at the start of the file, where no frame can be.
        if (joins && !file.pageExpected && amount == kFrameHeaderBytes && offset > kFrameHeaderBytes) {
            hold(file, data, amount, offset);
            file.pageExpected = true;
            file.commits = commitsTransaction(data);
            return SQLITE_OK;
        }
        if (joins && file.pageExpected && amount > kFrameHeaderBytes) {
            hold(file, data, amount, offset);
            file.pageExpected = false;
            // Checked only after a page, so a run written here ends with a whole frame. SQLite
            // gets its answer for the commit's last page only once the run has been passed on.
            return file.commits || file.held.size() >= kMostHeld ? writeHeld(file) : SQLITE_OK;
        }
        // A write that does not fit goes out behind the run, directly. If it is a header, its page
        // follows directly too, as no page is expected; holding starts again with the next header.
        if (const int rc = writeHeld(file); rc != SQLITE_OK)
            return rc;
    }
    return file.real->pMethods->xWrite(file.real, data, amount, offset);
}

// Every other use of the file comes after what is held.
template<typename Use>
int afterHeld(sqlite3_file *handle, Use use)
{
    // When the held frames cannot be written, the call itself is not made.
    if (const int rc = writeHeld(fileOf(handle)); rc != SQLITE_OK)
        return rc;
    return use(realOf(handle));
}

int close(sqlite3_file *handle)
{
    File &file = fileOf(handle);
    const int held = writeHeld(file);
    // The real file is closed even if the last frames could not be written; that first error is
    // the one returned.
    const int rc = file.real->pMethods ? file.real->pMethods->xClose(file.real) : SQLITE_OK;
    // SQLite owns the memory and knows nothing of the vector in it, so the destructor is called by
    // hand.
    file.~File();
    return held != SQLITE_OK ? held : rc;
}

int read(sqlite3_file *handle, void *data, int amount, sqlite3_int64 offset)
{
    return afterHeld(handle, [&](sqlite3_file *real) { return real->pMethods->xRead(real, data, amount, offset); });
}

int truncate(sqlite3_file *handle, sqlite3_int64 size)
{
    return afterHeld(handle, [&](sqlite3_file *real) { return real->pMethods->xTruncate(real, size); });
}

int sync(sqlite3_file *handle, int flags)
{
    return afterHeld(handle, [&](sqlite3_file *real) { return real->pMethods->xSync(real, flags); });
}

int fileSize(sqlite3_file *handle, sqlite3_int64 *size)
{
    return afterHeld(handle, [&](sqlite3_file *real) { return real->pMethods->xFileSize(real, size); });
}

int fileControl(sqlite3_file *handle, int op, void *argument)
{
    return afterHeld(handle, [&](sqlite3_file *real) { return real->pMethods->xFileControl(real, op, argument); });
}

int fetch(sqlite3_file *handle, sqlite3_int64 offset, int amount, void **pages)
{
    return afterHeld(handle,
                     [&](sqlite3_file *real) { return real->pMethods->xFetch(real, offset, amount, pages); });
}

// Locks and shared memory do not touch the file's content, so these calls leave the held run
// alone.
int lock(sqlite3_file *handle, int level)
{
    return realOf(handle)->pMethods->xLock(realOf(handle), level);
}

int unlock(sqlite3_file *handle, int level)
{
    return realOf(handle)->pMethods->xUnlock(realOf(handle), level);
}

int checkReservedLock(sqlite3_file *handle, int *reserved)
{
    return realOf(handle)->pMethods->xCheckReservedLock(realOf(handle), reserved);
}

int sectorSize(sqlite3_file *handle)
{
    return realOf(handle)->pMethods->xSectorSize(realOf(handle));
}

int deviceCharacteristics(sqlite3_file *handle)
{
    return realOf(handle)->pMethods->xDeviceCharacteristics(realOf(handle));
}

int shmMap(sqlite3_file *handle, int region, int size, int extend, void volatile **memory)
{
    return realOf(handle)->pMethods->xShmMap(realOf(handle), region, size, extend, memory);
}

int shmLock(sqlite3_file *handle, int offset, int n, int flags)
{
    return realOf(handle)->pMethods->xShmLock(realOf(handle), offset, n, flags);
}

void shmBarrier(sqlite3_file *handle)
{
    realOf(handle)->pMethods->xShmBarrier(realOf(handle));
}

int shmUnmap(sqlite3_file *handle, int deleteFlag)
{
    return realOf(handle)->pMethods->xShmUnmap(realOf(handle), deleteFlag);
}

int unfetch(sqlite3_file *handle, sqlite3_int64 offset, void *pages)
{
    return realOf(handle)->pMethods->xUnfetch(realOf(handle), offset, pages);
}

// Version 3 of the methods promises xFetch and xUnfetch, the last two; open() therefore refuses a
// real file with an older version.
const sqlite3_io_methods kMethods = {
    3,         close,       read,      write,     truncate,  sync,
    fileSize,  lock,        unlock,    checkReservedLock,    fileControl,
    sectorSize, deviceCharacteristics, shmMap,    shmLock,   shmBarrier,
    shmUnmap,  fetch,       unfetch,
};

// Rounded up to a multiple of 16, so that the real file behind it is aligned: 65 would become 80,
// and 64 stays 64.
constexpr int kStateBytes = (sizeof(File) + 15) & ~15;

int open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *handle, int flags, int *outFlags)
{
    sqlite3_vfs *real = static_cast<sqlite3_vfs *>(vfs->pAppData);
    // SQLite hands over raw memory of szOsFile bytes: File is built at its start, the real file's
    // state kStateBytes further on.
    File *file = new (handle) File();
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(handle) + kStateBytes);
    // Cleared first, so that after a failed open it tells whether there is something to close.
    file->real->pMethods = nullptr;
    file->wal = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods || file->real->pMethods->iVersion < 3) {
        // SQLite closes nothing when the open fails and pMethods is null.
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        file->~File();
        handle->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // Set last: from here on SQLite calls xClose for this file.
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

sqlite3_vfs makeVfs()
{
    sqlite3_vfs *real = unixVfs();
    // A copy of the default VFS, so that deleting files, random numbers, time and the rest stay as
    // they are; only opening differs.
    sqlite3_vfs vfs = *real;
    // Room for both: SQLite allocates this much for each open file.
    vfs.szOsFile = kStateBytes + real->szOsFile;
    vfs.zName = "corvane-wal-batches";
    vfs.pAppData = real;
    vfs.xOpen = open;
    vfs.pNext = nullptr;
    return vfs;
}

} // namespace

const char *walWriteBatchesVfs()
{
    // Static, since SQLite keeps the pointer after registration; both statics are set up once,
    // even with several threads calling.
    static sqlite3_vfs vfs = [] {
        // The default VFS that makeVfs() copies is registered by this call.
        sqlite3_initialize();
        return makeVfs();
    }();
    // The 0 leaves the default VFS as it is: only connections that name this one use it.
    static const int registered = sqlite3_vfs_register(&vfs, 0);
    return registered == SQLITE_OK ? vfs.zName : nullptr;
}

} // namespace host::tables
