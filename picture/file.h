// Reading a picture file: the whole file in one pass, closed on every path.
#pragma once

#include <QByteArray>
#include <QString>

namespace picture {

// The path as the operating system sees it: the program's paths use "\" as
// their separator, which Linux knows as "/"; nothing else changes.
QString nativePath(const QString &path);

// Reads the whole existing file at path (relative to the working directory)
// for reading only. Throws Failure "Cannot open file %s" with the path exactly
// as passed when it cannot be opened.
QByteArray readWholeFile(const QString &path);

// Reads a resource compiled into the program (":/..."); throws the same
// failure when it is missing.
QByteArray readResource(const QString &resourcePath);

} // namespace picture
