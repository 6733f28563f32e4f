// The folders and paths of the system: the platform's programs' folder, paths
// the tutorial composes as the system takes and shows them, the installed SDK
// and the current directory held and entered again.
#include "platform/system.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The paths from the program's folder to the platform folder and to the
// installed SDK, as the build's install directories lay them out. The build
// tree puts its platform folder at the same place from its bin/, so one
// relative path serves both.
constexpr char PlatformFolderFromBin[] = "/" VOXTRA_LIBEXEC_FROM_BIN;
constexpr char InstalledSdkFromBin[] = "/" VOXTRA_SDK_FROM_BIN;

// The current directory as the system spells it, byte for byte; empty when the
// system cannot tell it.
QByteArray nativeCurrentDirectory()
{
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), std::free);
    if (!path) {
        if (errno == ENOMEM)
            throw std::bad_alloc();
        return {};
    }
    return QByteArray(path.get());
}

// The folder that holds the running program, as the system spells it; empty
// when the system cannot tell it.
QByteArray programFolder()
{
    QByteArray path(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), std::size_t(path.size()));
        if (length < 0)
            return {};
        if (length < path.size()) {
            path.truncate(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : "") : path.left(slash);
}

// QDir::cleanPath over bytes: as Latin-1 each byte is one character, and the
// cleaning looks only at "/" and ".", so every other byte comes back as it was.
QByteArray cleanPath(const QByteArray &path)
{
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

} // namespace

namespace platform {

QByteArray windowsDirectory()
{
    QByteArray folder = qgetenv("WINDIR");
    if (folder.isEmpty()) {
        const QByteArray bin = programFolder();
        if (bin.isEmpty())
            return {};
        folder = bin + PlatformFolderFromBin;
    }
    if (!folder.startsWith('/')) {
        const QByteArray current = nativeCurrentDirectory();
        if (current.isEmpty())
            return {};
        folder = current + '/' + folder;
    }
    return cleanPath(folder);
}

QString systemPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(systemPath(path));
}

QString displayPath(const QByteArray &path)
{
    QString shown;
    shown.reserve(path.size());
    qsizetype at = 0;
    while (at < path.size()) {
        const uchar lead = uchar(path.at(at));
        const qsizetype length = lead < 0x80   ? 1
                                 : lead < 0xc2 ? 0
                                 : lead < 0xe0 ? 2
                                 : lead < 0xf0 ? 3
                                 : lead < 0xf5 ? 4
                                               : 0;
        // One character when its bytes are well-formed UTF-8 (no overlong form,
        // no surrogate: then encoding it again gives the same bytes).
        const QByteArray bytes = length > 0 ? path.mid(at, length) : QByteArray();
        const QString character = QString::fromUtf8(bytes);
        const bool text = bytes.size() == length && length > 0 && character.toUtf8() == bytes &&
                          !character.contains(QChar::ReplacementCharacter);
        if (text && (length > 1 || (lead >= 0x20 && lead != 0x7f))) {
            shown += character;
            at += length;
        } else {
            shown += QStringLiteral("\\x") +
                     QStringLiteral("%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toUpper();
            ++at;
        }
    }
    return shown;
}

QByteArray installedSdk()
{
    const QByteArray bin = programFolder();
    if (bin.isEmpty())
        return {};
    const QByteArray sdk = cleanPath(bin + InstalledSdkFromBin);
    struct stat status;
    return ::stat(sdk.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? sdk : QByteArray();
}

void enterInstalledSdkUnlessHolding(const QStringList &files, const QByteArray &installed)
{
    for (const QString &file : files) {
        struct stat status;
        if (::stat(nativePath(file).constData(), &status) == 0 && S_ISREG(status.st_mode))
            return;
    }
    if (!installed.isEmpty()) {
        [[maybe_unused]] const int result = ::chdir(installed.constData());
    }
}

SavedCurrentDirectory::SavedCurrentDirectory()
    : m_fd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    struct stat status;
    if (m_fd < 0)
        m_error = errno;
    else if (::fstat(m_fd, &status) != 0)
        m_error = errno;
    else if (status.st_nlink == 0)
        m_error = ENOENT; // removed while the program worked in it
    if (m_error == ENOMEM) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::bad_alloc();
    }
}

SavedCurrentDirectory::~SavedCurrentDirectory()
{
    if (m_fd < 0)
        return;
    // A directory that cannot be entered again leaves the process where it is;
    // there is nobody to tell.
    if (m_error == 0) {
        [[maybe_unused]] const int result = ::fchdir(m_fd);
    }
    ::close(m_fd);
}

int SavedCurrentDirectory::enter(const QString &suffix) const
{
    QByteArray path = nativePath(suffix);
    if (path.startsWith('/')) {
        // Inside the saved directory, which is the current one until now.
        qsizetype separators = 0;
        while (separators < path.size() && path.at(separators) == '/')
            ++separators;
        path = separators == path.size() ? QByteArray(".") : path.mid(separators);
        return ::fchdir(m_fd) == 0 && ::chdir(path.constData()) == 0 ? 0 : errno;
    }
    const QByteArray saved = nativeCurrentDirectory();
    if (saved.isEmpty())
        return errno != 0 ? errno : ENOENT;
    return ::chdir((saved + path).constData()) == 0 ? 0 : errno;
}

} // namespace platform
