// Reading a whole regular file in one pass, without blocking on what is not one.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct RegularFile {
    enum Status {
        Read,       // bytes holds the whole file
        CannotOpen, // missing, no access, not a regular file, or a read error
        TooLarge,   // larger than the caller's bound; nothing was read
    };
    Status status = CannotOpen;
    QByteArray bytes;
};

// Reads the whole file at path (as the system spells it; relative to the
// current directory or whole) for reading only, in one pass, and closes it on
// every path. Only a regular file is read: a FIFO, a socket, a folder or a
// device (a link to /dev/zero reads for ever) is CannotOpen, and the open does
// not wait for a FIFO's writer. A file larger than maxBytes is TooLarge before
// a byte of it is read. A file cut while it is read is what was there.
RegularFile readRegularFile(const QString &path, qint64 maxBytes);

} // namespace platform
