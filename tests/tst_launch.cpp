// Opening documents, starting demos and the platform calls beneath them, with
// real child processes: a recorder program stands in for whatever is started.
#include "core/application.h"
#include "core/failure.h"
#include "launch/launch.h"
#include "platform/system.h"
#include "support/errorboxwatcher.h"
#include "support/processes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <thread>

// Running out of memory on demand: while g_failFrom is set, every malloc or
// realloc of at least that many bytes fails, as it does when memory is
// exhausted. The memory still comes from the C library's own allocator.
#if !defined(__SANITIZE_ADDRESS__)
#define LAUNCH_CAN_FAIL_ALLOCATIONS 1
namespace {
// Zero means no failure. It must start as zero because malloc runs long before any test code does.
// outOfMemory() sets it for the length of one request and clears it before it checks anything.
std::size_t g_failFrom = 0;
}
// The C library's allocator under its internal names, declared here by hand. The replacements
// below can't call malloc or realloc by name, since that would lead straight back into them.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_realloc(void *block, std::size_t size);
// A definition in the program takes precedence over the one in the C library, so calls from shared
// libraries such as Qt land here too. operator new gets its memory from malloc and turns the null
// into std::bad_alloc. free needs no replacement, as the blocks come from its own allocator.
extern "C" void *malloc(std::size_t size) noexcept
{
    // Small requests still succeed while the failure is on. With a limit of 1,048,576 bytes a
    // request of 1,048,575 passes, so an exception and its message can still be built.
    if (g_failFrom && size >= g_failFrom) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
extern "C" void *realloc(void *block, std::size_t size) noexcept
{
    // The old block must stay valid when realloc fails, so this returns before the real function
    // has touched it. Containers that grow in place come through here and not through malloc.
    if (g_failFrom && size >= g_failFrom) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, size);
}
#endif

// A step of setting up a start that fails on demand: the next call of the
// function named g_failing fails with g_failingError (once), as the system
// would make it fail; every other call goes to the C library.
namespace {
// Null while no failure is armed. It points into the caller's text without copying it, so that
// text must outlive the request.
const char *g_failing = nullptr;
// The error number by itself. Each replacement below hands it on in its function's own way: the
// posix_spawn family returns it, while pipe2 and fork store it in errno and return -1.
int g_failingError = 0;

// Returns the error to report, or 0 to go on to the real function. An armed error of 0 would
// therefore use up the failure and change nothing.
int injectedFailure(const char *function)
{
    // The whole name has to match: posix_spawn armed leaves posix_spawnattr_init alone, although
    // one name begins with the other.
    if (!g_failing || std::strcmp(g_failing, function) != 0)
        return 0;
    // Disarming makes the failure happen once, and it leaves a trace: setUpFailures() takes a null
    // pointer as the sign that the step was reached.
    g_failing = nullptr;
    return g_failingError;
}

// RTLD_NEXT looks for the symbol behind this program in the search order and so finds the C
// library's function. A plain call by name would reach the replacement again and never end.
template <class Function> Function next(const char *function)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, function));
}
} // namespace

extern "C" int posix_spawn_file_actions_init(posix_spawn_file_actions_t *actions) noexcept
{
    // __func__ is the bare function name, so the same text serves as the key for the injected
    // failure and as the symbol to look up. The pattern can be repeated for another function
    // without writing its name as a string.
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawn_file_actions_init)>(__func__)(actions);
}
extern "C" int posix_spawn_file_actions_addclosefrom_np(posix_spawn_file_actions_t *actions,
                                                        int from) noexcept
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawn_file_actions_addclosefrom_np)>(__func__)(actions, from);
}
extern "C" int posix_spawnattr_init(posix_spawnattr_t *attributes) noexcept
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawnattr_init)>(__func__)(attributes);
}
extern "C" int posix_spawnattr_setsigdefault(posix_spawnattr_t *attributes,
                                             const sigset_t *signals) noexcept
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawnattr_setsigdefault)>(__func__)(attributes, signals);
}
extern "C" int posix_spawnattr_setsigmask(posix_spawnattr_t *attributes,
                                          const sigset_t *signals) noexcept
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawnattr_setsigmask)>(__func__)(attributes, signals);
}
extern "C" int posix_spawnattr_setflags(posix_spawnattr_t *attributes, short flags) noexcept
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawnattr_setflags)>(__func__)(attributes, flags);
}
extern "C" int pipe2(int fds[2], int flags) noexcept
{
    // pipe2 reports through errno and -1, not through its return value as the posix_spawn
    // functions do. The two descriptors are left unset on this path.
    if (const int error = injectedFailure(__func__)) {
        errno = error;
        return -1;
    }
    return next<decltype(&pipe2)>(__func__)(fds, flags);
}
// Unlike its neighbours it carries no noexcept, since a redeclaration has to agree with the C
// library's header, which leaves it out here.
extern "C" int posix_spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions,
                           const posix_spawnattr_t *attributes, char *const argv[],
                           char *const envp[])
{
    if (const int error = injectedFailure(__func__))
        return error;
    return next<decltype(&posix_spawn)>(__func__)(pid, path, actions, attributes, argv, envp);
}
// The child gets a copy of g_failing. A failure still armed at the fork can be used up in the
// child, and the parent's pointer then stays set; setUpFailures() allows for that with
// posix_spawn.
extern "C" pid_t fork() noexcept
{
    if (const int error = injectedFailure(__func__)) {
        errno = error;
        return -1;
    }
    return next<decltype(&fork)>(__func__)();
}

// Test data travels through QVariant, so an enum used as a column type needs this declaration, at
// global scope and ahead of the first addColumn or QFETCH that names it.
Q_DECLARE_METATYPE(platform::ShowCommand)

enum class Request { Document, DemoFolder, DemoProgram };
// Which request outOfMemory() makes, and so which string in it is too large to allocate.
Q_DECLARE_METATYPE(Request)

// Where a request is made from, made by enter(): the plain SDK root of each
// test, an SDK root whose name is not UTF-8, one whose whole path is longer
// than the system takes, and a working folder that was removed.
enum class Place { Sdk, Latin1, Deep, Removed };
Q_DECLARE_METATYPE(Place)

namespace {

// Milliseconds that a wait may take before it counts as failed. The waiting macros go on as soon
// as their condition holds, so a generous value costs nothing in a passing run.
constexpr int Timeout = 10000;

// What a recorder wrote about how it was started. Paths and arguments are
// the bytes the program got.
struct Report {
    // Stays 0 when a report has no such line. There is no /proc/0, so isRunning() then says false
    // and no wait hangs on it.
    qint64 pid = 0;
    QByteArray argv0;
    QByteArray cwd;
    QList<QByteArray> args;
    QList<QByteArray> opens; // the arguments that name a file the program can read
    QStringList fds;
    // Empty optional when the report has no such line, which differs from a PWD that is set to
    // nothing. demos() accepts the first and compares the second.
    std::optional<QByteArray> pwd;
    QString show;
};

// The bytes Qt uses for this text as a file name, so that expected values can be compared with
// what a recorder got, without decoding names that may not be UTF-8.
QByteArray bytes(const QString &text)
{
    return QFile::encodeName(text);
}

QList<QByteArray> bytes(const QStringList &texts)
{
    QList<QByteArray> list;
    for (const QString &text : texts)
        list.append(bytes(text));
    return list;
}

// The current directory as the system spells it, at any depth.
QByteArray currentFolder()
{
    // With a null buffer the C library allocates as much as the path needs, so no fixed size
    // limits it, and the result has to go back through free. In a removed folder the call fails
    // and the function returns an empty array.
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), std::free);
    return path ? QByteArray(path.get()) : QByteArray();
}

// Which folder the current directory is, whatever its path.
QPair<qint64, qint64> currentFolderId()
{
    // Device and inode together identify a folder even when it has no path any more. A failing
    // stat gives the pair 0, 0.
    struct stat status {};
    if (::stat(".", &status) != 0)
        return {};
    return {qint64(status.st_dev), qint64(status.st_ino)};
}

