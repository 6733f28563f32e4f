/*
 * Turns a path into a byte array or a thrown Failure: disk files go through the platform's bounded
 * regular-file reader, whose status is translated here, while compiled-in resources are read
 * through QFile.
 */
#include "picture/file.h"

#include "core/failure.h"
#include "platform/regularfile.h"
#include "platform/system.h"

#include <QFile>

namespace picture {

namespace {

[[noreturn]] void cannotOpen(const QString &path)
{
    throw Failure(QStringLiteral("Cannot open file %1").arg(path));
}

QByteArray readAll(const QString &path, const QString &shownPath)
{
    QFile file(path); // closes itself on every way out
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(shownPath);
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so only the error state tells a
    // cut-short result from a whole one.
    if (file.error() != QFileDevice::NoError)
        cannotOpen(shownPath);
    return bytes;
}

} // namespace

QByteArray readWholeFile(const QString &path)
{
    platform::RegularFile file =
        platform::readRegularFile(platform::systemPath(path), MaxFileBytes);
    switch (file.status) {
    case platform::RegularFile::Read:
        break;
    case platform::RegularFile::CannotOpen:
        // Does not return, so control cannot fall into the next case.
        cannotOpen(path);
    case platform::RegularFile::TooLarge:
        throw Failure(QStringLiteral("Out of memory"));
    }
    return std::move(file.bytes);
}

QByteArray readResource(const QString &resourcePath)
{
    return readAll(resourcePath, resourcePath);
}

} // namespace picture
