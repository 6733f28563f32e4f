#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

extern char **environ;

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

// What the starting process sends back through its pipe: first whether the
// program started (0 or the error number), then, if it was watched and ended
// within the watch, its wait status.
struct StartMessage {
    enum Kind : int { Started = 1, Ended = 2 };
    int kind = 0;
    int value = 0;
};

// A step of setting up a start either works or ends the start: exhausted
// memory as std::bad_alloc, any other failure as its error number.
int setUpStep(int error)
{
    if (error == ENOMEM)
        throw std::bad_alloc();
    return error;
}

class FileActions {
public:
    FileActions()
        : m_error(setUpStep(::posix_spawn_file_actions_init(&m_actions)))
    {
    }
    ~FileActions()
    {
        if (m_error == 0)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
    int error() const { return m_error; }
    posix_spawn_file_actions_t *get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    int m_error;
};

class SpawnAttributes {
public:
    SpawnAttributes()
        : m_error(setUpStep(::posix_spawnattr_init(&m_attributes)))
    {
    }
    ~SpawnAttributes()
    {
        if (m_error == 0)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    int error() const { return m_error; }
    posix_spawnattr_t *get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
    int m_error;
};

void closeRetrying(int fd)
{
    // Linux frees the descriptor even when close reports EINTR.
    ::close(fd);
}

pid_t waitRetrying(pid_t pid, int *status, int options)
{
    pid_t result;
    do
        result = ::waitpid(pid, status, options);
    while (result < 0 && errno == EINTR);
    return result;
}

// The starting process between the tutorial and the program, forked from a
// process that may run other threads: from here on only calls that are safe
// after fork (system calls, posix_spawn, which allocates nothing once its
// arguments are built).
void sendMessage(int report, StartMessage message)
{
    const char *bytes = reinterpret_cast<const char *>(&message);
    std::size_t left = sizeof message;
    while (left > 0) {
        const ssize_t written = ::write(report, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        left -= std::size_t(written);
    }
}

long long monotonicMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Whether the program pid ended within milliseconds; its wait status then.
bool endsWithin(pid_t pid, int milliseconds, int *status)
{
    const long long deadline = monotonicMilliseconds() + milliseconds;
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        if (waitRetrying(pid, status, WNOHANG) == pid)
            return true;
        const long long left = deadline - monotonicMilliseconds();
        if (left <= 0)
            return false;
        if (pidfd >= 0) {
            pollfd ready{pidfd, POLLIN, 0};
            ::poll(&ready, 1, int(left));
        } else {
            const timespec step{0, 20 * 1000 * 1000};
            ::nanosleep(&step, nullptr);
        }
    }
}

[[noreturn]] void runStarter(int report, const char *path, char *const argv[], char *const envp[],
                             const posix_spawn_file_actions_t *actions,
                             const posix_spawnattr_t *attributes, int watchMilliseconds)
{
    // This process keeps nothing of the tutorial's open but its report pipe,
    // so it holds no connection or file of the tutorial's while it watches.
    if (report > STDERR_FILENO + 1)
        ::close_range(STDERR_FILENO + 1, unsigned(report) - 1, 0);
    ::close_range(unsigned(report) + 1, ~0U, 0);

    pid_t program = 0;
    const int error = ::posix_spawn(&program, path, actions, attributes, argv, envp);
    sendMessage(report, {StartMessage::Started, error});
    int status = 0;
    if (error == 0 && watchMilliseconds > 0 && endsWithin(program, watchMilliseconds, &status))
        sendMessage(report, {StartMessage::Ended, status});
    // A program still running now is handed to the system's reaper.
    ::_exit(0);
}

// Reads the starting process's second message from the event loop, reaps that
// process and reports an early failing end of the program.
class EarlyEndWatch : public QObject {
public:
    EarlyEndWatch(int report, pid_t starter, platform::EarlyEndHandler handler)
        : QObject(QCoreApplication::instance())
        , m_report(report)
        , m_starter(starter)
        , m_handler(std::move(handler))
        , m_notifier(report, QSocketNotifier::Read, this)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { finish(); });
    }
    ~EarlyEndWatch() override
    {
        // Still watching when the program ends: the starting process finds
        // its pipe closed and ends; the system reaps it with the tutorial.
        if (m_report >= 0)
            closeRetrying(m_report);
    }

private:
    void finish()
    {
        m_notifier.setEnabled(false);
        StartMessage message;
        ssize_t got;
        do
            got = ::read(m_report, &message, sizeof message);
        while (got < 0 && errno == EINTR);
        closeRetrying(m_report);
        m_report = -1;
        // The starting process ends right after its last message, or has
        // ended when the pipe reads as closed.
        waitRetrying(m_starter, nullptr, 0);
        deleteLater();

        if (got != sizeof message || message.kind != StartMessage::Ended)
            return;
        platform::EarlyEnd end;
        if (WIFEXITED(message.value))
            end.exitStatus = WEXITSTATUS(message.value);
        else if (WIFSIGNALED(message.value))
            end.signal = WTERMSIG(message.value);
        if ((end.exitStatus != 0 || end.signal != 0) && m_handler)
            m_handler(end);
    }