// Makes every missing folder of path (whole, or relative to the current
// directory) and says whether it worked.
bool makeFolders(const QByteArray &path)
{
    // The search begins at index 1 so that the leading slash of a whole path isn't taken for an
    // empty name. For "/a/b/c" the slashes at 2 and 4 give "/a" and "/a/b"; the last name is made
    // after the loop.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        // A name that exists already is no failure, so paths may share parents. If it is a file
        // rather than a folder, the next step below it fails instead.
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "prog" gives ".", "a/prog" gives "a", and "/prog" gives "/": there the slash is at 0, and
    // qMax keeps one character so that the root doesn't become an empty path.
    return slash < 0 ? QByteArray(".") : path.left(qMax(slash, qsizetype(1)));
}

bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The second field is the program's name in parentheses, and that name may itself hold blanks
    // and parentheses, so the last ")" is the one that ends it. In "12 (prog) S 1" it is at 8 and
    // the state letter at 10.
    const qsizetype close = line.lastIndexOf(')');
    // A zombie counts as ended: the program is done, and what is left is for its parent to
    // collect. noZombies() therefore needs a second check to see that it was collected.
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

using fixture::childProcesses;

} // namespace

// Each test plants recorders and files in a fresh folder, makes one request, and then reads what
// the recorders wrote. init() and cleanup() run around every data row, not just once per test. The
// helpers stay outside the slots section, because Qt Test would run a private slot without
// arguments as a test.
class tst_launch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowsDirectory_data();
    void windowsDirectory();
    void documents_data();
    void documents();
    void documentTwice();
    void documentFailures_data();
    void documentFailures();
    void wordProcessorBesideAProgramNamedInLatin1();

    void demos_data();
    void demos();
    void demoFailures_data();
    void demoFailures();
    void demoFromRootDirectory();

    void startProgram_data();
    void startProgram();
    void showCommand_data();
    void showCommand();
    void onlyStandardDescriptors();
    void descriptorsOfOtherThreads();
    void earlyEnd_data();
    void earlyEnd();
    void noZombies_data();
    void noZombies();
    void outlivesTheTutorial();

    void outOfMemory_data();
    void outOfMemory();
    void setUpFailures_data();
    void setUpFailures();

    void writeOpens_data();
    void writeOpens();
    void writeWithoutOpener();

private:
    void makeProgram(const QByteArray &path);
    void makeProgram(const QString &path);
    void makeFile(const QByteArray &path, const QByteArray &content = {});
    void makeFile(const QString &path, const QByteArray &content = {});
    QByteArray enter(Place place);
    QList<Report> reports() const;
    Report onlyReport();
    void expectNothingStarted();
    bool pwned() const;

    // Made once in initTestCase() and kept for all tests, whereas init() sets up the members below
    // afresh for each row.
    std::unique_ptr<TApplication> m_app;
    // A new watcher per row keeps the boxes of one row out of the next one's count. Tests that
    // expect a box clear it here before they end.
    std::unique_ptr<ErrorBoxWatcher> m_boxes;
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;    // the temporary folder, symbolic links resolved
    QString m_sdk;     // an SDK root, the current directory during each test
    QString m_bin;     // a folder for programs found through PATH
    QString m_reports; // where recorders write their reports
    QString m_savedCwd;
    QByteArray m_savedPath;
    // Null when the variable was not set, which cleanup() tells apart from set but empty, so that
    // it can unset it again. The same goes for m_savedShow.
    QByteArray m_savedWindir;
    QByteArray m_savedShow;
};

void tst_launch::initTestCase()
{
    m_app = std::make_unique<TApplication>();
}

// Every folder of a test has a blank in its path.
void tst_launch::init()
{
    m_tmp =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/launch test-XXXXXX"));
    QVERIFY(m_tmp->isValid());
    // Recorders report the directory as the system spells it, without symbolic links. Were the
    // temporary folder reached through a link, comparing with the unresolved path would fail.
    m_root = QDir(m_tmp->path()).canonicalPath();
    m_sdk = m_root + QStringLiteral("/the sdk");
    m_bin = m_root + QStringLiteral("/on path");
    m_reports = m_root + QStringLiteral("/the reports");
    m_boxes = std::make_unique<ErrorBoxWatcher>();
    for (const QString &folder : {m_sdk, m_bin, m_reports})
        QVERIFY(QDir().mkpath(folder));

    // Taken before anything is changed; the directory and the variables are process-wide, and the
    // next row would otherwise inherit them.
    m_savedCwd = QDir::currentPath();
    m_savedPath = qgetenv("PATH");
    m_savedWindir = qgetenv("WINDIR");
    m_savedShow = qgetenv("VOXTRA_SHOW_COMMAND");
    // A program started from here inherits this variable, which tells a recorder where to write.
    // It also marks the processes of this row for expectNothingStarted().
    qputenv("LAUNCH_REPORT_DIR", QFile::encodeName(m_reports));
    // A WINDIR from the surrounding session would point the document requests at another word
    // processor. Tests that want one set it themselves.
    qunsetenv("WINDIR");
    QVERIFY(QDir::setCurrent(m_sdk));
}

void tst_launch::cleanup()
{
    // The programs a test started end by themselves, and the watches over
    // them with them, so that every box they cause belongs to this test.
    QFile::remove(m_reports + QStringLiteral("/linger"));
    // The programs must be gone before the folder is deleted, and their ends must be known before
    // the boxes are counted.
    for (const Report &report : reports())
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
    // Waiting here runs the event loop, so a box caused by a watch that ends late still arrives
    // before the texts are read below.
    QTRY_VERIFY_WITH_TIMEOUT(childProcesses().isEmpty(), Timeout);
    // A test that expects a box waits for it and clears it; none may come unasked.
    const QStringList unasked = m_boxes->texts();
    m_boxes.reset();
    // Leaves the test's folder before it is removed; some tests end in a folder that already has
    // no path.
    QDir::setCurrent(m_savedCwd);
    qputenv("PATH", m_savedPath);
    if (m_savedWindir.isNull())
        qunsetenv("WINDIR");
    else
        qputenv("WINDIR", m_savedWindir);
    if (m_savedShow.isNull())
        qunsetenv("VOXTRA_SHOW_COMMAND");
    else
        qputenv("VOXTRA_SHOW_COMMAND", m_savedShow);
    qunsetenv("LAUNCH_REPORT_DIR");
    // QTemporaryDir reaches no folder whose name is not UTF-8 or whose path is
    // too long; rm walks down one folder at a time.
    QCOMPARE(QProcess::execute(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), m_root}), 0);
    // The folder is gone by now, so this just releases the object. Resetting it earlier would let
    // Qt try the removal first.
    m_tmp.reset();
    // Comes last on purpose: a failing QVERIFY2 returns from the function, and the environment and
    // folders must be restored by then.
    QVERIFY2(unasked.isEmpty(), qPrintable(unasked.join(QStringLiteral(" | "))));
}

// Programs and files are made through the system's calls, so that their paths
// may be bytes of any encoding, relative to a current directory of any depth.
void tst_launch::makeProgram(const QByteArray &path)
{
    // A failing check returns from this helper but not from the test that called it; the test is
    // marked as failed and runs on.
    QVERIFY(makeFolders(folderOf(path)));
    // One recorder serves under any name through a link, and it still sees the name it was started
    // by as argv[0]. symlink doesn't replace an existing file, so making the same program twice in
    // a row is an error.
    QVERIFY2(::symlink(LAUNCH_RECORDER, path.constData()) == 0, path.constData());
}

void tst_launch::makeProgram(const QString &path)
{
    makeProgram(bytes(path));
}

void tst_launch::makeFile(const QByteArray &path, const QByteArray &content)
{
    QVERIFY(makeFolders(folderOf(path)));
    // The mode has no execute bit. The rows about programs that may not run rely on this, and
    // tests that need a runnable file add the bit afterwards.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY2(fd >= 0, path.constData());
    const ssize_t written = ::write(fd, content.constData(), std::size_t(content.size()));
    ::close(fd);
    // Checked after the close, so a short write doesn't leave the descriptor open as well.
    QCOMPARE(written, ssize_t(content.size()));
}

