#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// The build tree (build/bin, build/libexec) and an install (<prefix>/bin,
// <prefix>/libexec) have the same shape, so one relative path serves both.
constexpr char PlatformFolderFromBin[] = "/../libexec/voxtra-tutorial";

constexpr char ShowCommandVariable[] = "VOXTRA_SHOW_COMMAND";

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

// A bare name is looked up in the current directory before PATH, as the
// tutorial's demos expect; a name with a folder is left to the system as it is.
QString findProgram(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/')))
        return name;
    const QString here = QStringLiteral("./") + name;
    const QFileInfo local(here);
    if (local.isFile() && local.isExecutable())
        return here;
    return QStandardPaths::findExecutable(name);
}

// Qt 6.4's startDetached hands every descriptor that lacks FD_CLOEXEC on to the
// new program (it has no option to close them, and it does not run a child
// process modifier), so for the span of one start those descriptors are marked
// close-on-exec. startDetached returns only after the program's exec, so the
// marks can be taken off again at once.
struct CloseDir {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

class CloseOnExec {
public:
    CloseOnExec()
    {
        std::vector<int> open;
        {
            const std::unique_ptr<DIR, CloseDir> dir(::opendir("/proc/self/fd"));
            if (!dir)
                return; // no /proc to list them: the start goes ahead as Qt makes it
            const int listing = ::dirfd(dir.get());
            while (const dirent *entry = ::readdir(dir.get())) {
                const int fd = std::atoi(entry->d_name);
                if (fd > STDERR_FILENO && fd != listing)
                    open.push_back(fd);
            }
        }
        m_marked.reserve(open.size()); // the last allocation: marking cannot fail half-way
        for (const int fd : open) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC) &&
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0)
                m_marked.push_back(fd);
        }
    }
    ~CloseOnExec()
    {
        for (const int fd : m_marked) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0)
                ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
        }
    }
    CloseOnExec(const CloseOnExec &) = delete;
    CloseOnExec &operator=(const CloseOnExec &) = delete;

private:
    std::vector<int> m_marked;
};

} // namespace

namespace platform {

QString windowsDirectory()
{
    QString folder = qEnvironmentVariable("WINDIR");
    if (folder.isEmpty()) {
        if (!QCoreApplication::instance())
            return {};
        folder = QCoreApplication::applicationDirPath() + QLatin1String(PlatformFolderFromBin);
    }
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

QString systemPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString currentDirectory()
{
    return QFile::decodeName(nativeCurrentDirectory());
}

void setCurrentDirectory(const QString &path)
{
    QDir::setCurrent(systemPath(path));
}

SavedCurrentDirectory::SavedCurrentDirectory()
    : m_native(nativeCurrentDirectory())
{
    m_path = QFile::decodeName(m_native);
}

SavedCurrentDirectory::~SavedCurrentDirectory()
{
    // A directory that cannot be entered again leaves the process where it is;
    // there is nobody to tell.
    if (!m_native.isEmpty()) {
        [[maybe_unused]] const int result = ::chdir(m_native.constData());
    }
}

bool startProgram(const QString &commandLine, ShowCommand show)
{
    const qsizetype blank = commandLine.indexOf(QLatin1Char(' '));
    const QString program =
        findProgram(systemPath(blank < 0 ? commandLine : commandLine.left(blank)));
    if (program.isEmpty())
        return false;

    QProcess process;
    process.setProgram(program);
    const QString argument = blank < 0 ? QString() : commandLine.mid(blank + 1);
    if (!argument.isEmpty())
        process.setArguments({argument});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (show == ShowCommand::Maximized)
        environment.insert(QLatin1String(ShowCommandVariable), QStringLiteral("maximized"));
    else
        environment.remove(QLatin1String(ShowCommandVariable));
    process.setProcessEnvironment(environment);

    // No working directory is set: the program inherits the tutorial's, exactly.
    const CloseOnExec hidden;
    return process.startDetached();
}

} // namespace platform
