// Reading a picture file: the whole file in one pass, closed on every path.
#pragma once

#include <QByteArray>
#include <QString>

namespace picture {

// The largest picture file the loader reads. Its bytes count against the
// decoder's memory bound (picture::MaxDecodedBytes) while it is decoded, and
// its picture data against the decoder's work bound: a photograph of
// 8000 x 6000 pixels takes a sixth of it.
inline constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

// Reads the whole existing file at path (relative to the working directory)
// for reading only, in one pass. Throws Failure "Cannot open file %s" with the
// path exactly as passed when it cannot be opened or is not a regular file (a
// FIFO, a device, a folder), and "Out of memory" for a file larger than
// MaxFileBytes, before reading any of it.
QByteArray readWholeFile(const QString &path);

// Reads a resource compiled into the program (":/..."); throws the same
// failure when it is missing.
QByteArray readResource(const QString &resourcePath);

} // namespace picture