void tst_launch::makeFile(const QString &path, const QByteArray &content)
{
    makeFile(bytes(path), content);
}

// Makes the folder place stands for and enters it; returns its whole path.
QByteArray tst_launch::enter(Place place)
{
    const QByteArray root = bytes(m_root);
    // Going back to the root first makes the relative steps below start from a known place, since
    // init() has already entered the SDK folder.
    if (::chdir(root.constData()) != 0)
        return {};
    QByteArray path = root;
    // Each step uses a bare name relative to the folder just entered, so no single call gets the
    // whole path. The text in path grows only after both calls have worked. A folder that exists
    // is entered as it is, as with "the sdk", which init() has made.
    const auto step = [&path](const QByteArray &name) {
        if ((::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) ||
            ::chdir(name.constData()) != 0)
            return false;
        path += '/' + name;
        return true;
    };
    switch (place) {
    case Place::Sdk:
        return step("the sdk") ? path : QByteArray();
    case Place::Latin1:
        // "\334" is "Ü" as a Latin-1 locale writes it: not UTF-8.
        return step("\334bung sdk") ? path : QByteArray();
    case Place::Deep:
        // Beyond the system's limit for a whole path (4,096 bytes on Linux),
        // as no single call could make it: one folder at a time.
        for (int i = 0; i < 22; ++i) {
            // 22 names of 200 characters, each with its slash, come to 4,422 bytes, beyond 4,096
            // however short the root is. Each single name stays below the usual limit of 255
            // bytes.
            if (!step(QByteArray(200, 'd')))
                return {};
        }
        return step("the sdk") && path.size() > PATH_MAX ? path : QByteArray();
    case Place::Removed: {
        if (!step("removed"))
            return {};
        // Linux lets an empty folder be removed while a process stands in it. The process stays
        // there, but getcwd fails from then on. The former path is returned because an empty
        // result means failure to the caller.
        const QByteArray removed = path;
        return ::rmdir(removed.constData()) == 0 ? removed : QByteArray();
    }
    }
    return {};
}