    int m_report;
    pid_t m_starter;
    platform::EarlyEndHandler m_handler;
    QSocketNotifier m_notifier;
};

constexpr char ShowCommandAssignment[] = "VOXTRA_SHOW_COMMAND=";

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

int startProgram(const QByteArray &program, const QStringList &arguments, ShowCommand show,
                 EarlyEndHandler onEarlyEnd)
{
    // Everything the starting process needs is built here, before the fork.
    if (program.isEmpty())
        return ENOENT;
    std::vector<QByteArray> words;
    words.reserve(std::size_t(arguments.size()) + 1);
    words.push_back(program);
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The tutorial's environment, with the show request of this start. PWD
    // is left out: it names the folder the tutorial was started in, not the
    // one this program starts in, and shells and many programs trust it over
    // the system's answer; without it they ask the system.
    const std::size_t assignment = sizeof ShowCommandAssignment - 1;
    QByteArray showRequest = QByteArray(ShowCommandAssignment) + "maximized";
    std::vector<char *> envp;
    for (char **variable = environ; variable && *variable; ++variable) {
        if (std::strncmp(*variable, ShowCommandAssignment, assignment) != 0 &&
            std::strncmp(*variable, "PWD=", 4) != 0)
            envp.push_back(*variable);
    }
    if (show == ShowCommand::Maximized)
        envp.push_back(showRequest.data());
    envp.push_back(nullptr);

    // The program gets descriptors 0 to 2 and nothing else: closing the rest
    // in the new process leaves every descriptor of the tutorial as it is,
    // whatever other threads open or close meanwhile.
    FileActions actions;
    if (actions.error() != 0)
        return actions.error();
    if (const int error =
            setUpStep(::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1)))
        return error;
    SpawnAttributes attributes;
    if (attributes.error() != 0)
        return attributes.error();
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t mask;
    sigemptyset(&mask);
    for (const int error :
         {::posix_spawnattr_setsigdefault(attributes.get(), &defaults),
          ::posix_spawnattr_setsigmask(attributes.get(), &mask),
          ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                           POSIX_SPAWN_SETSIGMASK)}) {
        if (setUpStep(error) != 0)
            return error;
    }

    // Only a thread with an event loop can hear of an early end.
    const QCoreApplication *application = QCoreApplication::instance();
    const bool watched =
        onEarlyEnd && application && QThread::currentThread() == application->thread();
    const int watchMilliseconds = watched ? EarlyEndMilliseconds : 0;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t starter = ::fork();
    if (starter < 0) {
        const int error = errno;
        closeRetrying(report[0]);
        closeRetrying(report[1]);
        return error;
    }
    if (starter == 0)
        runStarter(report[1], program.constData(), argv.data(), envp.data(), actions.get(),
                   attributes.get(), watchMilliseconds);
    closeRetrying(report[1]);

    // The starting process answers as soon as the program has replaced it
    // (posix_spawn returns after the program's exec), so this wait is short.
    StartMessage message;
    ssize_t got;
    do
        got = ::read(report[0], &message, sizeof message);
    while (got < 0 && errno == EINTR);
    const int error =
        got == sizeof message && message.kind == StartMessage::Started ? message.value : ECHILD;
    if (error != 0 || !watched) {
        closeRetrying(report[0]);
        waitRetrying(starter, nullptr, 0);
        return error;
    }
    new EarlyEndWatch(report[0], starter, std::move(onEarlyEnd));
    return 0;
}

QString startFailureReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("the file does not exist");
    case EACCES:
    case EPERM:
        return QStringLiteral("this computer does not allow it to run (permission denied)");
    case ENOEXEC:
        return QStringLiteral("the file is not a program this computer can run");
    case ENOTDIR:
        return QStringLiteral("a part of its path is not a folder");
    case ETXTBSY:
        return QStringLiteral("the file is being written");
    case ENAMETOOLONG:
        return QStringLiteral("its path is too long");
    case ELOOP:
        return QStringLiteral("its path has too many symbolic links");
    case EAGAIN:
        return QStringLiteral("this computer cannot start more programs now");
    case ENOMEM:
    case E2BIG:
        return QStringLiteral("there is not enough memory");
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty())
            text[0] = text.at(0).toLower();
        return text;
    }
    }
}

} // namespace platform
