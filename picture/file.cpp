#include "picture/file.h"

#include "core/failure.h"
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
    if (file.error() != QFileDevice::NoError)
        cannotOpen(shownPath);
    return bytes;
}

} // namespace

QString nativePath(const QString &path)
{
    QString native = platform::systemPath(path);
    // QFile takes a leading ":" as a resource; a file path never means one.
    if (native.startsWith(QLatin1Char(':')))
        native.prepend(QLatin1String("./"));
    return native;
}

QByteArray readWholeFile(const QString &path)
{
    return readAll(nativePath(path), path);
}

QByteArray readResource(const QString &resourcePath)
{
    return readAll(resourcePath, resourcePath);
}

} // namespace picture