QList<Report> tst_launch::reports() const
{
    QList<Report> found;
    // The pattern keeps out the control files "status" and "linger", which tests place in the same
    // folder.
    const QStringList names =
        QDir(m_reports).entryList({QStringLiteral("*.report")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(m_reports + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Report report;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // Splitting at the first blank leaves the blanks inside a path or argument untouched.
            // A line with no blank has an empty value, and the empty piece after the last newline
            // matches no key.
            const qsizetype blank = line.indexOf(' ');
            const QByteArray key = blank < 0 ? line : line.left(blank);
            const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
            // An "opens" line gives the number of an argument counted from 1, so "opens 2" means
            // args[1]. It has to follow the "arg" lines it refers to; a number out of range yields
            // an empty entry.
            if (key == "pid")
                report.pid = value.toLongLong();
            else if (key == "argv0")
                report.argv0 = value;
            else if (key == "cwd")
                report.cwd = value;
            else if (key == "arg")
                report.args.append(value);
            else if (key == "opens")
                report.opens.append(report.args.value(value.toInt() - 1));
            else if (key == "fds")
                report.fds = QString::fromUtf8(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            else if (key == "pwd")
                report.pwd = value;
            else if (key == "show")
                report.show = QString::fromUtf8(value);
        }
        found.append(report);
    }
    return found;
}

Report tst_launch::onlyReport()
{
    // A failing QTRY_COMPARE executes a plain return, which this function with its return value
    // can't hold, so the check sits in a lambda. After a failure the code below still runs.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 1, Timeout); }();
    const QList<Report> found = reports();
    // With no report an empty one is returned rather than reading the first element of an empty
    // list. The caller's own comparisons then fail in the ordinary way.
    return found.isEmpty() ? Report() : found.first();
}

// A start happens before the request returns, and a recorder writes its
// report before it ends: once no program of this test runs, every program it
// started has reported.
void tst_launch::expectNothingStarted()
{
    // The entry that init() put into the environment. The folder's name is new in each row, so
    // programs left over from elsewhere don't match it.
    const QByteArray ours = "LAUNCH_REPORT_DIR=" + QFile::encodeName(m_reports);
    QTRY_VERIFY_WITH_TIMEOUT(fixture::processesWith(ours).isEmpty(), Timeout);
    QCOMPARE(reports().size(), 0);
    QVERIFY(!pwned());
}

// Folder and program names below carry $(touch pwned) and the like: a shell
// anywhere between the tutorial and the program would leave that file.
bool tst_launch::pwned() const
{
    // The whole temporary folder is searched, hidden files included, because a shell could have
    // run in the SDK root, in a demo's folder or anywhere else below it.
    QDirIterator it(m_root, {QStringLiteral("pwned")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

void tst_launch::windowsDirectory_data()
{
    // Keeps apart a variable that isn't set and one that is set to nothing; both are expected to
    // lead to the same folder.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("windir");
    QTest::addColumn<QString>("expected"); // empty: the build's platform folder
    QTest::newRow("unset: the platform folder beside bin/") << false << ""
                                                            << "";
    QTest::newRow("empty: the platform folder beside bin/") << true << ""
                                                            << "";
    QTest::newRow("WINDIR names another") << true << "/opt/win"
                                          << "/opt/win";
    QTest::newRow("trailing slash dropped") << true << "/opt/win/"
                                            << "/opt/win";
    QTest::newRow("root stays root") << true << "/"
                                     << "/";
}

void tst_launch::windowsDirectory()
{
    QFETCH(bool, set);
    QFETCH(QString, windir);
    QFETCH(QString, expected);
    if (set)
        qputenv("WINDIR", QFile::encodeName(windir));

    const QString folder = QFile::decodeName(platform::windowsDirectory());
    if (!expected.isEmpty()) {
        QCOMPARE(folder, expected);
        return;
    }
    QVERIFY(QDir::isAbsolutePath(folder));
    // Canonical paths on both sides, since the same folder may be spelled through a link or with
    // "..". Two paths that don't exist would both be empty; the checks on the program inside rule
    // that out.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(),
             QFileInfo(QStringLiteral(VOXTRA_LIBEXEC_DIR)).canonicalFilePath());
    const QFileInfo write(folder + QStringLiteral("/write"));
    QVERIFY(write.isFile());
    QVERIFY(write.isExecutable());
}

void tst_launch::documents_data()
{
    QTest::addColumn<QByteArray>("windir"); // relative to the temporary folder
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("argument");

    QTest::newRow("programming book")
        << QByteArray("win") << Place::Sdk << documents::ProgrammingBook << "book\\book.doc";
    QTest::newRow("API header") << QByteArray("win") << Place::Sdk << documents::ApiHeader
                                << "API\\cvoxtraa.h";
    QTest::newRow("API unit") << QByteArray("win") << Place::Sdk << documents::ApiUnit
                              << "API\\dvoxtraa.pas";
    QTest::newRow("folder with blanks, its first word a program of its own")
        << QByteArray("my win dows") << Place::Sdk << documents::ProgrammingBook
        << "book\\book.doc";

    // Longer than any fixed command-line buffer of 255 characters.
    const QByteArray part(90, 'w');
    // Four names of 90 characters and three slashes are 363 characters, even before the temporary
    // folder is put in front.
    QTest::newRow("folder path of over 300 characters")
        << QByteArray(part + '/' + part + '/' + part + '/' + part) << Place::Sdk
        << documents::ProgrammingBook << "book\\book.doc";
    // A shell expands ${IFS} to a blank, so the embedded command would run as "touch pwned"
    // although the folder name itself has no blank in it.
    QTest::newRow("folder name with quotes, ; and $()")
        << QByteArray("win'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|") << Place::Sdk
        << documents::ApiHeader << "API\\cvoxtraa.h";
    QTest::newRow("word processor's folder named in Latin-1")
        << QByteArray("\334bung win") << Place::Sdk << documents::ProgrammingBook
        << "book\\book.doc";
    QTest::newRow("SDK root named in Latin-1")
        << QByteArray("win") << Place::Latin1 << documents::ApiUnit << "API\\dvoxtraa.pas";
    QTest::newRow("SDK root beyond the system's path limit")
        << QByteArray("win") << Place::Deep << documents::ProgrammingBook << "book\\book.doc";
}

void tst_launch::documents()
{
    QFETCH(QByteArray, windir);
    QFETCH(Place, place);
    QFETCH(QString, suffix);
    QFETCH(QString, argument);
    // Joined as bytes, because a row may name the folder in Latin-1, which wouldn't survive a trip
    // through QString.
    const QByteArray folder = bytes(m_root) + '/' + windir;
    makeProgram(folder + "/write");
    makeProgram(m_root + QStringLiteral("/my")); // what the folder's first word would name
    qputenv("WINDIR", folder);
    const QByteArray sdk = enter(place);
    QVERIFY(!sdk.isEmpty());
    // The file on disk has slashes while the argument keeps its backslashes. The path is relative
    // and so lands in the folder just entered, also where no whole path would be accepted.
    makeFile(bytes(QString(argument).replace(QLatin1Char('\\'), QLatin1Char('/'))));

    // A failure inside ends in an error box and not in this test. Since no box is expected here,
    // cleanup() would report it as unasked.
    guarded([&] { opendocument(suffix); });

    const Report report = onlyReport();
    QCOMPARE(report.argv0, folder + "/write");
    QCOMPARE(report.args, bytes(QStringList{argument}));
    QCOMPARE(report.cwd, sdk);
    QCOMPARE(report.show, QStringLiteral("maximized"));
    // The request must leave the caller's own directory alone, wherever the started program runs.
    QCOMPARE(currentFolder(), sdk);
    QVERIFY(!pwned());
}

void tst_launch::documentTwice()
{
    makeProgram(m_root + QStringLiteral("/win/write"));
    makeFile(m_sdk + QStringLiteral("/book/book.doc"));
    qputenv("WINDIR", QFile::encodeName(m_root + QStringLiteral("/win")));

    opendocument(QLatin1String(documents::ProgrammingBook));
    opendocument(QLatin1String(documents::ProgrammingBook));

    // The second request must not be swallowed by or merged with the first: two processes with
    // different ids, each with the same single argument.
    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, Timeout);
    const QList<Report> found = reports();
    QVERIFY(found.at(0).pid != found.at(1).pid);
    for (const Report &report : found)
        QCOMPARE(report.args, QList<QByteArray>{"book\\book.doc"});
}

// What stands at the word processor's path: a recorder, nothing, a file without execute
// permission, or the built program with a recorder in the role of the desktop's opener.
enum class Writer { Recorder, Missing, NotRunnable, RealWithOpener };
Q_DECLARE_METATYPE(Writer)

void tst_launch::documentFailures_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("documentExists");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QByteArray>("windir"); // relative to the temporary folder
    QTest::addColumn<int>("openerStatus");  // how the desktop's opener ends; -1: no opener
    QTest::addColumn<QString>("text");      // "@root" stands for the temporary folder
    QTest::addColumn<bool>("started");      // whether the word processor ran

    const QByteArray win = "my win";
    QTest::newRow("document missing")
        << Place::Sdk << documents::ProgrammingBook << false << Writer::Recorder << win << 0
        << "Cannot open book\\book.doc: the file does not exist." << false;
    QTest::newRow("document missing, SDK root beyond the system's path limit")
        << Place::Deep << documents::ProgrammingBook << false << Writer::Recorder << win << 0
        << "Cannot open book\\book.doc: the file does not exist." << false;
    QTest::newRow("no word processor")
        << Place::Sdk << documents::ApiHeader << true << Writer::Missing << win << 0
        << "Cannot start the word processor @root/my win/write: the file does not exist." << false;
    // The escape in the folder name is octal, 334, which is DC in hexadecimal. The message is
    // expected to show that byte and the newline as escapes, so the box keeps its text on one
    // line.
    QTest::newRow("no word processor in a folder named in Latin-1, shown escaped")
        << Place::Sdk << documents::ApiHeader << true << Writer::Missing
        << QByteArray("my \334bung\nwin") << 0
        << "Cannot start the word processor @root/my \\xDCbung\\x0Awin/write: the file does not "
           "exist."
        << false;
    QTest::newRow("word processor not allowed to run")
        << Place::Sdk << documents::ApiHeader << true << Writer::NotRunnable << win << 0
        << "Cannot start the word processor @root/my win/write: this computer does not allow it "
           "to run (permission denied)."
        << false;
    // 17 folders of 250 characters and a slash make 4,267 bytes, and "win" brings it to 4,270,
    // above 4,096 by itself. No single name is too long, so the error concerns the path as a
    // whole. Nothing is created there, hence Writer::Missing.
    const QByteArray longFolder = QByteArray(QByteArray(250, 'w') + '/').repeated(17) + "win";
    QTest::newRow("word processor's path beyond the system's limit")
        << Place::Sdk << documents::ApiHeader << true << Writer::Missing << longFolder << 0
        << "Cannot start the word processor @root/" + QString::fromLatin1(longFolder) +
               "/write: its path is too long."
        << false;
    QTest::newRow("the opener finds no program for the book")
        << Place::Sdk << documents::ProgrammingBook << true << Writer::RealWithOpener << win << 3
        << "No program on this computer opens book\\book.doc (RTF document)." << true;
    QTest::newRow("the opener finds no program for the header")
        << Place::Sdk << documents::ApiHeader << true << Writer::RealWithOpener << win << 3
        << "No program on this computer opens API\\cvoxtraa.h (C header)." << true;
    QTest::newRow("the opener finds no program, SDK root named in Latin-1")
        << Place::Latin1 << documents::ProgrammingBook << true << Writer::RealWithOpener << win << 3
        << "No program on this computer opens book\\book.doc (RTF document)." << true;
    QTest::newRow("the opener finds no program, SDK root beyond the system's path limit")
        << Place::Deep << documents::ProgrammingBook << true << Writer::RealWithOpener << win << 3
        << "No program on this computer opens book\\book.doc (RTF document)." << true;
    // started is false because no recorder runs and so no report appears. The real word processor
    // leaves none itself.
    QTest::newRow("a desktop without any opener")
        << Place::Sdk << documents::ApiUnit << true << Writer::RealWithOpener << win << -1
        << "No program on this computer opens API\\dvoxtraa.pas (Pascal source code)." << false;
    QTest::newRow("the opener fails")
        << Place::Sdk << documents::ProgrammingBook << true << Writer::RealWithOpener << win << 4
        << "Cannot open book\\book.doc: the word processor stopped with exit status 4." << true;
    QTest::newRow("opened: no box") << Place::Sdk << documents::ProgrammingBook << true
                                    << Writer::RealWithOpener << win << 0 << "" << true;
    QTest::newRow("opened in an SDK root beyond the system's path limit: no box")
        << Place::Deep << documents::ProgrammingBook << true << Writer::RealWithOpener << win << 0
        << "" << true;
}

// Each failure ends in the application's error box, as a handler's failure
// does; the word processor of the build tree stands where the opener's status
// matters, with a recorder as the desktop's opener.
void tst_launch::documentFailures()
{
    QFETCH(Place, place);
    QFETCH(QString, suffix);
    QFETCH(bool, documentExists);
    QFETCH(Writer, writer);
    QFETCH(QByteArray, windir);
    QFETCH(int, openerStatus);
    QFETCH(QString, text);
    QFETCH(bool, started);

    QByteArray folder = bytes(m_root) + '/' + windir;
    switch (writer) {
    case Writer::Recorder:
        makeProgram(folder + "/write");
        break;
    case Writer::Missing:
        break;
    case Writer::NotRunnable:
        makeFile(folder + "/write", "#!/bin/sh\n");
        break;
    case Writer::RealWithOpener:
        folder = VOXTRA_LIBEXEC_DIR;
        if (openerStatus >= 0)
            makeProgram(m_bin + QStringLiteral("/xdg-open"));
        // PATH is replaced, not extended, so that an opener installed on this computer can't be
        // found in place of the recorder.
        qputenv("PATH", bytes(m_bin));
        break;
    }
    // A recorder ends with the status this file holds. For 0 no file is needed, and -1 means that
    // there is no opener to take it.
    if (openerStatus > 0)
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(openerStatus));
    qputenv("WINDIR", folder);
    const QByteArray sdk = enter(place);
    QVERIFY(!sdk.isEmpty());
    // Everything after the first blank, further blanks included: the suffix as it follows a
    // program's name on a command line holds the document there.
    const QString document = suffix.section(QLatin1Char(' '), 1);
    // The SDK's own documents, so that their kinds are the real ones.
    if (documentExists) {
        const QString relative = QString(document).replace(QLatin1Char('\\'), QLatin1Char('/'));
        QFile original(QStringLiteral(VOXTRA_SDK_DIR "/") + relative);
        QVERIFY(original.open(QIODevice::ReadOnly));
        makeFile(bytes(relative), original.readAll());
    }

    guarded([&] { opendocument(suffix); });

    const QStringList expected =
        text.isEmpty() ? QStringList()
                       : QStringList{QString(text).replace(QStringLiteral("@root"), m_root)};
    // Waiting for the report first proves that the program ran. One argument is right for both
    // kinds of writer, since xdg-open gets the document alone.
    if (started)
        QCOMPARE(onlyReport().args.size(), 1);
    // The opener's status is known only after it has ended, so the box may come well after the
    // request returned. Where none is expected this passes at once, and a late one is still caught
    // in cleanup().
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), expected, Timeout);
    if (!started)
        expectNothingStarted();
    QCOMPARE(currentFolder(), sdk);
    m_boxes->clear();
}

