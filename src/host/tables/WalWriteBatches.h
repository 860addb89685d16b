#pragma once

namespace host::tables {

// The name of a file system layer over SQLite's own ("unix") that writes the
// frames of a WAL transaction with one system call instead of two for each
// page. SQLite writes each frame as its 24-byte header and then its page;
// on ext4 every one of those calls pays for the file's locks, its times and
// a partly written page of the file, which in a catalogue of thousands of
// forms (one commit of a dozen pages for each) was a good part of the
// system's thread's time.
//
// The frames are held only while SQLite is writing one transaction's
// frames, and written out at the latest with the page of the frame that
// commits the transaction, before SQLite makes the frames visible to readers
// (it does so only after its writes return), and at once before any other
// use of the file (a read, a sync, a size, a truncation, a close). Any
// write that is not the next header or page of the run held is written as it
// comes, after what is held. A failed write of the frames held is the
// failure of the write that sent them, so SQLite undoes the commit as for
// any failed write. Files other than WAL files pass straight through.
const char *walWriteBatchesVfs();

} // namespace host::tables
