// Starting a program: its argument words and environment and the spawn's set-up
// (descriptors, signals, a session of its own) built before the fork, the
// starting process between the tutorial and the program, which makes only calls
// that are safe after fork, and the watch for the program's early failing end.
#include "platform/system.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

extern char **environ;

namespace {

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

// One of posix_spawn's set-up objects, made with init and destroyed with
// destroy when it was made; error() is init's answer.
template <typename Object, int (*init)(Object *), int (*destroy)(Object *)> class SpawnObject {
public:
    SpawnObject()
        : m_error(setUpStep(init(&m_object)))
    {
    }
    ~SpawnObject()
    {
        if (m_error == 0)
            destroy(&m_object);
    }
    SpawnObject(const SpawnObject &) = delete;
    SpawnObject &operator=(const SpawnObject &) = delete;
    int error() const { return m_error; }
    Object *get() { return &m_object; }

private:
    Object m_object;
    int m_error;
};

using FileActions = SpawnObject<posix_spawn_file_actions_t, ::posix_spawn_file_actions_init,
                                ::posix_spawn_file_actions_destroy>;
using SpawnAttributes =
    SpawnObject<posix_spawnattr_t, ::posix_spawnattr_init, ::posix_spawnattr_destroy>;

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