// The program finds the word processor beside its own bin/ folder, however
// that folder is named: the one-request tutorial, copied into a folder whose
// name is not UTF-8.
void tst_launch::wordProcessorBesideAProgramNamedInLatin1()
{
    const QByteArray prefix = bytes(m_root) + "/\334bung";
    QFile original(QStringLiteral(LAUNCH_TUTORIAL));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Copied and not linked, because a link could lead the program back to the build folder when
    // it looks for its own place.
    makeFile(prefix + "/bin/tutorial", original.readAll());
    // makeFile() creates files without the execute bit.
    QCOMPARE(::chmod((prefix + "/bin/tutorial").constData(), 0700), 0);
    makeProgram(prefix + "/libexec/voxtra-tutorial/write");
    makeFile(QByteArray("book/book.doc"));

    // WINDIR is unset here, so the copy has to work out the folder from its own location. The
    // copied tutorial writes no report; the one that follows comes from the recorder at the word
    // processor's place.
    QCOMPARE(platform::startProgram(
                 prefix + "/bin/tutorial",
                 {QStringLiteral("document"), QLatin1String(documents::ProgrammingBook)},
                 platform::ShowCommand::Normal),
             0);

    const Report report = onlyReport();
    QCOMPARE(report.argv0, prefix + "/libexec/voxtra-tutorial/write");
    QCOMPARE(report.args, QList<QByteArray>{"book\\book.doc"});
    QCOMPARE(report.cwd, bytes(m_sdk));
}

void tst_launch::demos_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("sdk"); // the SDK root's name inside place, if any
    QTest::addColumn<QString>("folderSuffix");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("Voxtra Quake 3") << Place::Sdk << QByteArray() << "\\demos\\vquake3\\exe\\"
                                    << "quake_step4" << QByteArray("demos/vquake3/exe");
    QTest::newRow("Mirror") << Place::Sdk << QByteArray() << "\\demos\\mirror\\"
                            << "mirrorv" << QByteArray("demos/mirror");
    QTest::newRow("SDK root with blanks, quotes, ; and $()")
        << Place::Sdk << QByteArray("sdk 'q' \"d\"; $(touch pwned) `touch pwned` & |")
        << "\\demos\\mirror\\"
        << "mirrorv" << QByteArray("demos/mirror");
    QTest::newRow("SDK root named in Latin-1")
        << Place::Latin1 << QByteArray() << "\\demos\\vquake3\\exe\\"
        << "quake_step4" << QByteArray("demos/vquake3/exe");
    QTest::newRow("SDK root beyond the system's path limit")
        << Place::Deep << QByteArray() << "\\demos\\vquake3\\exe\\"
        << "quake_step4" << QByteArray("demos/vquake3/exe");
}

void tst_launch::demos()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, sdk);
    QFETCH(QString, folderSuffix);
    QFETCH(QString, program);
    QFETCH(QByteArray, folder);
    QByteArray root = enter(place);
    QVERIFY(!root.isEmpty());
    if (!sdk.isEmpty()) {
        QVERIFY(makeFolders(sdk));
        QCOMPARE(::chdir(sdk.constData()), 0);
        // Kept in step with the chdir above, as root is what the recorder's directory is compared
        // with.
        root += '/' + sdk;
    }
    // Both demos exist in every row, so starting the wrong one shows up as a wrong name and folder
    // instead of as a missing file.
    makeProgram(QByteArray("demos/vquake3/exe/quake_step4"));
    makeProgram(QByteArray("demos/mirror/mirrorv"));
    makeFile(QByteArray("bmps/quake3_1.jpg"));

    guarded([&] { launchdemo(folderSuffix, program); });

    QCOMPARE(currentFolder(), root);
    // A relative path to a screenshot must still work after the start, which it wouldn't if the
    // directory had stayed in the demo's folder.
    QCOMPARE(::access("bmps/quake3_1.jpg", R_OK), 0);
    const Report report = onlyReport();
    QCOMPARE(report.cwd, root + '/' + folder);
    // A shell and many programs trust PWD over asking the system; the
    // tutorial's own names the folder it was started in.
    QVERIFY2(!report.pwd || *report.pwd == report.cwd, report.pwd->constData());
    // Started by a path relative to its own folder, which stays short however deep the SDK root
    // lies.
    QCOMPARE(report.argv0, "./" + bytes(program));
    QCOMPARE(report.args, QList<QByteArray>());
    QCOMPARE(report.show, QStringLiteral("maximized"));
    QVERIFY(!pwned());
}

// What stands at the demo's path. Recorder is the one case in which something starts; the others
// have to fail before that.
enum class Demo { Missing, Recorder, NotRunnable, NotAProgram, Folder };
Q_DECLARE_METATYPE(Demo)

void tst_launch::demoFailures_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<Demo>("demo");
    QTest::addColumn<int>("status"); // the recorder's exit status
    QTest::addColumn<QString>("text");
    QTest::newRow("missing folder")
        << Place::Sdk << false << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the folder demos\\vquake3\\exe does "
           "not exist.";
    QTest::newRow("missing folder, SDK root named in Latin-1")
        << Place::Latin1 << false << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the folder demos\\vquake3\\exe does "
           "not exist.";
    QTest::newRow("missing folder, SDK root beyond the system's path limit")
        << Place::Deep << false << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the folder demos\\vquake3\\exe does "
           "not exist.";
    QTest::newRow("working folder removed")
        << Place::Removed << false << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the working folder no longer exists.";
    QTest::newRow("missing program")
        << Place::Sdk << true << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the file does not exist.";
    QTest::newRow("missing program, SDK root beyond the system's path limit")
        << Place::Deep << true << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the file does not exist.";
    QTest::newRow("program not allowed to run")
        << Place::Sdk << true << Demo::NotRunnable << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: this computer does not allow it to run "
           "(permission denied).";
    QTest::newRow("text without #! is not given to a shell")
        << Place::Sdk << true << Demo::NotAProgram << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the file is not a program this "
           "computer can run.";
    // Executing a directory is refused with the same error as a file without permission, hence the
    // same text.
    QTest::newRow("a folder of the program's name")
        << Place::Sdk << true << Demo::Folder << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: this computer does not allow it to run "
           "(permission denied).";
    QTest::newRow("program that stops at once, failing")
        << Place::Sdk << true << Demo::Recorder << 7
        << "Cannot start demos\\vquake3\\exe\\quake_step4: it stopped right after starting, with "
           "exit status 7.";
}

