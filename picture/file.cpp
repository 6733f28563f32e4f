#include "picture/file.h"

#include "core/failure.h"
#include "platform/system.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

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
    // Without O_NONBLOCK a FIFO would block the open until some program
    // writes to it; for a regular file the flag changes nothing.
    const QByteArray native = QFile::encodeName(nativePath(path));
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        cannotOpen(path);
    // Only a regular file is a picture file: a FIFO, a socket, a folder or a
    // device (a link to /dev/zero reads for ever) is not.
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        cannotOpen(path);
    if (status.st_size > MaxFileBytes)
        throw Failure(QStringLiteral("Out of memory"));

    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::read(file.get(), bytes.data() + done, std::size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannotOpen(path);
        if (got == 0)
            break; // the file was cut since fstat: what is there is the file
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

QByteArray readResource(const QString &resourcePath)
{
    return readAll(resourcePath, resourcePath);
}

} // namespace picture