// A demo starts only as the program inside its folder: programs of its name
// in the SDK root and in PATH never run in its place.
void tst_launch::demoFailures()
{
    QFETCH(Place, place);
    QFETCH(bool, folderExists);
    QFETCH(Demo, demo);
    QFETCH(int, status);
    QFETCH(QString, text);
    QVERIFY(!enter(place).isEmpty());
    const QByteArray folder = "demos/vquake3/exe";
    const QByteArray program = folder + "/quake_step4";
    if (folderExists)
        QVERIFY(makeFolders(folder));
    switch (demo) {
    case Demo::Missing:
        break;
    case Demo::Recorder:
        makeProgram(program);
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(status));
        break;
    case Demo::NotRunnable:
        // The first line would make this a valid script, so the missing execute bit is the one
        // reason for it to fail. Had it run, the file pwned would give it away.
        makeFile(program, "#!/bin/sh\ntouch pwned\n");
        break;
    case Demo::NotAProgram:
        makeFile(program, "touch pwned\n");
        // Here the bit is set and the first line is missing, so the system refuses the format.
        // Functions such as execvp would then pass the file to a shell, which would leave pwned
        // behind.
        QCOMPARE(::chmod(program.constData(), 0500), 0);
        break;
    case Demo::Folder:
        QVERIFY(makeFolders(program));
        break;
    }
    const bool starts = demo == Demo::Recorder;
    if (!starts) {
        makeProgram(m_bin + QStringLiteral("/quake_step4"));
        // Nothing can be created in a removed folder, so there the decoy exists in PATH alone.
        if (place != Place::Removed)
            makeProgram(QByteArray("quake_step4"));
        qputenv("PATH", bytes(m_bin) + ':' + m_savedPath);
    }
    const QByteArray sdk = currentFolder();
    // In the removed folder the path is empty before and after, and comparing it proves nothing.
    // Device and inode still show whether the process came back to the same folder.
    const auto sdkId = currentFolderId();

    guarded([] {
        launchdemo(QStringLiteral("\\demos\\vquake3\\exe\\"), QStringLiteral("quake_step4"));
    });

    QCOMPARE(currentFolderId(), sdkId);
    QCOMPARE(currentFolder(), sdk);
    if (starts)
        QCOMPARE(onlyReport().cwd, sdk + '/' + folder);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), QStringList{text}, Timeout);
    if (!starts)
        expectNothingStarted();
    m_boxes->clear();
}

// A directory at the root ends in "/", so the folder path holds "/\" and so two
// slashes in a row once mapped; the system takes them as one.
void tst_launch::demoFromRootDirectory()
{
    const QString folder = m_sdk + QStringLiteral("/demos/mirror");
    makeProgram(folder + QStringLiteral("/mirrorv"));
    // The leading slash is dropped here and comes back as a backslash at the call: "/tmp/x"
    // becomes "tmp\x\" and is passed as "\tmp\x\".
    QString suffix = folder.mid(1) + QLatin1Char('/');
    suffix.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));

    launchdemo(QLatin1Char('\\') + suffix, QStringLiteral("mirrorv"));

    QCOMPARE(QDir::currentPath(), QStringLiteral("/"));
    QCOMPARE(onlyReport().cwd, bytes(folder));
}

void tst_launch::startProgram_data()
{
    QTest::addColumn<QByteArray>("program"); // "@sdk" stands for the current directory
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("error"); // 0: it started

    const QByteArray odd = "p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|";
    const QStringList words{QStringLiteral("a  b\\c \"q\" 'x'; $(touch pwned) `touch pwned` | *"),
                            QString(), QStringLiteral(" "), QStringLiteral("--x=y z")};

    QTest::newRow("path in the current directory") << QByteArray("./prog") << QStringList() << 0;
    QTest::newRow("arguments are words, unchanged") << QByteArray("./prog") << words << 0;
    QTest::newRow("whole path with blanks")
        << QByteArray("@sdk/sub dir/prog") << QStringList() << 0;
    QTest::newRow("name with quotes, ; and $() is that file")
        << QByteArray("./" + odd) << QStringList() << 0;
    QTest::newRow("\\ is a character of the name") << QByteArray("./a\\b") << QStringList() << 0;
    QTest::newRow("folder named in Latin-1")
        << QByteArray("@sdk/\334bung/prog") << QStringList() << 0;

    // The name has no slash, yet PATH isn't searched: it means a file in the current directory,
    // which is also how other tests can start "prog".
    QTest::newRow("a program only in PATH is not found")
        << QByteArray("onpath") << QStringList() << ENOENT;
    QTest::newRow("missing program") << QByteArray("./absent") << QStringList{"x"} << ENOENT;
    QTest::newRow("empty path") << QByteArray() << QStringList() << ENOENT;
    QTest::newRow("folder") << QByteArray("./folder") << QStringList() << EACCES;
    QTest::newRow("file without execute permission")
        << QByteArray("./plain") << QStringList() << EACCES;
    QTest::newRow("text without #! is not given to a shell")
        << QByteArray("./noshebang") << QStringList() << ENOEXEC;
}

void tst_launch::startProgram()
{
    QFETCH(QByteArray, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, error);

    // Every row gets all of these files, so a name that was split or unescaped on the way could
    // hit another program, and the comparison of argv0 would show it.
    makeProgram(m_sdk + QStringLiteral("/prog"));
    makeProgram(m_sdk + QStringLiteral("/sub dir/prog"));
    makeProgram(m_sdk + QStringLiteral("/p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|"));
    makeProgram(m_sdk + QStringLiteral("/a\\b"));
    makeProgram(bytes(m_sdk) + "/\334bung/prog");
    makeProgram(m_bin + QStringLiteral("/onpath"));
    QVERIFY(QDir().mkpath(m_sdk + QStringLiteral("/folder")));
    makeFile(m_sdk + QStringLiteral("/plain"));
    makeFile(m_sdk + QStringLiteral("/noshebang"), "touch pwned\n");
    // With the execute bit set, the format is what the system has to object to, not the
    // permission.
    QVERIFY(QFile::setPermissions(m_sdk + QStringLiteral("/noshebang"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", bytes(m_bin) + ':' + m_savedPath);
    program.replace("@sdk", bytes(m_sdk));

    // The result is an error number, known by the time the call returns, even when the program
    // itself can't be executed.
    QCOMPARE(platform::startProgram(program, arguments, platform::ShowCommand::Maximized), error);

    if (error != 0) {
        expectNothingStarted();
        return;
    }
    const Report report = onlyReport();
    QCOMPARE(report.argv0, program);
    QCOMPARE(report.args, bytes(arguments));
    QCOMPARE(report.cwd, bytes(m_sdk));
    QVERIFY(!pwned());
}

void tst_launch::showCommand_data()
{
    QTest::addColumn<platform::ShowCommand>("show");
    QTest::addColumn<QString>("variable");
    QTest::newRow("maximized") << platform::ShowCommand::Maximized << "maximized";
    QTest::newRow("normal drops an inherited request") << platform::ShowCommand::Normal << "";
}

void tst_launch::showCommand()
{
    QFETCH(platform::ShowCommand, show);
    QFETCH(QString, variable);
    makeProgram(m_sdk + QStringLiteral("/prog"));
    // Set in both rows, as though the tutorial had itself been asked to start maximized. The
    // normal start has to take it out again; just not setting it would pass it on.
    qputenv("VOXTRA_SHOW_COMMAND", "maximized");

    QCOMPARE(platform::startProgram("prog", {}, show), 0);

    QCOMPARE(onlyReport().show, variable);
}

void tst_launch::onlyStandardDescriptors()
{
    makeProgram(m_sdk + QStringLiteral("/prog"));
    // A descriptor without close-on-exec, as a library might leave one open.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(devNull >= 0);
    // F_DUPFD returns the lowest free descriptor from 10 up and clears close-on-exec on the copy,
    // which keeps it well clear of the standard three.
    const int leaky = ::fcntl(devNull, F_DUPFD, 10);
    ::close(devNull);
    QVERIFY(leaky >= 10);
    QCOMPARE(::fcntl(leaky, F_GETFD) & FD_CLOEXEC, 0);

    QCOMPARE(platform::startProgram("prog", {}, platform::ShowCommand::Maximized), 0);

    const Report report = onlyReport();
    // Read before the close below, after which the number would be invalid.
    const int flagsAfter = ::fcntl(leaky, F_GETFD);
    ::close(leaky);
    // Without this an empty list would pass the loop below without checking anything.
    QVERIFY(!report.fds.isEmpty());
    for (const QString &fd : report.fds)
        QVERIFY2(fd.toInt() <= 2, qPrintable(report.fds.join(QLatin1Char(' '))));
    QCOMPARE(flagsAfter & FD_CLOEXEC, 0); // the tutorial's own descriptor is as it was
}

// Another thread opens descriptors while programs start: those without
// close-on-exec never reach a program, and those with it keep it.
void tst_launch::descriptorsOfOtherThreads()
{
    constexpr int Starts = 40;
    makeProgram(m_sdk + QStringLiteral("/prog"));
    std::atomic<bool> stop = false;
    // Counted instead of checked on the spot: the results are looked at by the main thread once
    // the other one has ended.
    std::atomic<int> lostFlags = 0;
    std::atomic<int> opened = 0;
    std::thread other([&] {
        while (!stop) {
            // The two descriptors test opposite mistakes: one would leak into a program if closing
            // relied on the flag, the other would lose its flag if the start altered descriptors
            // in the tutorial itself.
            const int plain = ::open("/dev/null", O_RDONLY);
            const int marked = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            std::this_thread::yield();
            if (marked >= 0 && !(::fcntl(marked, F_GETFD) & FD_CLOEXEC))
                ++lostFlags;
            if (plain >= 0)
                ::close(plain);
            if (marked >= 0)
                ::close(marked);
            ++opened;
        }
    });
    // A failing check inside the loop would return while the thread still runs, and destroying a
    // std::thread that hasn't been joined ends the whole program. So failures are counted and
    // compared after the join.
    int failed = 0;
    for (int i = 0; i < Starts; ++i) {
        if (platform::startProgram("prog", {}, platform::ShowCommand::Normal) != 0)
            ++failed;
    }
    stop = true;
    other.join();

    QCOMPARE(failed, 0);
    // Makes sure that the other thread got to run at all; otherwise the two results around it
    // would mean nothing.
    QVERIFY(opened > 0);
    QCOMPARE(lostFlags.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), Starts, Timeout);
    for (const Report &report : reports())
        QCOMPARE(report.fds, (QStringList{"0", "1", "2"}));
}

void tst_launch::earlyEnd_data()
{
    QTest::addColumn<int>("status"); // the recorder's exit status; -1: ends by SIGTERM
    QTest::addColumn<bool>("told");
    QTest::newRow("success is not told") << 0 << false;
    QTest::newRow("a failure status") << 5 << true;
    QTest::newRow("a signal") << -1 << true;
}

void tst_launch::earlyEnd()
{
    QFETCH(int, status);
    QFETCH(bool, told);
    makeProgram(m_sdk + QStringLiteral("/prog"));
    if (status > 0)
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(status));
    // While this file exists the recorder keeps running, so that there is a live process for the
    // signal to reach.
    if (status < 0)
        makeFile(m_reports + QStringLiteral("/linger"));
    QList<platform::EarlyEnd> ends;
    bool returned = false;

    QCOMPARE(platform::startProgram("prog", {}, platform::ShowCommand::Normal,
                                    [&](const platform::EarlyEnd &end) {
                                        QVERIFY(returned); // only ever from the event loop
                                        ends.append(end);
                                    }),
             0);
    returned = true;

    const Report report = onlyReport();
    // Sent after the report has arrived, so the recorder is known to have started and done its
    // writing.
    if (status < 0)
        QCOMPARE(::kill(pid_t(report.pid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
    if (told) {
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, Timeout);
        // For status 5 this expects exit status 5 and signal 0. For -1 it expects exit status 0
        // and SIGTERM, as a program ended by a signal has no exit status.
        QCOMPARE(ends.first().exitStatus, qMax(status, 0));
        QCOMPARE(ends.first().signal, status < 0 ? SIGTERM : 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(childProcesses().isEmpty(), Timeout); // the watch has ended
        QCOMPARE(ends.size(), 0);
    }
}

void tst_launch::noZombies_data()
{
    QTest::addColumn<bool>("watched");
    QTest::newRow("not watched") << false;
    QTest::newRow("watched") << true;
}

void tst_launch::noZombies()
{
    QFETCH(bool, watched);
    makeProgram(m_sdk + QStringLiteral("/prog"));

    // The empty handler asks for no watch, the lambda that does nothing asks for one. The two rows
    // thus cover both ways of collecting the ended process.
    QCOMPARE(platform::startProgram("prog", {}, platform::ShowCommand::Maximized,
                                    watched ? platform::EarlyEndHandler([](auto &) {})
                                            : platform::EarlyEndHandler()),
             0);

    const qint64 pid = onlyReport().pid;
    // This also passes for a zombie, so the line after it is the one that shows whether anything
    // was left uncollected.
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(childProcesses(true).isEmpty(), Timeout);
}

void tst_launch::outlivesTheTutorial()
{
    const QString folder = m_sdk + QStringLiteral("/demos/mirror");
    makeProgram(folder + QStringLiteral("/mirrorv"));
    // Has to exist before the demo starts, or the demo could end by itself before it is seen to
    // outlive the tutorial.
    QFile linger(m_reports + QStringLiteral("/linger"));
    QVERIFY(linger.open(QIODevice::WriteOnly));
    linger.close();

    // A separate process plays the tutorial here, since this one can't end and still look at what
    // became of the demo.
    QProcess tutorial;
    tutorial.setWorkingDirectory(m_sdk);
    tutorial.start(
        QStringLiteral(LAUNCH_TUTORIAL),
        {QStringLiteral("demo"), QStringLiteral("\\demos\\mirror\\"), QStringLiteral("mirrorv")});
    QVERIFY(tutorial.waitForFinished(Timeout));
    QCOMPARE(tutorial.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tutorial.exitCode(), 0);

    const Report report = onlyReport();
    QCOMPARE(report.cwd, bytes(folder));
    // The tutorial has already been waited for at this point, so a demo that is still running has
    // survived its end.
    QVERIFY(isRunning(report.pid));
    QVERIFY(linger.remove());
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
}

void tst_launch::outOfMemory_data()
{
    QTest::addColumn<Request>("request");
    QTest::newRow("document: the folder path") << Request::Document;
    QTest::newRow("demo: the folder path, before the directory changes") << Request::DemoFolder;
    QTest::newRow("demo: the start, after the directory changed") << Request::DemoProgram;
}

// Exhausted memory is the one failure the user sees: it leaves the request as
// std::bad_alloc, starts nothing and leaves the directory as it was.
void tst_launch::outOfMemory()
{
#ifndef LAUNCH_CAN_FAIL_ALLOCATIONS
    QSKIP("the sanitizer owns malloc");
#else
    QFETCH(Request, request);
    makeProgram(m_sdk + QStringLiteral("/mirrorv")); // would start if the folder were lost
    makeProgram(m_sdk + QStringLiteral("/demos/mirror/mirrorv"));
    constexpr std::size_t limit = 1 << 20;
    // Built before allocations start to fail. As UTF-16 it takes 2 MiB, and as a file name at
    // least 1 MiB, so a copy in either form reaches the limit.
    const QString huge(qsizetype(limit), QLatin1Char('x')); // twice the limit in bytes
    if (request == Request::Document)
        qputenv("WINDIR", QFile::encodeName(m_root + QLatin1Char('/') + huge));

    std::exception_ptr failure;
    // Switched on at the last moment and off again right after the request, so that the failure
    // can't hit the test's own allocations.
    g_failFrom = limit;
    try {
        switch (request) {
        case Request::Document:
            opendocument(QLatin1String(documents::ProgrammingBook));
            break;
        case Request::DemoFolder:
            launchdemo(QStringLiteral("\\demos\\mirror\\") + huge, QStringLiteral("mirrorv"));
            break;
        case Request::DemoProgram:
            launchdemo(QStringLiteral("\\demos\\mirror\\"), huge);
            break;
        }
    } catch (...) {
        // Everything is caught and kept for later, because an exception that left the function
        // would skip the reset below and break every large allocation from then on.
        failure = std::current_exception();
    }
    g_failFrom = 0;
    qunsetenv("WINDIR");

    QVERIFY(failure);
    // The bare message has no full stop, unlike the box texts in setUpFailures().
    QCOMPARE(failureMessage(failure), QStringLiteral("Out of memory"));
    QCOMPARE(QDir::currentPath(), m_sdk);
    expectNothingStarted();
#endif
}

void tst_launch::setUpFailures_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    const QString demo = QStringLiteral("Cannot start demos\\mirror\\mirrorv: ");
    // No memory is expected as the plain message without the demo's name, whichever step ran out;
    // the other errors name the demo that didn't start.
    QTest::newRow("file actions: no memory")
        << QByteArray("posix_spawn_file_actions_init") << ENOMEM << "Out of memory.";
    QTest::newRow("closing descriptors: no memory")
        << QByteArray("posix_spawn_file_actions_addclosefrom_np") << ENOMEM << "Out of memory.";
    QTest::newRow("closing descriptors: refused")
        << QByteArray("posix_spawn_file_actions_addclosefrom_np") << EBADF
        << demo + "bad file descriptor.";
    QTest::newRow("attributes: no memory")
        << QByteArray("posix_spawnattr_init") << ENOMEM << "Out of memory.";
    QTest::newRow("default signals refused")
        << QByteArray("posix_spawnattr_setsigdefault") << EINVAL << demo + "invalid argument.";
    QTest::newRow("signal mask refused")
        << QByteArray("posix_spawnattr_setsigmask") << EINVAL << demo + "invalid argument.";
    QTest::newRow("flags refused")
        << QByteArray("posix_spawnattr_setflags") << EINVAL << demo + "invalid argument.";
    QTest::newRow("report pipe: too many open files")
        << QByteArray("pipe2") << EMFILE << demo + "too many open files.";
    QTest::newRow("starting process: too many processes")
        << QByteArray("fork") << EAGAIN << demo + "this computer cannot start more programs now.";
    QTest::newRow("program's process: too many processes")
        << QByteArray("posix_spawn") << EAGAIN
        << demo + "this computer cannot start more programs now.";
}

// Each step of setting up a start that fails ends the request in the error box
// with what failed; nothing starts and the working folder is set back.
void tst_launch::setUpFailures()
{
    QFETCH(QByteArray, function);
    QFETCH(int, error);
    QFETCH(QString, text);
    makeProgram(QByteArray("demos/mirror/mirrorv"));

    g_failingError = error;
    g_failing = function.constData();
    guarded([] { launchdemo(QStringLiteral("\\demos\\mirror\\"), QStringLiteral("mirrorv")); });
    // posix_spawn is exempt because it is called in the process that fork made. The pointer is
    // cleared in that process's copy, and the one here stays set.
    const bool reached = g_failing == nullptr || function == "posix_spawn";
    // A failure that was never reached would otherwise strike later, for example when cleanup()
    // starts rm.
    g_failing = nullptr;

    QVERIFY(reached);
    QCOMPARE(currentFolder(), bytes(m_sdk));
    // The request returned once every process of the start was gone (the
    // starting process is reaped before it returns), so there is nothing to
    // wait for.
    QVERIFY(childProcesses().isEmpty());
    QCOMPARE(reports().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), QStringList{text}, Timeout);
    m_boxes->clear();
}

void tst_launch::writeOpens_data()
{
    QTest::addColumn<QStringList>("openers"); // programs in the opener's PATH
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("expected"); // "@sdk" stands for the current directory

    // In the order of preference the rows expect. all.mid(1) lacks xdg-open, all.mid(2) lacks gio
    // too, so each row shows which program is next in line.
    const QStringList all{"xdg-open", "gio", "libreoffice", "soffice", "abiword"};
    QTest::newRow("the desktop's opener first")
        << all << Place::Sdk << "book\\book.doc" << QStringList{"@sdk/book/book.doc"};
    QTest::newRow("gio without xdg-open") << all.mid(1) << Place::Sdk << "API\\cvoxtraa.h"
                                          << QStringList{"open", "@sdk/API/cvoxtraa.h"};
    QTest::newRow("libreoffice without a desktop opener")
        << all.mid(2) << Place::Sdk << "API\\dvoxtraa.pas"
        << QStringList{"--writer", "@sdk/API/dvoxtraa.pas"};
    QTest::newRow("soffice") << all.mid(3) << Place::Sdk << "book\\book.doc"
                             << QStringList{"--writer", "@sdk/book/book.doc"};
    QTest::newRow("abiword") << all.mid(4) << Place::Sdk << "book\\book.doc"
                             << QStringList{"@sdk/book/book.doc"};
    // The last backslash is a separator and not part of an escape: the document is "n.doc" in a
    // folder whose name ends in "* ".
    QTest::newRow("characters a shell would act on stay as they are")
        << all << Place::Sdk << "my book\\b 'q' \"d\"; $(touch pwned) `touch pwned` * \\n.doc"
        << QStringList{"@sdk/my book/b 'q' \"d\"; $(touch pwned) `touch pwned` * /n.doc"};
    QTest::newRow("SDK root named in Latin-1")
        << all << Place::Latin1 << "book\\book.doc" << QStringList{"@sdk/book/book.doc"};
    // No program could open the whole path, so the opener gets the path from
    // the folder it starts in.
    QTest::newRow("SDK root beyond the system's path limit: the path stays relative")
        << all << Place::Deep << "book\\book.doc" << QStringList{"./book/book.doc"};
    QTest::newRow("SDK root beyond the system's path limit, gio")
        << all.mid(1) << Place::Deep << "API\\cvoxtraa.h"
        << QStringList{"open", "./API/cvoxtraa.h"};
}

// The word processor of the build tree, started the way the tutorial starts
// it; the opener can read the document by the path it gets.
void tst_launch::writeOpens()
{
    QFETCH(QStringList, openers);
    QFETCH(Place, place);
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    for (const QString &opener : openers)
        makeProgram(m_bin + QLatin1Char('/') + opener);
    const QByteArray sdk = enter(place);
    QVERIFY(!sdk.isEmpty());
    makeFile(platform::nativePath(document));

    // In the test's own current directory, which no path of Qt's could name.
    QProcess write;
    // The changed PATH goes to the word processor alone; the test's own stays as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_bin);
    write.setProcessEnvironment(environment);
    write.start(QStringLiteral(VOXTRA_LIBEXEC_DIR "/write"), {document});
    QVERIFY(write.waitForFinished(Timeout));
    QCOMPARE(write.exitCode(), 0);
    QCOMPARE(write.readAllStandardError(), QByteArray());

    const Report report = onlyReport();
    QList<QByteArray> arguments = bytes(expected);
    // Filled in as bytes, since the SDK root may be named in Latin-1.
    for (QByteArray &argument : arguments)
        argument.replace("@sdk", sdk);
    QCOMPARE(report.args, arguments);
    // Only the last argument may name a readable file. Words such as "open" and "--writer" are
    // options for the opener and match no file here.
    QCOMPARE(report.opens, QList<QByteArray>{arguments.last()});
    QCOMPARE(report.cwd, sdk);
    QVERIFY(!pwned());
}

void tst_launch::writeWithoutOpener()
{
    QProcess write;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No program is placed in this folder in this test, so the search through PATH comes up empty.
    environment.insert(QStringLiteral("PATH"), m_bin);
    write.setProcessEnvironment(environment);
    write.setWorkingDirectory(m_sdk);
    write.start(QStringLiteral(VOXTRA_LIBEXEC_DIR "/write"), {QStringLiteral("book\\book.doc")});
    QVERIFY(write.waitForFinished(Timeout));

    QCOMPARE(write.exitStatus(), QProcess::NormalExit);
    QCOMPARE(write.exitCode(), 3); // nothing on this computer opens it
    QCOMPARE(write.readAllStandardOutput(), QByteArray());
    QCOMPARE(write.readAllStandardError(), QByteArray());
    expectNothingStarted();
}

QTEST_MAIN(tst_launch)
#include "tst_launch.moc"
